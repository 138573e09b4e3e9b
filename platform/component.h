#pragma once
// The small object model shared by the program and the control libraries it loads
// at run time: reference-counted objects reached through interfaces named by an
// identifier, a class factory, calls by dispatch id, event sinks and the four
// entry points every control library exports. Header only and free of Qt
// meta-objects, so both sides of the dlopen boundary compile it alike.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

class QWidget;

#define VELANTRIO_INTERFACE __attribute__((visibility("default")))

namespace platform {

// Result codes of the entry points and of QueryInterface-style calls.
enum ResultCode : int32_t {
    kOk = 0,
    kFalse = 1,
    kNoInterface = static_cast<int32_t>(0x80004002u),
    kFail = static_cast<int32_t>(0x80004005u),
    kClassNotAvailable = static_cast<int32_t>(0x80040111u),
    kRegistrationFailed = static_cast<int32_t>(0x80040201u),
};

// A value passed by dispatch: Empty, Boolean, Integer, Long, Single or Double.
using Variant = std::variant<std::monostate, bool, int16_t, int32_t, float, double>;

enum class InvokeKind { Method, PropertyGet, PropertyPut };

class VELANTRIO_INTERFACE IUnknownObject {
public:
    static constexpr std::string_view kIid = "{6E77F56B-5C7E-449D-8154-07885019B0FB}";
    // The object seen through the interface named by iid (one more reference), or nullptr.
    virtual void* QueryInterface(std::string_view iid) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknownObject() = default;
};

class VELANTRIO_INTERFACE IClassFactory : public IUnknownObject {
public:
    static constexpr std::string_view kIid = "{EAC8694E-0B24-4127-8485-C9F1DBB0C7E0}";
    // A new object seen through the interface iid; kOk or a failure code.
    virtual int32_t CreateInstance(std::string_view iid, void** object) = 0;

protected:
    ~IClassFactory() = default;
};

// Members called by their dispatch ids. A failing member throws rt::RuntimeError,
// as the typed call would.
class VELANTRIO_INTERFACE IDispatchObject : public IUnknownObject {
public:
    static constexpr std::string_view kIid = "{6D8CEED9-A160-4183-B415-053631016E9C}";
    virtual Variant Invoke(int32_t dispId, InvokeKind kind, std::span<Variant> args) = 0;

protected:
    ~IDispatchObject() = default;
};

// The host's side of an event interface: the source calls Invoke with the event's
// dispatch id and its arguments, which are passed by reference.
class VELANTRIO_INTERFACE IEventSink {
public:
    virtual void Invoke(int32_t dispId, std::span<Variant> args) = 0;

protected:
    ~IEventSink() = default;
};

// A control: a dispatch object with a widget the host places, and a source of
// events for one connected sink. The sink must stay alive while it is connected.
class VELANTRIO_INTERFACE IControlObject : public IDispatchObject {
public:
    static constexpr std::string_view kIid = "{B1B9E22D-C680-427C-920F-A2C0A70E56C4}";
    // The control's widget; the host parents, places, shows and hides it.
    // nullptr once the widget has been destroyed with its parent.
    virtual QWidget* widget() = 0;
    // Connects the sink (replacing any other); nullptr disconnects.
    virtual void Advise(IEventSink* sink) = 0;

protected:
    ~IControlObject() = default;
};

// The entry points a control library exports with C linkage.
extern "C" {
using DllCanUnloadNowFn = int32_t (*)();
using DllGetClassObjectFn = int32_t (*)(const char* clsid, const char* iid, void** object);
using DllRegisterServerFn = int32_t (*)();
using DllUnregisterServerFn = int32_t (*)();
}

// Holds one reference to an object.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller already holds.
    static ComPtr Adopt(T* p)
    {
        ComPtr r;
        r.p_ = p;
        return r;
    }
    ComPtr(const ComPtr& o) : p_(o.p_)
    {
        if (p_)
            p_->AddRef();
    }
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComPtr& operator=(ComPtr o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    ~ComPtr() { reset(); }

    void reset()
    {
        if (T* p = std::exchange(p_, nullptr))
            p->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // The same object through interface U, or an empty pointer when it has none.
    template <class U>
    ComPtr<U> query() const
    {
        return p_ ? ComPtr<U>::Adopt(static_cast<U*>(p_->QueryInterface(U::kIid))) : ComPtr<U>();
    }

private:
    T* p_ = nullptr;
};

} // namespace platform
