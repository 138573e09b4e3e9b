#include "document/document_files.h"

#include "document/preferences_file.h"
#include "document/table_file.h"
#include "runtime/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kErrDiskFull = 61;

[[noreturn]] void RaiseForErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        rt::Raise(rt::ErrPathNotFound);
    case ENOSPC:
    case EDQUOT:
        rt::Raise(kErrDiskFull, QStringLiteral("Disk full"));
    default:
        rt::Raise(rt::ErrPathFileAccess);
    }
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

QString cogenombre(const QString& nom)
{
    const qsizetype dot = nom.indexOf(u'.', nom.lastIndexOf(u'/') + 1);
    return dot < 0 ? nom : nom.left(dot);
}

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        rt::Raise(rt::ErrFileNotFound);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        rt::Raise(rt::ErrPathFileAccess);
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        rt::Raise(rt::ErrPathFileAccess);
    return data;
}

AtomicFileSet::~AtomicFileSet()
{
    for (const Staged& s : staged_)
        ::unlink(s.temporary.constData());
}

void AtomicFileSet::stage(const QString& target, const QByteArray& contents)
{
    const QByteArray name = QFile::encodeName(target);
    struct stat existing {};
    const bool exists = ::stat(name.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        rt::Raise(rt::ErrPathFileAccess);

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = name + ".~" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            RaiseForErrno(errno);
    }
    if (fd < 0)
        rt::Raise(rt::ErrPathFileAccess);
    staged_.push_back({name, temporary});

    // A replaced file keeps its permissions; a new one gets the usual ones.
    bool ok = !exists || ::fchmod(fd, existing.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, contents.constData(), static_cast<size_t>(contents.size()));
    ok = ok && ::fsync(fd) == 0;
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed)
        RaiseForErrno(ok ? errno : error);
}

void AtomicFileSet::commit()
{
    while (!staged_.empty()) {
        const Staged& s = staged_.front();
        if (::rename(s.temporary.constData(), s.target.constData()) != 0)
            RaiseForErrno(errno);
        staged_.erase(staged_.begin());
    }
}

void WriteFileAtomically(const QString& path, const QByteArray& contents)
{
    AtomicFileSet set;
    set.stage(path, contents);
    set.commit();
}

void SaveDocumentFiles(const QString& path, const DocumentFilesContents& contents)
{
    const QString base = cogenombre(path);
    // Every content is built before anything touches the disk: a record that
    // cannot be encoded stops the save with every file as it was.
    const QByteArray preferences = EncodePreferences(contents.pref);
    const QByteArray fields = EncodeFieldFile(contents.fields, contents.cambios);
    const QByteArray table = EncodeTableFile(contents.tabla, contents.imagenes, contents.IMGS);
    AtomicFileSet set;
    set.stage(base + QStringLiteral(".dv0"), preferences);
    set.stage(base + QStringLiteral(".mv0"), fields);
    set.stage(base + QStringLiteral(".tv0"), table);
    set.commit();
}
