#include "platform/class_registry.h"
#include "platform/class_registry_file.h"
#include "ruler/ruler_interface.h"
#include "ruler_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    return QFileInfo(QStringLiteral(GRADULO_LIBRARY)).canonicalFilePath();
}

// A copy of the built library in a folder of its own.
QString CopyLibraryInto(const QString& folder)
{
    QDir().mkpath(folder);
    const QString copy = folder + QStringLiteral("/libGradulo.so");
    EXPECT_TRUE(QFile::copy(BuiltLibrary(), copy));
    return QFileInfo(copy).canonicalFilePath();
}

// What an installer does: load the named library and call one of its entry points.
int32_t CallInstallerEntry(const QString& library, const char* entry)
{
    void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    auto fn = reinterpret_cast<int32_t (*)()>(dlsym(handle, entry));
    EXPECT_NE(fn, nullptr);
    const int32_t result = fn ? fn() : platform::kFail;
    dlclose(handle);
    return result;
}

// The file the object's code was loaded from.
QString LibraryOf(const ComPtr<ruler::IUserControl1>& object)
{
    Dl_info info{};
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
    const QString stray = CopyLibraryInto(registry.folder() + QStringLiteral("/stray"));

    EXPECT_EQ(ErrorOf([&] { platform::LoadServerLibrary(stray); }), platform::kErrCannotCreateObject);
    EXPECT_EQ(dlopen(QFile::encodeName(stray).constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_EQ(ErrorOf([] { platform::LoadServerLibrary(QStringLiteral("libGradulo.so")); }),
              platform::kErrCannotCreateObject);

    // A registry entry with a relative path is refused, and nothing else is tried.
    QFile file(registry.file());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"classes": {"%1": {"clsid": "%2", "library": "stray/libGradulo.so"}}})")
                   .arg(kProgId, QString::fromLatin1(ruler::kClsidUserControl1.data()))
                   .toUtf8());
    file.close();
    EXPECT_EQ(ErrorOf([] { platform::CreateObject(kProgId); }), platform::kErrCannotCreateObject);

    EXPECT_EQ(ErrorOf([] { platform::CreateObject(QStringLiteral("ReglaVelantrio.Otra")); }),
              platform::kErrCannotCreateObject);
}

TEST(ClassRegistry, AnUnreadableRegistryIsLeftAsItIs)
{
    TemporaryRegistry registry;
    QFile file(registry.file());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    EXPECT_EQ(CallInstallerEntry(BuiltLibrary(), "DllRegisterServer"), platform::kRegistrationFailed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{ not json"));
}

TEST(ClassRegistry, CanUnloadNowAnswersFromTheLiveObjects)
{
    TemporaryRegistry registry;
    const platform::ServerLibrary& library = platform::LoadServerLibrary(platform::BundledServerPath());
    ASSERT_EQ(library.canUnloadNow(), platform::kOk);
    {
        auto object = platform::CreateObject(kProgId);
        EXPECT_EQ(library.canUnloadNow(), platform::kFalse);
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

    EXPECT_EQ(QProcess::execute(tool, {}), 0);
    const auto entry = platform::LookUpClass(kProgId);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(QFileInfo(entry->library).absolutePath(), besideTool);

    EXPECT_EQ(QProcess::execute(tool, {QStringLiteral("--unregister")}), 0);
    EXPECT_FALSE(platform::LookUpClass(kProgId).has_value());
    EXPECT_EQ(QProcess::execute(tool, {QStringLiteral("--bogus")}), 2);
}

TEST(ClassRegistry, TheLibraryCarriesItsVersionBlock)
{
    QFile file(BuiltLibrary());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains(QByteArray("FileVersion=1.00\0OLESelfRegister\0", 33)));
    EXPECT_TRUE(bytes.contains(QByteArray("_IID_USERCONTROL1=") + QByteArray(ruler::IUserControl1::kIid.data())));
    EXPECT_TRUE(bytes.contains(QByteArray("_SRCIID_USERCONTROL1=") + QByteArray(ruler::kEventInterfaceIid.data())));
}
