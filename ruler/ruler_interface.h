#pragma once
// The contract of the ruler control library Gradulo, shared by the library and the
// program that hosts its controls: the fixed identifiers, the dispatch ids, the
// typed interface of UserControl1 and its event interface. Plain C++, no Qt
// meta-objects, so both sides of the dlopen boundary compile it alike.

#include "platform/component.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace ruler {

inline constexpr std::string_view kProgId = "ReglaVelantrio.UserControl1";
inline constexpr std::string_view kClsidUserControl1 = "{26191E4D-9E85-4F02-AB64-1C6ABCC51B2A}";

// The type library the file carries and registers.
struct TypeLibraryInfo {
    std::string_view libid;
    std::string_view name;
    std::string_view helpString;
    int lcid;
    int versionMajor;
    int versionMinor;
    bool controlLibrary;
};
inline constexpr TypeLibraryInfo kTypeLibrary{
    "{36F8B40C-B74B-42BC-9F30-64E55D8B8653}", "ReglaVelantrio", "ReglaVelantrio", 0x409, 54, 0, true};
// Names of the two interfaces in the type library (default and default source).
inline constexpr std::string_view kInterfaceName = "_UserControl1";
inline constexpr std::string_view kEventInterfaceName = "__UserControl1";
// Identifier of the event interface (the default interface's is IUserControl1::kIid).
inline constexpr std::string_view kEventInterfaceIid = "{BE56C76A-9E85-4AB7-8E6C-1DDB549A403F}";

// Dispatch ids of the members of the default interface, in interface order.
namespace dispid {
inline constexpr int32_t VISDATA = 0x6003000C;
inline constexpr int32_t Orientation = 0x6803000B;
inline constexpr int32_t RWidth = 0x6803000A;
inline constexpr int32_t RLongitud = 0x68030009;
inline constexpr int32_t INICIx = 0x68030008;
inline constexpr int32_t SitoCerox = 0x68030007;
inline constexpr int32_t SitoCeroY = 0x68030006;
inline constexpr int32_t pas = 0x68030005;
inline constexpr int32_t WALTO = 0x68030004;
inline constexpr int32_t WANCHO = 0x68030003;
inline constexpr int32_t iniciox = 0x68030002;
inline constexpr int32_t inicioy = 0x68030001;
inline constexpr int32_t posx = 0x68030000;
// Events of the event interface.
inline constexpr int32_t Click = 1;
inline constexpr int32_t MouseDown = 2;
inline constexpr int32_t MouseUp = 3;
inline constexpr int32_t MouseMove = 4;
} // namespace dispid

// The default interface of UserControl1 (a dual interface: every member can also
// be reached through Invoke with its dispatch id). A failing member throws
// rt::RuntimeError and leaves the stored state as it was.
class VELANTRIO_INTERFACE IUserControl1 : public platform::IControlObject {
public:
    static constexpr std::string_view kIid = "{720F31B6-50F4-4EC3-B744-A42566A3F244}";

    // Redraws the scale from the current orientation, origin, step and size.
    virtual void VISDATA() = 0;

    virtual bool get_Orientation() = 0;
    virtual void put_Orientation(bool value) = 0;
    virtual int16_t get_RWidth() = 0;
    virtual void put_RWidth(int16_t twips) = 0;
    virtual int32_t get_RLongitud() = 0;
    virtual void put_RLongitud(int32_t twips) = 0;
    virtual double get_INICIx() = 0;
    virtual void put_INICIx(double pixels) = 0;
    virtual double get_SitoCerox() = 0;
    virtual void put_SitoCerox(double value) = 0;
    virtual double get_SitoCeroY() = 0;
    virtual void put_SitoCeroY(double value) = 0;
    virtual double get_pas() = 0;
    virtual void put_pas(double millimetresPerUnit) = 0;
    virtual double get_WALTO() = 0;
    virtual void put_WALTO(double value) = 0;
    virtual double get_WANCHO() = 0;
    virtual void put_WANCHO(double value) = 0;
    virtual int16_t get_iniciox() = 0;
    virtual void put_iniciox(int16_t value) = 0;
    virtual int16_t get_inicioy() = 0;
    virtual void put_inicioy(int16_t value) = 0;
    virtual int16_t get_posx() = 0;
    virtual void put_posx(int16_t pixels) = 0;

protected:
    ~IUserControl1() = default;
};

// A sink for the events of UserControl1 that calls the handlers the host sets.
// Button and Shift come as the platform gives them (buttons 1 left, 2 right,
// 4 middle; Shift 1, Ctrl 2, Alt 4); X and Y in the control's millimetres from its
// top-left corner. What a handler writes back into the arguments is not used.
class UserControl1Events : public platform::IEventSink {
public:
    using MouseHandler = std::function<void(int16_t& Button, int16_t& Shift, float& X, float& Y)>;
    std::function<void()> Click;
    MouseHandler MouseDown;
    MouseHandler MouseUp;
    MouseHandler MouseMove;

    virtual ~UserControl1Events() = default;

    void Invoke(int32_t id, std::span<platform::Variant> args) override
    {
        if (id == dispid::Click) {
            if (Click)
                Click();
            return;
        }
        const MouseHandler* handler = id == dispid::MouseDown ? &MouseDown
                                    : id == dispid::MouseUp   ? &MouseUp
                                    : id == dispid::MouseMove ? &MouseMove
                                                              : nullptr;
        if (!handler || !*handler || args.size() != 4)
            return;
        int16_t button = std::get<int16_t>(args[0]);
        int16_t shift = std::get<int16_t>(args[1]);
        float x = std::get<float>(args[2]);
        float y = std::get<float>(args[3]);
        (*handler)(button, shift, x, y);
    }
};

} // namespace ruler
