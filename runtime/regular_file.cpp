/*
 * Reads files with a bound on their size. OpenRegularFile opens the file and turns a failed open
 * into error 53, 76 or 75. ReadRegularFile opens the file and reads it from offset 0 through
 * ReadOpenFilePart. ReadOpenFilePart checks that the descriptor is a regular file and sizes a
 * buffer from fstat. It then fills that buffer with pread and probes past the stated size in case
 * the file has grown, raising 7 once more than maxBytes would be held. FileDescriptor owns the
 * descriptor and closes it when destroyed or assigned over.
 */
#include "runtime/regular_file.h"

#include "runtime/errors.h"
#include "runtime/fresh_pages.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Without this test, a self-move would close the descriptor and then keep its number as if it
    // were still open.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        // Other is left at -1, so its destructor does not close the descriptor that now belongs
        // here.
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FileDescriptor OpenRegularFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Opening without blocking: a named pipe with no writer would otherwise wait
    // for one. The descriptor is checked before a byte is read.
    FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            Raise(ErrFileNotFound);
        if (errno == ENOTDIR)
            Raise(ErrPathNotFound);
        Raise(ErrPathFileAccess);
    }
    return fd;
}

QByteArray ReadRegularFile(const QString& path, qint64 maxBytes)
{
    const FileDescriptor fd = OpenRegularFile(path);
    return ReadOpenFile(fd.get(), maxBytes);
}

QByteArray ReadOpenFile(int fd, qint64 maxBytes)
{
    return ReadOpenFilePart(fd, 0, maxBytes, std::numeric_limits<qint64>::max());
}

QByteArray ReadOpenFilePart(int fd, qint64 from, qint64 maxBytes, qint64 atMost)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        Raise(ErrPathFileAccess);
    // Refuses before allocating, so a file stated as larger than the bound never gets a buffer.
    if (info.st_size > maxBytes)
        Raise(ErrOutOfMemory);
    from = std::max<qint64>(from, 0);
    atMost = std::max<qint64>(atMost, 0);

    // The file may grow while it is read: never take more than the limit allows.
    QByteArray data(static_cast<qsizetype>(std::clamp<qint64>(info.st_size - from, 0, atMost)), Qt::Uninitialized);
    MakePagesNow(data.data(), static_cast<std::size_t>(data.size()));
    qint64 used = 0;
    // Retries when a signal interrupts the read, returns 0 at end of file, and may return fewer
    // bytes than asked; the loop below then asks again from the new offset.
    const auto readInto = [fd](char* to, qint64 bytes, qint64 at) {
        for (;;) {
            const ssize_t n = ::pread(fd, to, static_cast<size_t>(bytes), at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                Raise(ErrPathFileAccess);
            return static_cast<qint64>(n);
        }
    };
    for (;;) {
        if (used == atMost)
            break;
        // The buffer is full, or was sized 0 because the file was empty or shorter than from, so
        // only reading can tell whether more bytes follow.
        if (used == data.size()) {
            // Whether the file goes on is asked of a small buffer: the part read so
            // far is copied only when it does.
            if (from + used > maxBytes)
                Raise(ErrOutOfMemory);
            char probe[4096];
            // The request stops one byte past the bound. For example, with maxBytes 100, from 0
            // and used 100 it asks for 1 byte, and if that byte arrives, 101 > 100 raises 7.
            const qint64 n =
                readInto(probe, std::min({qint64(sizeof probe), atMost - used, maxBytes + 1 - from - used}), from + used);
            if (n == 0)
                break;
            if (from + used + n > maxBytes)
                Raise(ErrOutOfMemory);
            data.append(probe, static_cast<qsizetype>(n));
            used += n;
            continue;
        }
        // If the file shrank after fstat, this returns 0 early and the unused tail is cut off
        // below.
        const qint64 n = readInto(data.data() + used, data.size() - used, from + used);
        if (n == 0)
            break;
        used += n;
    }
    // Covers a loop left without probing, such as atMost 0 with from already past maxBytes.
    if (from + used > maxBytes)
        Raise(ErrOutOfMemory);
    data.truncate(static_cast<qsizetype>(used));
    return data;
}

bool TooLargeToRead(const RuntimeError& e, const QString& path, qint64 maxBytes)
{
    struct stat info {};
    // Checks the current size with a fresh stat, so a file that shrank after the failed read is
    // not reported as too large.
    return e.number() == ErrOutOfMemory && ::stat(QFile::encodeName(path).constData(), &info) == 0
        && info.st_size > maxBytes;
}

} // namespace rt
