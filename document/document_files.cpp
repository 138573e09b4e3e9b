#include "document/document_files.h"

#include "document/preferences_file.h"
#include "document/table_file.h"
#include "runtime/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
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
        rt::Raise(kErrDiskFull);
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

// The folder part of path, with its final "/"; "./" for a bare file name.
QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray("./") : path.left(slash + 1);
}

// The file a save to path writes: a symbolic link is followed to the file it
// points to (which may not exist yet), so the link itself stays.
QByteArray FinalTarget(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), link.data(), static_cast<size_t>(link.size()));
        if (n <= 0 || n >= link.size())
            rt::Raise(rt::ErrPathFileAccess);
        link.truncate(n);
        if (!link.startsWith('/'))
            link.prepend(FolderOf(path));
        path = link;
    }
    rt::Raise(rt::ErrPathFileAccess); // a loop of links
}

// The name of every hidden sibling of path, less its tag: the folder, a dot, as
// much of the file name as fits the folder's limit (never cutting a character in
// two) and ".~". The tag is a 32-bit number in base 36.
QByteArray SiblingPrefix(const QByteArray& path)
{
    const QByteArray folder = FolderOf(path);
    QByteArray file = path.mid(path.lastIndexOf('/') + 1);
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    constexpr qsizetype kAdded = 1 + 2 + 7; // ".", ".~", a 32-bit tag in base 36
    const qsizetype room = std::max<qsizetype>((limit > 0 ? limit : NAME_MAX) - kAdded, 0);
    if (file.size() > room) {
        qsizetype cut = room;
        while (cut > 0 && (static_cast<unsigned char>(file[cut]) & 0xC0) == 0x80)
            --cut;
        file.truncate(cut);
    }
    return folder + '.' + file + ".~";
}

QByteArray SiblingTag(quint32 n)
{
    return QByteArray::number(n, 36);
}

// A hidden sibling of path (SiblingPrefix and a random tag). make(candidate)
// returns 0 once it has made the file, EEXIST to try another name, or the error
// that stops. With raising false, a failure gives an empty name.
template <class Make>
QByteArray CreateSibling(const QByteArray& path, Make&& make, bool raising = true)
{
    const QByteArray prefix = SiblingPrefix(path);
    int error = EEXIST;
    for (int attempt = 0; error == EEXIST && attempt < 100; ++attempt) {
        const QByteArray candidate = prefix + SiblingTag(QRandomGenerator::global()->generate());
        error = make(candidate);
        if (error == 0)
            return candidate;
    }
    if (!raising)
        return QByteArray();
    RaiseForErrno(error);
}

