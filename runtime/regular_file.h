#pragma once
// Reading a whole file that must be a regular file of bounded size. Every reader
// of the program's files goes through here, so a named pipe never blocks a read and
// a link to a device or an endless file never fills the memory.

#include <QByteArray>
#include <QString>

#include <utility>

namespace rt {

class RuntimeError;

// An open file descriptor, closed with it; -1 for none.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();
    int get() const { return fd_; }

private:
    int fd_;
};

// The file opened to be read, without waiting for a writer: raises 53 when there is
// no such file, 76 when a folder of the path is missing, 75 when it cannot be opened.
FileDescriptor OpenRegularFile(const QString& path);
// The file's bytes. Raises 53 when there is no such file, 76 when a folder of the
// path is missing, 75 when it is not a regular file or cannot be read, and 7 when
// it holds more than maxBytes (nothing beyond maxBytes + 1 bytes is ever read).
QByteArray ReadRegularFile(const QString& path, qint64 maxBytes);
// The same for a file already open (as fd), from its start: 75 when it is not a
// regular file or cannot be read, 7 when it holds more than maxBytes.
QByteArray ReadOpenFile(int fd, qint64 maxBytes);
// The same for at most `atMost` of its bytes from offset `from` on (fewer at its end);
// maxBytes bounds the whole file.
QByteArray ReadOpenFilePart(int fd, qint64 from, qint64 maxBytes, qint64 atMost);
// A reading of path bounded by maxBytes that raised e was refused for the file's
// size (7, and the file holds more than maxBytes), which its message can say.
bool TooLargeToRead(const RuntimeError& e, const QString& path, qint64 maxBytes);

} // namespace rt
