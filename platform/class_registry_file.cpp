/*
 * Reads and writes the per-user JSON registry. Under its "classes" key it maps each ProgID to a
 * CLSID and a library path; under "typelibs" it keeps type-library entries keyed by LIBID. Each
 * call rereads the file through ReadRegistry, which tells a missing file (an empty object) from
 * one that is there but unreadable (nothing). Writers read, change and write back the whole
 * object, and give up without writing when the read failed. Writes go through QSaveFile, so the
 * file is replaced whole at commit.
 */
#include "platform/class_registry_file.h"

#include "runtime/errors.h"
#include "runtime/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {

// 1 << 20 = 1,048,576 bytes, the limit handed to rt::ReadRegularFile.
constexpr qint64 kMaxRegistryBytes = 1 << 20;
const QString kClasses = QStringLiteral("classes");
const QString kTypeLibraries = QStringLiteral("typelibs");

// The registry's contents: an empty object when there is no file yet, nothing
// when the file is there but cannot be read as a registry.
std::optional<QJsonObject> ReadRegistry()
{
    const QString path = ClassRegistryFile();
    // A dangling symlink fails exists() but passes isSymLink(). It therefore goes on to the read,
    // which fails, so it counts as unreadable and writers leave it alone.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return QJsonObject();
    QByteArray bytes;
    try {
        // Regular files only, read in one go: a file swapped for a pipe after a
        // check could otherwise still block the read.
        bytes = rt::ReadRegularFile(path, kMaxRegistryBytes);
    } catch (const rt::RuntimeError&) {
        return std::nullopt;
    }
    return DecodeClassRegistry(bytes);
}

bool WriteRegistry(const QJsonObject& registry)
{
    const QString path = ClassRegistryFile();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // On failure QSaveFile's commit leaves any earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(registry).toJson(QJsonDocument::Indented));
    return file.commit();
}

} // namespace

std::optional<QJsonObject> DecodeClassRegistry(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    // JSON that parses to an array or a scalar is not a registry either.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString ClassRegistryFile()
{
    const QString overridden = qEnvironmentVariable(kClassRegistryVariable);
    // An empty variable counts as unset.
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Velantrio/classes.json");
}

std::optional<RegisteredClass> LookUpClass(const QString& progId)
{
    const std::optional<QJsonObject> registry = ReadRegistry();
    if (!registry)
        return std::nullopt;
    // A missing or non-object "classes" becomes an empty object, so the lookup falls through to
    // nothing. Missing "clsid" or "library" fields become empty strings.
    const QJsonValue entry = registry->value(kClasses).toObject().value(progId);
    if (!entry.isObject())
        return std::nullopt;
    const QJsonObject o = entry.toObject();
    return RegisteredClass{o.value(QStringLiteral("clsid")).toString(), o.value(QStringLiteral("library")).toString()};
}

// An unreadable file gives an empty list. An entry without a library adds an empty string.
QStringList RegisteredLibraries()
{
    QStringList paths;
    if (const std::optional<QJsonObject> registry = ReadRegistry()) {
        const QJsonObject classes = registry->value(kClasses).toObject();
        for (auto it = classes.begin(); it != classes.end(); ++it)
            paths << it.value().toObject().value(QStringLiteral("library")).toString();
    }
    return paths;
}

bool WriteServerRegistration(const ServerRegistration& entry)
{
    std::optional<QJsonObject> registry = ReadRegistry();
    if (!registry)
        return false;
    QJsonObject classes = registry->value(kClasses).toObject();
    // insert replaces any earlier entry of the same ProgID, and of the same LIBID below. Version 2
    // and 1 are stored as "2.1".
    classes.insert(entry.progId, QJsonObject{
                                     {QStringLiteral("clsid"), entry.clsid},
                                     {QStringLiteral("library"), entry.library},
                                     {QStringLiteral("control"), entry.control},
                                     {QStringLiteral("typelib"), entry.libid},
                                 });
    QJsonObject typeLibraries = registry->value(kTypeLibraries).toObject();
    typeLibraries.insert(entry.libid, QJsonObject{
                                          {QStringLiteral("name"), entry.typeLibraryName},
                                          {QStringLiteral("helpstring"), entry.helpString},
                                          {QStringLiteral("lcid"), entry.lcid},
                                          {QStringLiteral("version"), QStringLiteral("%1.%2").arg(entry.versionMajor).arg(entry.versionMinor)},
                                          {QStringLiteral("control"), entry.control},
                                          {QStringLiteral("library"), entry.library},
                                      });
    registry->insert(kClasses, classes);
    registry->insert(kTypeLibraries, typeLibraries);
    return WriteRegistry(*registry);
}

bool RemoveServerRegistration(const QString& clsid, const QString& libid)
{
    std::optional<QJsonObject> registry = ReadRegistry();
    if (!registry)
        return false;
    // No file and nothing to remove: success, without creating an empty file. An existing file
    // holding {} is still rewritten.
    if (registry->isEmpty() && !QFileInfo::exists(ClassRegistryFile()))
        return true;
    QJsonObject classes = registry->value(kClasses).toObject();
    // Every ProgID whose CLSID matches is removed, however many there are.
    for (auto it = classes.begin(); it != classes.end();) {
        if (it.value().toObject().value(QStringLiteral("clsid")).toString() == clsid)
            it = classes.erase(it);
        else
            ++it;
    }
    QJsonObject typeLibraries = registry->value(kTypeLibraries).toObject();
    typeLibraries.remove(libid);
    registry->insert(kClasses, classes);
    registry->insert(kTypeLibraries, typeLibraries);
    return WriteRegistry(*registry);
}

} // namespace platform