// Removes what saves of path that were cut short (the program killed between
// writing and renaming) left beside it: regular files named exactly as
// CreateSibling names its temporary and kept files, and nothing else.
void RemoveLeftSiblings(const QByteArray& path)
{
    const QByteArray folder = FolderOf(path);
    const QByteArray start = SiblingPrefix(path).mid(folder.size());
    QList<QByteArray> left;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(d)) {
            const QByteArray name(entry->d_name);
            if (!name.startsWith(start))
                continue;
            const QByteArray tag = name.mid(start.size());
            bool ok = false;
            const qulonglong n = tag.toULongLong(&ok, 36);
            if (ok && n <= std::numeric_limits<quint32>::max() && SiblingTag(static_cast<quint32>(n)) == tag)
                left << folder + name;
        }
        ::closedir(d);
    }
    for (const QByteArray& file : left) {
        struct stat info {};
        if (::lstat(file.constData(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(file.constData());
    }
}

// Makes the renames in the folder of path last (best effort: the contents already are).
void SyncFolderOf(const QByteArray& path)
{
    const int fd = ::open(FolderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString cogenombre(const QString& nom)
{
    for (const char* extension : {".dv0", ".mv0", ".tv0"})
        if (nom.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return nom.chopped(4);
    return nom;
}

bool SameFile(const QString& a, const QString& b)
{
    // One file whatever names it: a link, another spelling, or a second hard link,
    // which no path comparison sees.
    struct stat first {}, second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

namespace {

const std::array<QString, 3> kDocumentExtensions = {QStringLiteral(".dv0"), QStringLiteral(".mv0"),
                                                    QStringLiteral(".tv0")};

} // namespace

bool SameDocumentFiles(const QString& base, const QString& other)
{
    return base == other || std::any_of(kDocumentExtensions.begin(), kDocumentExtensions.end(),
                                        [&](const QString& ext) { return SameFile(base + ext, other + ext); });
}

QStringList FilesASaveWouldReplace(const QString& path, const QString& ownBase)
{
    const QString base = cogenombre(path);
    QStringList replaced;
    for (const QString& ext : kDocumentExtensions)
        if (QFileInfo::exists(base + ext) && (ownBase.isEmpty() || !SameFile(base + ext, ownBase + ext)))
            replaced << base + ext;
    return replaced;
}

AtomicFileSet::~AtomicFileSet()
{
    for (const Staged& s : staged_) {
        if (!s.replaced)
            ::unlink(s.temporary.constData());
    }
}

void AtomicFileSet::stage(const QString& target, const QByteArray& contents)
{
    rt::NamingFailures(target, [&] { stageNamed(target, contents); });
}

void AtomicFileSet::stageNamed(const QString& target, const QByteArray& contents)
{
    const QByteArray name = FinalTarget(QFile::encodeName(target));
    struct stat existing {};
    const bool exists = ::stat(name.constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        rt::Raise(rt::ErrPathFileAccess);
    // A file without any write permission was made read-only on purpose; the
    // permission bits count even for a user whom the system would let write.
    if (exists && ((existing.st_mode & 0222) == 0 || ::access(name.constData(), W_OK) != 0))
        rt::Raise(rt::ErrPathFileAccess);

    int fd = -1;
    const QByteArray temporary = CreateSibling(name, [&](const QByteArray& candidate) {
        fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd >= 0 ? 0 : errno;
    });
    staged_.push_back({name, target, temporary, {}, false, false});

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
    QString failing;
    try {
        commitNamed(failing);
    } catch (const rt::RuntimeError& e) {
        throw rt::NamingFile(e, failing);
    }
}

void AtomicFileSet::commitNamed(QString& failing)
{
    for (Staged& s : staged_) {
        failing = s.shown;
        struct stat existing {};
        if (::lstat(s.target.constData(), &existing) == 0) {
            // Something put there after staging that cannot be kept aside and put back.
            if (!S_ISREG(existing.st_mode)) {
                putBack();
                rt::Raise(rt::ErrPathFileAccess);
            }
            int linkError = 0;
            s.kept = CreateSibling(s.target, [&](const QByteArray& candidate) {
                if (::link(s.target.constData(), candidate.constData()) == 0)
                    return 0;
                linkError = errno;
                if (linkError == EEXIST)
                    return EEXIST;
                // No second link on this file system: move the old file aside instead.
                struct stat taken {};
                if (::lstat(candidate.constData(), &taken) == 0)
                    return EEXIST;
                if (::rename(s.target.constData(), candidate.constData()) != 0)
                    return errno;
                s.keptByRename = true;
                return 0;
            }, false);
            if (s.kept.isEmpty()) {
                putBack();
                RaiseForErrno(linkError);
            }
        }
        if (::rename(s.temporary.constData(), s.target.constData()) != 0) {
            const int error = errno;
            putBack();
            RaiseForErrno(error);
        }
        s.replaced = true;
    }
    for (const Staged& s : staged_) {
        if (!s.kept.isEmpty())
            ::unlink(s.kept.constData());
        SyncFolderOf(s.target);
    }
    for (const Staged& s : staged_)
        RemoveLeftSiblings(s.target);
    staged_.clear();
}

// Undoes a commit that failed part-way and removes every temporary file.
void AtomicFileSet::putBack()
{
    for (auto s = staged_.rbegin(); s != staged_.rend(); ++s) {
        if (!s->replaced)
            ::unlink(s->temporary.constData());
        if (s->kept.isEmpty()) {
            if (s->replaced)
                ::unlink(s->target.constData()); // there was no file before
        } else if (s->replaced || s->keptByRename) {
            ::rename(s->kept.constData(), s->target.constData());
        } else {
            ::unlink(s->kept.constData()); // a second link only: the target is untouched
        }
    }
    staged_.clear();
}

void WriteFileAtomically(const QString& path, const QByteArray& contents)
{
    AtomicFileSet set;
    set.stage(path, contents);
    set.commit();
}

namespace {

QString KeepBeside(const QString& path, const QString& mark)
{
    const QByteArray file = FinalTarget(QFile::encodeName(path));
    struct stat info {};
    if (::stat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return QString();
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    QString stem = dot > slash ? path.left(dot) : path;
    const QString extension = dot > slash ? path.mid(dot) : QString();
    const QByteArray folder = FolderOf(QFile::encodeName(path));
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    for (int n = 1; n <= 100; ++n) {
        const QString added = mark + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + extension;
        // A long name gives way at its end so that the new one fits the folder.
        while (stem.size() > slash + 1 &&
               QFile::encodeName(stem.mid(slash + 1) + added).size() > (limit > 0 ? limit : NAME_MAX))
            stem.chop(stem.size() > slash + 2 && stem.back().isLowSurrogate() ? 2 : 1);
        const QString kept = stem + added;
        const QByteArray name = QFile::encodeName(kept);
        // A second link keeps the bytes at no cost; where the file system has none,
        // a copy (which never replaces an existing file either).
        if (::link(file.constData(), name.constData()) == 0) {
            SyncFolderOf(name);
            return kept;
        }
        if (errno == EEXIST || QFileInfo::exists(kept))
            continue;
        if (QFile::copy(QFile::decodeName(file), kept)) {
            SyncFolderOf(name);
            return kept;
        }
        if (!QFileInfo::exists(kept))
            break;
    }
    rt::Raise(rt::ErrPathFileAccess);
}

} // namespace

QString KeepFileBeside(const QString& path, const QString& mark)
{
    return rt::NamingFailures(path, [&] { return KeepBeside(path, mark); });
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
