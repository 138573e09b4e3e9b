/*
 * Creates control objects by ProgID. The registry file's entry is tried first; if there is none,
 * the bundled classes installed at start-up are tried, and their library is the file of that name
 * beside the program's binary. LoadServerLibrary refuses any library that is neither in the
 * program's folder nor named by the registry. It then opens the library and binds its four entry
 * points, keeping the result in a process-wide map keyed by canonical path. CreateObject asks that
 * library for a class factory for the CLSID, and asks the factory for the object. Every failure
 * raises 429 through CannotCreate.
 */
#include "platform/class_registry.h"

#include "platform/class_registry_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <map>
#include <string>
#include <vector>

namespace platform {

namespace {

// Filled only by InstallBundledClass. A function-local static exists as soon as the first start-up
// call reaches it.
std::vector<BundledClass>& BundledClasses()
{
    static std::vector<BundledClass> classes;
    return classes;
}

// Every refusal in this file goes through here. Because it is declared [[noreturn]], code after a
// call runs only when the check passed.
[[noreturn]] void CannotCreate(const QString& why)
{
    rt::Raise(kErrCannotCreateObject, QStringLiteral("No se puede crear el objeto: ") + why);
}

// The file's canonical path when the path is absolute and names a regular file.
// A relative path would depend on the working folder, so it names nothing.
QString CanonicalFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute() || !info.isFile())
        return QString();
    return info.canonicalFilePath();
}

// The file's folder is compared in canonical form, so a program folder reached through a symlink
// still matches. Without an application object only the registry counts. A registered path that is
// relative or not a file canonicalises to empty and never equals a non-empty canonical path.
bool MayLoad(const QString& canonical)
{
    if (QCoreApplication::instance()) {
        const QString programFolder = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
        if (!programFolder.isEmpty() && QFileInfo(canonical).absolutePath() == programFolder)
            return true;
    }
    for (const QString& registered : RegisteredLibraries()) {
        if (CanonicalFile(registered) == canonical)
            return true;
    }
    return false;
}

// Entries are never erased, and std::map nodes do not move, so the references LoadServerLibrary
// hands out stay valid for the whole run.
std::map<QString, ServerLibrary>& LoadedLibraries()
{
    static std::map<QString, ServerLibrary> loaded;
    return loaded;
}

// dlsym gives nullptr for a missing symbol; LoadServerLibrary rejects the library when any entry
// point is missing.
template <class Fn>
Fn EntryPoint(void* handle, const char* name)
{
    return reinterpret_cast<Fn>(dlsym(handle, name));
}

} // namespace

// Linear search by ProgID, so installing one twice leaves a single entry holding the later values.
void InstallBundledClass(const BundledClass& bundled)
{
    for (BundledClass& c : BundledClasses()) {
        if (c.progId == bundled.progId) {
            c = bundled;
            return;
        }
    }
    BundledClasses().push_back(bundled);
}

QString BesideProgram(const QString& fileName)
{
    // Without an application object the folder is empty and the result is "/" followed by the
    // name.
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return folder + QLatin1Char('/') + fileName;
}

const ServerLibrary& LoadServerLibrary(const QString& path)
{
    // A relative path gets its own message here. An empty path passes this check but fails
    // CanonicalFile and gets the message for a file that is not a library.
    if (!path.isEmpty() && QFileInfo(path).isRelative())
        CannotCreate(QStringLiteral("\"%1\" no es una ruta absoluta").arg(path));
    const QString canonical = CanonicalFile(path);
    if (canonical.isEmpty())
        CannotCreate(QStringLiteral("\"%1\" no es un archivo de biblioteca").arg(path));
    // A cached library is returned before MayLoad runs, so removing its registration later does
    // not stop its use.
    if (auto it = LoadedLibraries().find(canonical); it != LoadedLibraries().end())
        return it->second;
    if (!MayLoad(canonical))
        CannotCreate(QStringLiteral("\"%1\" no está registrado ni en la carpeta del programa").arg(path));

    // RTLD_NOW binds all of the library's symbols at open, so unresolved ones fail here with
    // dlerror's text. RTLD_LOCAL keeps its symbols out of the lookup of libraries opened later.
    void* handle = dlopen(QFile::encodeName(canonical).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        CannotCreate(QString::fromLocal8Bit(dlerror()));
    ServerLibrary library;
    library.path = canonical;
    library.canUnloadNow = EntryPoint<DllCanUnloadNowFn>(handle, "DllCanUnloadNow");
    library.getClassObject = EntryPoint<DllGetClassObjectFn>(handle, "DllGetClassObject");
    library.registerServer = EntryPoint<DllRegisterServerFn>(handle, "DllRegisterServer");
    library.unregisterServer = EntryPoint<DllUnregisterServerFn>(handle, "DllUnregisterServer");
    // The handle is closed before raising, so a rejected file is not left loaded and is not
    // cached.
    if (!library.canUnloadNow || !library.getClassObject || !library.registerServer || !library.unregisterServer) {
        dlclose(handle);
        CannotCreate(QStringLiteral("\"%1\" no es una biblioteca de controles").arg(path));
    }
    return LoadedLibraries().emplace(canonical, library).first->second;
}

void RegisterServer(const QString& path)
{
    if (LoadServerLibrary(path).registerServer() != kOk)
        CannotCreate(QStringLiteral("\"%1\" no ha podido registrarse en %2").arg(path, ClassRegistryFile()));
}

void UnregisterServer(const QString& path)
{
    if (LoadServerLibrary(path).unregisterServer() != kOk)
        CannotCreate(QStringLiteral("\"%1\" no ha podido borrar su registro de %2").arg(path, ClassRegistryFile()));
}

ComPtr<IUnknownObject> CreateObject(const QString& progId)
{
    QString path;
    QString clsid;
    // A registry entry wins over a bundled class of the same ProgID. The bundled loop does not
    // stop at a match, but InstallBundledClass keeps ProgIDs unique.
    if (const std::optional<RegisteredClass> entry = LookUpClass(progId)) {
        path = entry->library;
        clsid = entry->clsid;
    } else {
        for (const BundledClass& c : BundledClasses()) {
            if (progId == c.progId) {
                path = BesideProgram(c.libraryFile);
                clsid = c.clsid;
            }
        }
        if (path.isEmpty())
            CannotCreate(QStringLiteral("\"%1\" no está registrado").arg(progId));
    }

    const ServerLibrary& library = LoadServerLibrary(path);
    void* factoryPointer = nullptr;
    // Copied into a std::string so the entry point receives a NUL-terminated C string, which a
    // string_view does not promise.
    const std::string factoryIid(IClassFactory::kIid);
    if (library.getClassObject(clsid.toLatin1().constData(), factoryIid.c_str(), &factoryPointer) != kOk
        || !factoryPointer)
        CannotCreate(QStringLiteral("\"%1\" no sirve %2").arg(library.path, progId));
    // Both the factory and the object arrive with a reference already counted, so they are adopted
    // rather than AddRef'd. The factory's reference is released when this function returns.
    const auto factory = ComPtr<IClassFactory>::Adopt(static_cast<IClassFactory*>(factoryPointer));
    void* object = nullptr;
    if (factory->CreateInstance(IUnknownObject::kIid, &object) != kOk || !object)
        CannotCreate(QStringLiteral("%1 se ha negado a crear %2").arg(library.path, progId));
    return ComPtr<IUnknownObject>::Adopt(static_cast<IUnknownObject*>(object));
}

} // namespace platform
