#pragma once
// The per-user class registry file: which library serves a class, by ProgID.
// The program reads it to create objects; a control library writes and removes
// its own entries when it is registered or unregistered. Both compile this file,
// so they always agree on where the registry lives and how it reads.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// Moves the registry file (tests register into a temporary folder).
inline constexpr char kClassRegistryVariable[] = "VELANTRIO_CLASS_REGISTRY";

// The registry file: $VELANTRIO_CLASS_REGISTRY when set, else classes.json in the
// user's configuration folder for Velantrio.
QString ClassRegistryFile();

struct RegisteredClass {
    QString clsid;
    QString library; // absolute path of the library that serves the class
};

// The entry of a ProgID; nothing when it is not registered or the file is unreadable.
std::optional<RegisteredClass> LookUpClass(const QString& progId);
// Every library path the registry names.
QStringList RegisteredLibraries();

// The registry's contents from the file's bytes: nothing when they are not a
// registry (not a JSON object).
std::optional<QJsonObject> DecodeClassRegistry(const QByteArray& data);

// What a library enters when it registers itself.
struct ServerRegistration {
    QString progId;
    QString clsid;
    QString library;
    bool control = false;
    // Its type library.
    QString libid;
    QString typeLibraryName;
    QString helpString;
    int lcid = 0;
    int versionMajor = 0;
    int versionMinor = 0;
};

// Adds or replaces the entries; false when the file cannot be read or written
// (a file that is there but unreadable is left as it is).
bool WriteServerRegistration(const ServerRegistration& entry);
// Removes every ProgID of the class and the type library; false as above.
bool RemoveServerRegistration(const QString& clsid, const QString& libid);

} // namespace platform
