// The Gradulo library as a self-registering control server: its class factory,
// its four entry points and its version block.

#include "platform/class_registry_file.h"
#include "ruler/ruler_interface.h"
#include "ruler/user_control1.h"

#include <QFile>
#include <QString>

#include <array>
#include <cstdlib>
#include <dlfcn.h>
#include <new>

// The entry points keep their unmangled C names and default visibility, so a loader can find them
// by name with dlsym.
#define GRADULO_EXPORT extern "C" __attribute__((visibility("default")))

namespace ruler {
namespace {

// The version block: file version "1.00" and the marker that tells installers
// the library registers itself, with the identifiers of both interfaces.
constexpr std::string_view kVersionParts[] = {
    "FileVersion=1.00", "OLESelfRegister",
    "_IID_USERCONTROL1=", IUserControl1::kIid,
    "_SRCIID_USERCONTROL1=", kEventInterfaceIid,
};

// Counts each part plus one NUL, except that a part ending in '=' adds no NUL. For example,
// "FileVersion=1.00" counts 17 and "_IID_USERCONTROL1=" counts 18.
constexpr std::size_t VersionBlockSize()
{
    std::size_t n = 0;
    for (std::string_view part : kVersionParts)
        n += part.size() + (part.back() == '=' ? 0 : 1);
    return n;
}

// Each part ends with a NUL, except that a "name=" part runs on into its value.
constexpr std::array<char, VersionBlockSize()> BuildVersionBlock()
{
    std::array<char, VersionBlockSize()> block{};
    std::size_t at = 0;
    for (std::string_view part : kVersionParts) {
        for (char c : part)
            block[at++] = c;
        if (part.back() != '=')
            block[at++] = '\0';
    }
    return block;
}

// gnu::used keeps the block in the library even though nothing reads it. Its own section lets
// tools find it in the file.
[[gnu::used, gnu::section(".gradulo_version")]] constexpr std::array<char, VersionBlockSize()> kVersionBlock =
    BuildVersionBlock();

class ClassFactory final : public platform::IClassFactory {
public:
    // Each live factory counts toward LiveObjects, which DllCanUnloadNow checks.
    ClassFactory() { ++LiveObjects(); }
    ~ClassFactory() { --LiveObjects(); }

    void* QueryInterface(std::string_view iid) override
    {
        if (iid == IClassFactory::kIid || iid == IUnknownObject::kIid) {
            AddRef();
            return static_cast<IClassFactory*>(this);
        }
        return nullptr;
    }
    uint32_t AddRef() override { return ++refs_; }
    // The factory deletes itself when its last reference goes.
    uint32_t Release() override
    {
        const uint32_t left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    int32_t CreateInstance(std::string_view iid, void** object) override
    {
        *object = nullptr;
        try {
            auto* control = new UserControl1;
            *object = control->QueryInterface(iid);
            control->Release();
        } catch (const std::bad_alloc&) {
            return platform::kFail;
        }
        return *object ? platform::kOk : platform::kNoInterface;
    }

private:
    // The count starts at 1 for the code that created the factory.
    std::atomic<uint32_t> refs_{1};
};

// This library's own file, as the loader found it.
QString OwnPath()
{
    // dladdr on an address inside this library gives this library's file name. realpath then
    // resolves links and returns memory that must be freed with free.
    Dl_info info{};
    if (!dladdr(kVersionBlock.data(), &info) || !info.dli_fname)
        return QString();
    char* real = realpath(info.dli_fname, nullptr);
    if (!real)
        return QString();
    const QString path = QFile::decodeName(real);
    std::free(real);
    return path;
}

QString Text(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace
} // namespace ruler

using namespace ruler;

GRADULO_EXPORT int32_t DllCanUnloadNow()
{
    // The library can be unloaded only when no counted object is still alive.
    return LiveObjects() == 0 ? platform::kOk : platform::kFalse;
}

GRADULO_EXPORT int32_t DllGetClassObject(const char* clsid, const char* iid, void** object)
{
    if (!object)
        return platform::kFail;
    *object = nullptr;
    // Only UserControl1's class id is served.
    if (!clsid || !iid || std::string_view(clsid) != kClsidUserControl1)
        return platform::kClassNotAvailable;
    auto* factory = new (std::nothrow) ClassFactory;
    if (!factory)
        return platform::kFail;
    *object = factory->QueryInterface(iid);
    // The count goes from 1 to 2 when the query succeeds, and Release leaves the caller holding
    // the one reference. When no interface matches, it drops to 0 and the factory is deleted.
    factory->Release();
    return *object ? platform::kOk : platform::kNoInterface;
}

GRADULO_EXPORT int32_t DllRegisterServer()
{
    try {
        platform::ServerRegistration entry;
        entry.progId = Text(kProgId);
        entry.clsid = Text(kClsidUserControl1);
        entry.library = OwnPath();
        entry.control = true;
        entry.libid = Text(kTypeLibrary.libid);
        entry.typeLibraryName = Text(kTypeLibrary.name);
        entry.helpString = Text(kTypeLibrary.helpString);
        entry.lcid = kTypeLibrary.lcid;
        entry.versionMajor = kTypeLibrary.versionMajor;
        entry.versionMinor = kTypeLibrary.versionMinor;
        // Without the library's own path, registration is refused before anything is written.
        if (entry.library.isEmpty())
            return platform::kRegistrationFailed;
        return platform::WriteServerRegistration(entry) ? platform::kOk : platform::kRegistrationFailed;
    } catch (...) {
        return platform::kRegistrationFailed;
    }
}

GRADULO_EXPORT int32_t DllUnregisterServer()
{
    try {
        return platform::RemoveServerRegistration(Text(kClsidUserControl1), Text(kTypeLibrary.libid))
                   ? platform::kOk
                   : platform::kRegistrationFailed;
    } catch (...) {
        return platform::kRegistrationFailed;
    }
}
