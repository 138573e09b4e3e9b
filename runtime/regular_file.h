#pragma once
// Reading a whole file that must be a regular file of bounded size. Every reader
// of the program's files goes through here, so a named pipe never blocks a read and
// a link to a device or an endless file never fills the memory.

#include <QByteArray>
#include <QString>

namespace rt {

// The file's bytes. Raises 53 when there is no such file, 76 when a folder of the
// path is missing, 75 when it is not a regular file or cannot be read, and 7 when
// it holds more than maxBytes (nothing beyond maxBytes + 1 bytes is ever read).
QByteArray ReadRegularFile(const QString& path, qint64 maxBytes);

} // namespace rt
