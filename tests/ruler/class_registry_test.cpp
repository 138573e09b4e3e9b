/*
 * Tests the registry through which a control library registers itself and through which programs
 * create its objects by ProgID. Installer entry points are reached the way an installer would
 * reach them: by loading a copy of the built library with dlopen and calling the exported
 * function. Most tests work in a TemporaryRegistry, and some write its JSON file directly to set
 * up broken or foreign entries. The tests pin down which paths may ever be loaded, that unreadable
 * registries are left untouched, that other classes' entries survive, that refusals carry their
 * reason, and that the unload answer follows live objects.
 */
#include "platform/class_registry.h"
#include "platform/class_registry_file.h"
#include "ruler/ruler_interface.h"
#include "ruler_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <dlfcn.h>

using platform::ComPtr;
using rulertest::ErrorOf;
using rulertest::TemporaryRegistry;

namespace {

const QString kProgId = QString::fromLatin1(ruler::kProgId.data());

QString BuiltLibrary()
{
    // Canonical form resolves symlinks, so it compares equal to the canonical paths that the
    // registry lookups and LibraryOf return.
    return QFileInfo(QStringLiteral(GRADULO_LIBRARY)).canonicalFilePath();
}

// A copy of the built library in a folder of its own.
QString CopyLibraryInto(const QString& folder)
{
    QDir().mkpath(folder);
    const QString copy = folder + QStringLiteral("/libGradulo.so");
    EXPECT_TRUE(QFile::copy(BuiltLibrary(), copy));
    // Tests compare registry entries against this resolved path, not against the string built
    // above.
    return QFileInfo(copy).canonicalFilePath();
}

// What an installer does: load the named library and call one of its entry points.
int32_t CallInstallerEntry(const QString& library, const char* entry)
{
    // RTLD_NOW resolves every symbol at load, so a broken library fails here rather than at the
    // call. RTLD_LOCAL keeps its symbols out of the global namespace, so they cannot satisfy other
    // loads.
    void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    auto fn = reinterpret_cast<int32_t (*)()>(dlsym(handle, entry));
    EXPECT_NE(fn, nullptr);
    // A missing entry point yields platform::kFail, so the caller's comparison with kOk or
    // kRegistrationFailed fails instead of crashing.
    const int32_t result = fn ? fn() : platform::kFail;
    dlclose(handle);
    return result;
}

void WriteRegistryFile(const TemporaryRegistry& registry, const QByteArray& content)
{
    // WriteOnly truncates, so the registry holds exactly `content`; the QFile flushes and closes
    // when it goes out of scope.
    QFile file(registry.file());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The error a piece of code raised, with its description.
struct Refusal {
    int number = 0;
    QString description;
};

// Runs the body and catches rt::RuntimeError. If nothing is thrown, it returns number 0 and an
// empty description, so an expected refusal then fails on its number.
template <class Body>
Refusal RefusalOf(Body&& body)
{
    try {
        body();
    } catch (const rt::RuntimeError& e) {
        return {e.number(), e.description()};
    }
    return {};
}

// The file the object's code was loaded from.
QString LibraryOf(const ComPtr<ruler::IUserControl1>& object)
{
    Dl_info info{};
    // The object's first pointer-sized word is its virtual table pointer under the usual C++ ABI.
    // dladdr maps that address to the shared object holding it, which is the library whose code
    // built the object.
    EXPECT_NE(dladdr(*reinterpret_cast<void* const*>(object.get()), &info), 0);
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
}

} // namespace

TEST(ClassRegistry, RegisterCreateByProgIdUnregister)
{
    TemporaryRegistry registry;
    const QString installed = CopyLibraryInto(registry.folder() + QStringLiteral("/installed"));

    ASSERT_EQ(CallInstallerEntry(installed, "DllRegisterServer"), platform::kOk);
    const auto entry = platform::LookUpClass(kProgId);
    ASSERT_TRUE(entry.has_value());
    // Registration records the copy's canonical absolute path and the class id.
    EXPECT_EQ(entry->library, installed);
    EXPECT_EQ(entry->clsid, QString::fromLatin1(ruler::kClsidUserControl1.data()));
    {
        const auto ruler = platform::CreateObject<ruler::IUserControl1>(kProgId);
        EXPECT_EQ(LibraryOf(ruler), installed);
        EXPECT_EQ(ruler->get_RLongitud(), 39685);
    }

    ASSERT_EQ(CallInstallerEntry(installed, "DllUnregisterServer"), platform::kOk);
    EXPECT_FALSE(platform::LookUpClass(kProgId).has_value());
    // Not registered: the library beside the program serves the ProgID.
    const auto ruler = platform::CreateObject<ruler::IUserControl1>(kProgId);
    EXPECT_EQ(QFileInfo(LibraryOf(ruler)).absolutePath(),
              QDir(QCoreApplication::applicationDirPath()).canonicalPath());
}

TEST(ClassRegistry, OnlyTheRegisteredPathOrTheProgramFolderIsEverLoaded)
{
    TemporaryRegistry registry;
    const QString installed = CopyLibraryInto(registry.folder() + QStringLiteral("/installed"));
    // The sibling shares the registered file's folder, but the registry names only the registered
    // file, so it must still be refused.
    const QString sibling = installed + QStringLiteral(".copy"); // beside the registered one
    ASSERT_TRUE(QFile::copy(installed, sibling));
    const QString stray = CopyLibraryInto(registry.folder() + QStringLiteral("/stray"));
    // RTLD_NOLOAD returns null unless the file is already mapped. So the second check proves the
    // refused attempt did not load the file and refuse afterwards.
    const auto neverLoaded = [](const QString& path) {
        EXPECT_EQ(ErrorOf([&] { platform::LoadServerLibrary(path); }), platform::kErrCannotCreateObject) << path.toStdString();
        EXPECT_EQ(dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD), nullptr) << path.toStdString();
    };

