#include "runtime/regular_file.h"

#include "runtime/errors.h"
#include "runtime/fresh_pages.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QByteArray ReadRegularFile(const QString& path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    // Opening without blocking: a named pipe with no writer would otherwise wait
    // for one. The descriptor is checked before a byte is read.
    const FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            Raise(ErrFileNotFound);
        if (errno == ENOTDIR)
            Raise(ErrPathNotFound);
        Raise(ErrPathFileAccess);
    }
    return ReadOpenFile(fd.get(), maxBytes);
}

QByteArray ReadOpenFile(int fd, qint64 maxBytes)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        Raise(ErrPathFileAccess);
    if (info.st_size > maxBytes)
        Raise(ErrOutOfMemory);

    // The file may grow while it is read: never take more than the limit allows.
    QByteArray data(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
    MakePagesNow(data.data(), static_cast<std::size_t>(data.size()));
    qint64 used = 0;
    for (;;) {
        if (used == data.size()) {
            if (used > maxBytes)
                Raise(ErrOutOfMemory);
            data.resize(static_cast<qsizetype>(std::min<qint64>(maxBytes + 1, used + 65536)));
        }
        const ssize_t n = ::pread(fd, data.data() + used, static_cast<size_t>(data.size() - used), used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Raise(ErrPathFileAccess);
        if (n == 0)
            break;
        used += n;
    }
    if (used > maxBytes)
        Raise(ErrOutOfMemory);
    data.truncate(static_cast<qsizetype>(used));
    return data;
}

} // namespace rt
