#pragma once
// Records with a distinct value in every field, for round trips through the files.

#include "document/records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// Every field set by name to a value no other field holds, with fractions that
// need every digit, non-ASCII text, and 3 horizontal and 2 vertical guides.
Preferencias DistinctPreferences();

// The lines of a text file split at CR LF; fails the test on a bare CR or LF.
QStringList CrLfLines(const QByteArray& bytes);

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

} // namespace testsupport
