#pragma once
// Creating objects of the control libraries by ProgID. The per-user registry file
// (class_registry_file.h) names the class and the absolute path of the library
// that serves it; a ProgID that is not registered falls back to the library that
// ships beside the program, for the classes the program installs as bundled. No
// other library is ever loaded.
//
// A document window creates its two rulers like this:
//
//   REGH = platform::CreateObject<ruler::IUserControl1>(QStringLiteral("ReglaVelantrio.UserControl1"));
//   REGH->widget()->setParent(this);            // place and show it as any child widget
//   REGH->put_Orientation(true);
//   reghEvents.MouseDown = [this](int16_t& Button, int16_t& Shift, float& X, float& Y) { ... };
//   REGH->Advise(&reghEvents);                  // a ruler::UserControl1Events declared before REGH
//
// The program installs its bundled classes at start-up (app/bundled_classes.h); a
// test that creates them installs them the same way. Failures raise
// rt::RuntimeError 429.

#include "platform/component.h"
#include "runtime/errors.h"

#include <QString>

namespace platform {

// The object cannot be created: unknown ProgID, library refused, missing or
// without the class.
inline constexpr int kErrCannotCreateObject = 429;

// A loaded control library and its entry points. Loaded libraries stay loaded.
struct ServerLibrary {
    QString path; // canonical
    DllCanUnloadNowFn canUnloadNow = nullptr;
    DllGetClassObjectFn getClassObject = nullptr;
    DllRegisterServerFn registerServer = nullptr;
    DllUnregisterServerFn unregisterServer = nullptr;
};

// A class that ships with the program: when its ProgID is not registered, the
// library of that file name beside the program's binary serves it.
struct BundledClass {
    QString progId;
    QString clsid;
    QString libraryFile; // a file name, no folder
};

// Adds a bundled class, or replaces the one of the same ProgID.
void InstallBundledClass(const BundledClass& bundled);

// A file of that name beside the program's binary.
QString BesideProgram(const QString& fileName);

// Loads a library that is either in the program's folder or registered under its
// absolute path; any other path raises 429 without being touched.
const ServerLibrary& LoadServerLibrary(const QString& path);

// Has the library register or unregister itself, as an installer does; raises 429
// when it cannot be loaded or reports a failure.
void RegisterServer(const QString& path);
void UnregisterServer(const QString& path);

// A new object of the class registered under the ProgID.
ComPtr<IUnknownObject> CreateObject(const QString& progId);

// The same through interface I; 13 (type mismatch) when the object has none.
template <class I>
ComPtr<I> CreateObject(const QString& progId)
{
    ComPtr<I> object = CreateObject(progId).template query<I>();
    if (!object)
        rt::Raise(rt::ErrTypeMismatch);
    return object;
}

} // namespace platform