    neverLoaded(stray); // an empty registry
    ASSERT_EQ(CallInstallerEntry(installed, "DllRegisterServer"), platform::kOk);
    neverLoaded(stray); // a registry naming another library
    neverLoaded(sibling);
    // An unknown ProgID is refused with the same error code.
    EXPECT_EQ(ErrorOf([] { platform::CreateObject(QStringLiteral("ReglaVelantrio.Otra")); }),
              platform::kErrCannotCreateObject);

    // What the registry names and what lies beside the program load.
    EXPECT_EQ(platform::LoadServerLibrary(installed).path, installed);
    // BesideProgram builds the path of the class's library file inside the program folder.
    const QString beside = platform::BesideProgram(app::RulerClass().libraryFile);
    EXPECT_EQ(platform::LoadServerLibrary(beside).path, QFileInfo(beside).canonicalFilePath());
}

// A relative path would name a library in whatever folder the program runs from.
TEST(ClassRegistry, ARelativeLibraryPathIsRefusedAsRelative)
{
    TemporaryRegistry registry;
    const QString stray = CopyLibraryInto(registry.folder() + QStringLiteral("/stray"));
    WriteRegistryFile(registry, QStringLiteral(R"({"classes": {"%1": {"clsid": "%2", "library": "stray/libGradulo.so"}}})")
                                    .arg(kProgId, QString::fromLatin1(ruler::kClsidUserControl1.data()))
                                    .toUtf8());
    // The relative path only names the stray copy from the registry folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(registry.folder()));
    const bool namesALibrary = QFileInfo(QStringLiteral("stray/libGradulo.so")).isFile();
    // All three refusals are captured before the working folder is restored; the ASSERTs come
    // after the restore, so a failing one cannot return with the process still inside the
    // temporary folder.
    const Refusal viaProgId = RefusalOf([] { platform::CreateObject(kProgId); });
    const Refusal direct = RefusalOf([] { platform::LoadServerLibrary(QStringLiteral("stray/libGradulo.so")); });
    // Nor does the entry vouch for the library the working folder resolves it to.
    const Refusal resolved = RefusalOf([&] { platform::LoadServerLibrary(stray); });
    QDir::setCurrent(before);
    ASSERT_TRUE(namesALibrary); // from the working folder the path names the copy
    for (const Refusal& r : {viaProgId, direct}) {
        EXPECT_EQ(r.number, platform::kErrCannotCreateObject);
        EXPECT_TRUE(r.description.contains(QStringLiteral("\"stray/libGradulo.so\" no es una ruta absoluta")))
            << r.description.toStdString();
    }
    EXPECT_EQ(resolved.number, platform::kErrCannotCreateObject);
    EXPECT_TRUE(resolved.description.contains(QStringLiteral("no está registrado ni en la carpeta del programa")))
        << resolved.description.toStdString();
    // None of the three attempts mapped the stray copy into the process.
    EXPECT_EQ(dlopen(QFile::encodeName(stray).constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// A registered library that lacks one of the four entry points is not a control library.
TEST(ClassRegistry, ALibraryMissingAnEntryPointIsRefused)
{
    // One fresh registry and one doctored copy for each of the four entry points.
    for (const char* entry : {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"}) {
        SCOPED_TRACE(entry);
        TemporaryRegistry registry;
        // A copy of the library whose entry point is exported under another name.
        QFile built(BuiltLibrary());
        ASSERT_TRUE(built.open(QIODevice::ReadOnly));
        QByteArray bytes = built.readAll();
        // The trailing NUL makes the match a whole symbol string, not a prefix of a longer one.
        const QByteArray name = QByteArray(entry) + '\0';
        QByteArray renamed = name;
        // Index size-2 is the name's last character, so "DllCanUnloadNow" becomes
        // "DllCanUnloadNoX". The byte length stays the same, so nothing after it in the file
        // shifts.
        renamed[renamed.size() - 2] = 'X';
        // The name must occur, or the replace would silently leave the library intact.
        ASSERT_TRUE(bytes.contains(name));
        bytes.replace(name, renamed);
        const QString lacking = registry.folder() + QStringLiteral("/libGraduloLacking.so");
        QFile copy(lacking);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(bytes);
        copy.close();
        WriteRegistryFile(registry, QStringLiteral(R"({"classes": {"%1": {"clsid": "%2", "library": "%3"}}})")
                                        .arg(kProgId, QString::fromLatin1(ruler::kClsidUserControl1.data()), lacking)
                                        .toUtf8());

        const Refusal r = RefusalOf([&] { platform::LoadServerLibrary(lacking); });
        EXPECT_EQ(r.number, platform::kErrCannotCreateObject);
        EXPECT_TRUE(r.description.contains(QStringLiteral("no es una biblioteca de controles"))) << r.description.toStdString();
        // Creation by ProgID fails too, because the registry names only the doctored copy.
        EXPECT_EQ(ErrorOf([] { platform::CreateObject(kProgId); }), platform::kErrCannotCreateObject);
    }
}

// A registry the library cannot read as one is left byte for byte as it was, by
// registering and by unregistering alike.
TEST(ClassRegistry, ARegistryThatIsNotAnObjectOrTooLargeIsNeverOverwritten)
{
    const QByteArray contents[] = {
        "{ not json", "[1, 2]", "\"classes\"", "42", "null",
        QByteArray("{}") + QByteArray((1 << 20) + 1, ' '), // an object, but over the size limit
    };
    for (const QByteArray& content : contents) {
        SCOPED_TRACE(content.left(12).toStdString());
        TemporaryRegistry registry;
        WriteRegistryFile(registry, content);
        // Both entry points report kRegistrationFailed rather than replacing the file with a fresh
        // registry.
        EXPECT_EQ(CallInstallerEntry(BuiltLibrary(), "DllRegisterServer"), platform::kRegistrationFailed);
        EXPECT_EQ(CallInstallerEntry(BuiltLibrary(), "DllUnregisterServer"), platform::kRegistrationFailed);
        QFile file(registry.file());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared byte for byte, not as parsed JSON, since most of these contents do not parse.
        EXPECT_TRUE(file.readAll() == content);
        EXPECT_FALSE(platform::LookUpClass(kProgId).has_value());
    }
}

TEST(ClassRegistry, UnregisteringWithoutARegistryCreatesNone)
{
    TemporaryRegistry registry;
    const QString folder = registry.folder() + QStringLiteral("/config");
    // The registry variable points at a file inside a folder that does not exist yet.
    qputenv(platform::kClassRegistryVariable, QFile::encodeName(folder + QStringLiteral("/classes.json")));
    EXPECT_EQ(CallInstallerEntry(BuiltLibrary(), "DllUnregisterServer"), platform::kOk);
    // Unregistering with nothing to remove succeeds without creating the folder or the file.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(ClassRegistry, CanUnloadNowAnswersFromTheLiveObjects)
{
    TemporaryRegistry registry;
    // The reference is held across the scopes below, so the same loaded library is asked each
    // time.
    const platform::ServerLibrary& library = platform::LoadServerLibrary(platform::BesideProgram(app::RulerClass().libraryFile));
    ASSERT_EQ(library.canUnloadNow(), platform::kOk);
    {
        auto object = platform::CreateObject(kProgId);
        EXPECT_EQ(library.canUnloadNow(), platform::kFalse);
        // The typed reference from query keeps the object alive after the untyped one is reset;
        // only when the scope ends does the library become unloadable again.
        auto typed = object.query<ruler::IUserControl1>();
        object.reset();
        EXPECT_EQ(library.canUnloadNow(), platform::kFalse);
    }
    EXPECT_EQ(library.canUnloadNow(), platform::kOk);

    void* factory = nullptr;
    EXPECT_EQ(library.getClassObject("{00000000-0000-0000-0000-000000000000}", platform::IClassFactory::kIid.data(),
                                     &factory),
              platform::kClassNotAvailable);
    EXPECT_EQ(factory, nullptr);
}

TEST(ClassRegistry, TheRegistrationToolRegistersTheLibraryBesideIt)
{
    TemporaryRegistry registry;
    const QString tool = QStringLiteral(GRADULO_REGISTER);
    const QString besideTool = QFileInfo(BuiltLibrary()).absolutePath();

    // QProcess::execute returns the tool's exit code; with no arguments the tool registers the
    // library in its own folder.
    EXPECT_EQ(QProcess::execute(tool, {}), 0);
    const auto entry = platform::LookUpClass(kProgId);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(QFileInfo(entry->library).absolutePath(), besideTool);

    EXPECT_EQ(QProcess::execute(tool, {QStringLiteral("--unregister")}), 0);
    EXPECT_FALSE(platform::LookUpClass(kProgId).has_value());
    // An unknown option is rejected with exit code 2.
    EXPECT_EQ(QProcess::execute(tool, {QStringLiteral("--bogus")}), 2);
}

TEST(ClassRegistry, TheLibraryCarriesItsVersionBlock)
{
    QFile file(BuiltLibrary());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The explicit length 33 keeps both embedded NULs; without it, construction would stop at the
    // first one.
    EXPECT_TRUE(bytes.contains(QByteArray("FileVersion=1.00\0OLESelfRegister\0", 33)));
    EXPECT_TRUE(bytes.contains(QByteArray("_IID_USERCONTROL1=") + QByteArray(ruler::IUserControl1::kIid.data())));
    EXPECT_TRUE(bytes.contains(QByteArray("_SRCIID_USERCONTROL1=") + QByteArray(ruler::kEventInterfaceIid.data())));
}

// Registering and unregistering touch only the library's own entries: another
// class and its type library stay as they were.
TEST(ClassRegistry, RegistrationLeavesTheEntriesOfOtherClassesAlone)
{
    TemporaryRegistry registry;
    // A foreign class plus a typelibs section, which the library must carry through untouched.
    const QByteArray other = R"({"classes": {"Otra.Clase": {"clsid": "{11111111-2222-3333-4444-555555555555}",
        "library": "/opt/otra/libotra.so"}}, "typelibs": {"{66666666-7777-8888-9999-000000000000}": {"name": "Otra"}}})";
    WriteRegistryFile(registry, other);
    // Each call re-reads and decodes the file and returns the two foreign entries as JSON values,
    // so the equality checks compare their contents.
    const auto entriesOfOthers = [&] {
        QFile file(registry.file());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const auto read = platform::DecodeClassRegistry(file.readAll());
        EXPECT_TRUE(read.has_value());
        return std::pair{read->value(QStringLiteral("classes")).toObject().value(QStringLiteral("Otra.Clase")),
                         read->value(QStringLiteral("typelibs")).toObject().value(QStringLiteral("{66666666-7777-8888-9999-000000000000}"))};
    };
    const auto before = entriesOfOthers();
    ASSERT_TRUE(before.first.isObject() && before.second.isObject());

    ASSERT_EQ(CallInstallerEntry(BuiltLibrary(), "DllRegisterServer"), platform::kOk);
    EXPECT_TRUE(platform::LookUpClass(kProgId).has_value());
    EXPECT_EQ(entriesOfOthers(), before);
    ASSERT_EQ(CallInstallerEntry(BuiltLibrary(), "DllUnregisterServer"), platform::kOk);
    EXPECT_FALSE(platform::LookUpClass(kProgId).has_value());
    EXPECT_EQ(entriesOfOthers(), before);
    // The foreign class still resolves to its original library path.
    EXPECT_EQ(platform::LookUpClass(QStringLiteral("Otra.Clase"))->library, QStringLiteral("/opt/otra/libotra.so"));
}

// A registered entry that names no library file, or a class the library does not
// serve, is refused with its reason, and nothing falls back to another library.
TEST(ClassRegistry, AnEntryNamingNoLibraryOrAnUnservedClassIsRefused)
{
    const QString clsid = QString::fromLatin1(ruler::kClsidUserControl1.data());
    const struct {
        const char* name;
        QString library; // relative to the registry's folder
        QString clsid;
        const char* reason;
    } cases[] = {
        {"missing file", QStringLiteral("/absent/libGradulo.so"), clsid, "no es un archivo de biblioteca"},
        {"a folder", QStringLiteral("/installed"), clsid, "no es un archivo de biblioteca"},
        {"unserved class", QStringLiteral("/installed/libGradulo.so"), QStringLiteral("{00000000-0000-0000-0000-000000000001}"),
         "no sirve"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryRegistry registry;
        // Every case gets a real copy in "/installed". So the folder case names an existing
        // directory, and the unserved-class case names a valid library whose class id does not
        // match.
        CopyLibraryInto(registry.folder() + QStringLiteral("/installed"));
        const QString library = registry.folder() + c.library;
        WriteRegistryFile(registry, QStringLiteral(R"({"classes": {"%1": {"clsid": "%2", "library": "%3"}}})")
                                        .arg(kProgId, c.clsid, library)
                                        .toUtf8());
        // The single registry entry is refused and nothing falls back to the program folder's
        // library; the reason text distinguishes the cases.
        const Refusal r = RefusalOf([] { platform::CreateObject(kProgId); });
        EXPECT_EQ(r.number, platform::kErrCannotCreateObject);
        EXPECT_TRUE(r.description.contains(QString::fromLatin1(c.reason))) << r.description.toStdString();
    }
}
