#include "document/document_files.h"

#include "document/commit_record.h"
#include "document/preferences_file.h"
#include "document/table_file.h"
#include "runtime/errors.h"
#include "runtime/regular_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

// The record of a commit of several files, beside the first of them. Its tag is no
// tag CreateSibling gives (beyond 32 bits), so no leftover is ever taken for it.
constexpr char kRecordTag[] = "journal";

QByteArray RecordNameOf(const QByteArray& first)
{
    return SiblingPrefix(first) + kRecordTag;
}

bool IsRecordName(const QByteArray& name)
{
    return name.startsWith('.') && name.endsWith(QByteArray(".~") + kRecordTag);
}

std::optional<CommitRecord> ReadCommitRecordAt(const QByteArray& path)
{
    try {
        return DecodeCommitRecord(rt::ReadRegularFile(QFile::decodeName(path), kMaxCommitRecordBytes));
    } catch (const rt::RuntimeError&) {
        return std::nullopt;
    }
}

using FileId = std::pair<dev_t, ino_t>;

std::optional<FileId> IdOf(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

// Removes what saves of path that were cut short (the program killed between
// writing and renaming) left beside it: regular files named exactly as
// CreateSibling names its temporary and kept files, and nothing else. The files
// a commit record in the folder names stay for that commit to be finished; when a
// record there cannot be read, nothing is removed.
void RemoveLeftSiblings(const QByteArray& path)
{
    const QByteArray folder = FolderOf(path);
    const QByteArray start = SiblingPrefix(path).mid(folder.size());
    QList<QByteArray> left;
    QList<QByteArray> records;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(d)) {
            const QByteArray name(entry->d_name);
            if (IsRecordName(name))
                records << folder + name;
            else if (name.startsWith(start) && IsSiblingTag(name.mid(start.size())))
                left << folder + name;
        }
        ::closedir(d);
    }
    std::set<FileId> spared;
    for (const QByteArray& recordName : records) {
        const std::optional<CommitRecord> record = ReadCommitRecordAt(recordName);
        if (!record)
            return;
        for (const CommitRecord::Entry& e : record->entries)
            for (const QByteArray& tag : {e.temporary, e.kept})
                if (!tag.isEmpty())
                    if (const std::optional<FileId> id = IdOf(SiblingPrefix(e.target) + tag))
                        spared.insert(*id);
    }
    for (const QByteArray& file : left) {
        struct stat info {};
        if (::lstat(file.constData(), &info) == 0 && S_ISREG(info.st_mode)
            && !spared.count(FileId{info.st_dev, info.st_ino}))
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

// The path of the file, with its folder's path resolved: one spelling for one file,
// whichever way it was reached.
QByteArray CanonicalTarget(const QByteArray& file)
{
    char* folder = ::realpath(FolderOf(file).constData(), nullptr);
    if (!folder)
        RaiseForErrno(errno);
    QByteArray path(folder);
    std::free(folder);
    if (!path.endsWith('/'))
        path += '/';
    return path + file.mid(file.lastIndexOf('/') + 1);
}

QByteArray Sha256Hex(const QByteArray& contents)
{
    return QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex();
}

// The regular file at path (or, with followLink, where its link leads) holds the
// content of that size and digest.
bool HoldsContent(const QByteArray& path, qint64 size, const QByteArray& sha256, bool followLink = false)
{
    struct stat info {};
    const int got = followLink ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info);
    if (got != 0 || !S_ISREG(info.st_mode) || info.st_size != size)
        return false;
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hash.addData(&file) && hash.result().toHex() == sha256;
}

// The file a save to a target writes, as FinalTarget gives it, checked before
// anything is written: 75 when it is there and is no regular file or has no write
// permission, 76 when it is not there and neither is its folder. True when it is
// there (existing then holds its status).
bool CheckFinalTarget(const QByteArray& name, struct stat& existing)
{
    if (::stat(name.constData(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode))
            rt::Raise(rt::ErrPathFileAccess);
        // A file without any write permission was made read-only on purpose; the
        // permission bits count even for a user whom the system would let write.
        if ((existing.st_mode & 0222) == 0 || ::access(name.constData(), W_OK) != 0)
            rt::Raise(rt::ErrPathFileAccess);
        return true;
    }
    struct stat folder {};
    if (::stat(FolderOf(name).constData(), &folder) != 0)
        RaiseForErrno(errno);
    if (!S_ISDIR(folder.st_mode))
        rt::Raise(rt::ErrPathNotFound);
    return false;
}

std::function<void(int)>& CommitWatch()
{
    static std::function<void(int)> watch;
    return watch;
}

void Watch(int step)
{
    if (CommitWatch())
        CommitWatch()(step);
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

// Something is at path, a link to nothing included: a save would write there.
bool EntryThere(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

DocumentFileSet DocumentFilesAsSpelt(const QString& path)
{
    const QString base = cogenombre(path);
    const QString chosen = path.mid(base.size());
    const bool upper = !chosen.isEmpty() && chosen == chosen.toUpper();
    const qsizetype slash = base.lastIndexOf(u'/');
    const QString stem = base.mid(slash + 1);
    // The folder's names, read once and only when a file is spelt in neither case.
    std::optional<QStringList> names;
    DocumentFileSet files;
    for (size_t k = 0; k < files.size(); ++k) {
        const QString& ext = kDocumentExtensions[k];
        if (chosen.compare(ext, Qt::CaseInsensitive) == 0) {
            files[k] = path;
            continue;
        }
        const QString styled = base + (upper ? ext.toUpper() : ext);
        const QString other = base + (upper ? ext : ext.toUpper());
        if (EntryThere(styled) || EntryThere(other)) {
            files[k] = EntryThere(styled) ? styled : other;
            continue;
        }
        if (!names)
            names = QDir(slash < 0 ? QStringLiteral(".") : base.left(slash + 1))
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
        files[k] = styled;
        for (const QString& name : *names)
            if (name.size() == stem.size() + ext.size() && name.startsWith(stem)
                && name.mid(stem.size()).compare(ext, Qt::CaseInsensitive) == 0) {
                files[k] = base + name.mid(stem.size());
                break;
            }
    }
    return files;
}

bool SameDocumentFiles(const DocumentFileSet& a, const DocumentFileSet& b)
{
    if (cogenombre(a[0]) == cogenombre(b[0]))
        return true;
    for (size_t k = 0; k < a.size(); ++k)
        if (SameFile(a[k], b[k]))
            return true;
    return false;
}

QStringList FilesASaveWouldReplace(const DocumentFileSet& files, const DocumentFileSet& own)
{
    QStringList replaced;
    for (size_t k = 0; k < files.size(); ++k) {
        // A link is a file that is there, even when what it points to is not: a
        // save would write through it.
        const bool mine = !own[k].isEmpty() && (files[k] == own[k] || SameFile(files[k], own[k]));
        if (EntryThere(files[k]) && !mine)
            replaced << files[k];
    }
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
    const bool exists = CheckFinalTarget(name, existing);

    int fd = -1;
    const QByteArray temporary = CreateSibling(name, [&](const QByteArray& candidate) {
        fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd >= 0 ? 0 : errno;
    });
    Staged staged;
    staged.target = name;
    staged.shown = target;
    staged.temporary = temporary;
    staged.size = contents.size();
    staged_.push_back(staged);

    // A replaced file keeps its permissions; a new one gets the usual ones.
    bool ok = !exists || ::fchmod(fd, existing.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, contents.constData(), static_cast<size_t>(contents.size()));
    ok = ok && ::fsync(fd) == 0;
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed)
        RaiseForErrno(ok ? errno : error);
    staged_.back().sha256 = Sha256Hex(contents);
}

void AtomicFileSet::commit()
{
    QString failing;
    try {
        commitNamed(failing);
    } catch (const rt::RuntimeError& e) {
        putBack();
        throw rt::NamingFile(e, failing);
    }
}

void AtomicFileSet::commitNamed(QString& failing)
{
    Watch(0);
    if (staged_.size() > 1) {
        // The hidden files of a commit cut short are the only copies of what they
        // hold: they wait for the next open of their document.
        const QByteArray record = RecordNameOf(staged_.front().target);
        struct stat info {};
        if (::lstat(record.constData(), &info) == 0) {
            failing = QFile::decodeName(record);
            rt::Raise(rt::ErrPathFileAccess);
        }
    }
    keepTargets(failing);
    if (staged_.size() > 1) {
        failing = staged_.front().shown;
        writeRecord();
    }
    Watch(1);
    int renamed = 0;
    for (Staged& s : staged_) {
        failing = s.shown;
        if (s.keptByRename) {
            if (::rename(s.target.constData(), s.kept.constData()) != 0)
                RaiseForErrno(errno);
            s.movedAside = true;
        }
        if (::rename(s.temporary.constData(), s.target.constData()) != 0)
            RaiseForErrno(errno);
        s.replaced = true;
        Watch(1 + ++renamed);
    }
    // The new files last before the old ones and the record go.
    for (const Staged& s : staged_)
        SyncFolderOf(s.target);
    for (const Staged& s : staged_)
        if (!s.kept.isEmpty())
            ::unlink(s.kept.constData());
    if (!record_.isEmpty()) {
        ::unlink(record_.constData());
        SyncFolderOf(record_);
        record_.clear();
    }
    for (const Staged& s : staged_)
        RemoveLeftSiblings(s.target);
    staged_.clear();
}

// Keeps every target that is there under a hidden name, before anything visible
// changes.
void AtomicFileSet::keepTargets(QString& failing)
{
    for (Staged& s : staged_) {
        failing = s.shown;
        struct stat existing {};
        if (::lstat(s.target.constData(), &existing) != 0)
            continue;
        // Something put there after staging that cannot be kept aside and put back.
        if (!S_ISREG(existing.st_mode))
            rt::Raise(rt::ErrPathFileAccess);
        int linkError = 0;
        s.kept = CreateSibling(s.target, [&](const QByteArray& candidate) {
            if (::link(s.target.constData(), candidate.constData()) == 0)
                return 0;
            linkError = errno;
            return linkError == EEXIST ? EEXIST : linkError;
        }, false);
        if (!s.kept.isEmpty())
            continue;
        if (linkError == EEXIST)
            RaiseForErrno(linkError);
        // No second link on this file system: the old file is moved aside when its
        // turn comes, under a name free now.
        s.kept = CreateSibling(s.target, [](const QByteArray& candidate) {
            struct stat taken {};
            return ::lstat(candidate.constData(), &taken) == 0 ? EEXIST : 0;
        }, false);
        if (s.kept.isEmpty())
            RaiseForErrno(linkError);
        s.keptByRename = true;
    }
}

// Writes the record of the commit beside its first target, whole or not at all.
void AtomicFileSet::writeRecord()
{
    CommitRecord record;
    for (const Staged& s : staged_) {
        const qsizetype prefix = SiblingPrefix(s.target).size();
        record.entries.push_back({CanonicalTarget(s.target), s.temporary.mid(prefix),
                                  s.kept.isEmpty() ? QByteArray() : s.kept.mid(prefix), s.size, s.sha256});
    }
    const QByteArray bytes = EncodeCommitRecord(record);
    const QByteArray& first = staged_.front().target;
    int fd = -1;
    const QByteArray temporary = CreateSibling(first, [&](const QByteArray& candidate) {
        fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd >= 0 ? 0 : errno;
    });
    bool ok = WriteAll(fd, bytes.constData(), static_cast<size_t>(bytes.size())) && ::fsync(fd) == 0;
    int error = errno;
    ok = ::close(fd) == 0 && ok;
    const QByteArray name = RecordNameOf(first);
    if (ok && ::rename(temporary.constData(), name.constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        RaiseForErrno(error);
    }
    record_ = name;
    SyncFolderOf(name);
}

// Undoes a commit that failed part-way and removes every temporary file.
void AtomicFileSet::putBack()
{
    bool whole = true;
    for (auto s = staged_.rbegin(); s != staged_.rend(); ++s) {
        if (!s->replaced)
            ::unlink(s->temporary.constData());
        if (s->kept.isEmpty()) {
            if (s->replaced)
                ::unlink(s->target.constData()); // there was no file before
        } else if (s->replaced || s->movedAside) {
            if (::rename(s->kept.constData(), s->target.constData()) != 0)
                whole = false;
        } else if (!s->keptByRename) {
            ::unlink(s->kept.constData()); // a second link only: the target is untouched
        }
    }
    // An old file that could not be put back stays where the record names it.
    if (!record_.isEmpty() && whole) {
        ::unlink(record_.constData());
        SyncFolderOf(record_);
    }
    record_.clear();
    staged_.clear();
}

void WriteFileAtomically(const QString& path, const QByteArray& contents)
{
    AtomicFileSet set;
    set.stage(path, contents);
    set.commit();
}

ScopedCommitWatch::ScopedCommitWatch(std::function<void(int step)> watch)
    : previous_(std::exchange(CommitWatch(), std::move(watch)))
{
}

ScopedCommitWatch::~ScopedCommitWatch()
{
    CommitWatch() = std::move(previous_);
}

void CheckDocumentFilesCanBeSaved(const DocumentFileSet& files)
{
    for (const QString& file : files)
        rt::NamingFailures(file, [&] {
            struct stat existing {};
            CheckFinalTarget(FinalTarget(QFile::encodeName(file)), existing);
        });
    // The record the open leaves is beside the preferences file as named, or
    // beside the file its link leads to.
    const QByteArray named = QFile::encodeName(files[0]);
    for (const QByteArray& record : {RecordNameOf(named), RecordNameOf(FinalTarget(named))}) {
        struct stat info {};
        if (::lstat(record.constData(), &info) == 0)
            rt::NamingFailures(QFile::decodeName(record), [] { rt::Raise(rt::ErrPathFileAccess); });
    }
}

void CheckDocumentFilesCanBeSaved(const QString& path)
{
    CheckDocumentFilesCanBeSaved(DocumentFilesAsSpelt(path));
}

std::optional<rt::RuntimeError> SaveFailureOfOddEntry(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile() || !(info.exists() || info.isSymLink()))
        return std::nullopt;
    try {
        struct stat existing {};
        CheckFinalTarget(FinalTarget(QFile::encodeName(path)), existing);
    } catch (const rt::RuntimeError& e) {
        return e;
    }
    return std::nullopt;
}

namespace {

// Copies the file at from to a new file to, never replacing one. 0, or the error
// that stopped it (the new file then removed).
int CopyToNewFile(const QByteArray& from, const QByteArray& to)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat info {};
    const int out = ::fstat(in, &info) == 0
        ? ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777)
        : -1;
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    std::array<char, 64 * 1024> buffer;
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) {
            error = errno;
            break;
        }
    }
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    if (error != 0)
        ::unlink(to.constData());
    return error;
}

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
        // A second link keeps the bytes at no cost; where the file system gives
        // none, a copy (which never replaces an existing file either).
        if (::link(file.constData(), name.constData()) == 0) {
            SyncFolderOf(name);
            return kept;
        }
        if (errno == EEXIST)
            continue;
        const int error = CopyToNewFile(file, name);
        if (error == 0) {
            SyncFolderOf(name);
            return kept;
        }
        if (error != EEXIST)
            RaiseForErrno(error);
    }
    rt::Raise(rt::ErrPathFileAccess);
}

} // namespace

QString KeepFileBeside(const QString& path, const QString& mark)
{
    return rt::NamingFailures(path, [&] { return KeepBeside(path, mark); });
}

namespace {

// The mark of a file a recovery keeps beside the document instead of removing it.
const QString kKeptByRecovery = QStringLiteral("-guardado-interrumpido");

// Nothing at path, or a regular file (there then true).
bool AbsentOrRegular(const QByteArray& path, bool& there)
{
    struct stat info {};
    there = ::lstat(path.constData(), &info) == 0;
    return !there || S_ISREG(info.st_mode);
}

// One of the document's files as the record gives it, and what is there now.
struct RecordedFile {
    const CommitRecord::Entry* entry = nullptr;
    QString named;        // the document's file, as the document names it
    QByteArray temporary; // the hidden sibling with the new content
    QByteArray kept;      // the hidden sibling with the old one; empty: there was none
    bool staged = false;  // the new content waits in temporary
    bool targetThere = false;
    bool renewed = false; // the file in place holds the new content
    bool keptThere = false;
    bool keptIsTarget = false; // kept is a second link of the file in place
};

class Recovery {
public:
    Recovery(const DocumentFileSet& files, InterruptedCommit& result) : files_(files), result_(result) {}

    // Finds the record beside the preferences file and acts on it when it may.
    void run();

private:
    // Left alone for why, naming odd; nothing was done.
    void distrust(InterruptedCommit::Distrust why, const QByteArray& odd);
    // The record's entries as the document's files, checked; false once distrusted.
    bool take();
    void complete();
    void rollBack();
    // Keeps the file in place of f beside the document before it goes.
    void keepAside(const RecordedFile& f);
    // Every file is in place for good: the hidden files that are no longer needed
    // go, then the record.
    void finish(InterruptedCommit::Outcome outcome);
    // For a record left: which of the document's files hold the new content.
    void tellMix();

    const DocumentFileSet& files_;
    InterruptedCommit& result_;
    QByteArray recordName_;
    std::optional<CommitRecord> record_;
    std::vector<RecordedFile> recorded_;
};

void Recovery::distrust(InterruptedCommit::Distrust why, const QByteArray& odd)
{
    result_.outcome = InterruptedCommit::Left;
    result_.distrust = why;
    result_.odd = QFile::decodeName(odd);
}

void Recovery::run()
{
    const QByteArray named = QFile::encodeName(files_[0]);
    recordName_ = RecordNameOf(named);
    struct stat info {};
    if (::lstat(recordName_.constData(), &info) != 0) {
        // A record beside the file a link leads to is another folder's: said, never
        // followed from here.
        QByteArray followed;
        try {
            followed = FinalTarget(named);
        } catch (const rt::RuntimeError&) {
            return;
        }
        const QByteArray elsewhere = RecordNameOf(followed);
        if (followed == named || ::lstat(elsewhere.constData(), &info) != 0)
            return;
        result_.record = QFile::decodeName(elsewhere);
        distrust(InterruptedCommit::OtherFiles, followed);
        return;
    }
    result_.record = QFile::decodeName(recordName_);
    if (!S_ISREG(info.st_mode))
        return distrust(InterruptedCommit::OddFile, recordName_);
    if (info.st_size > kMaxCommitRecordBytes)
        return distrust(InterruptedCommit::TooLarge, recordName_);
    try {
        record_ = DecodeCommitRecord(rt::ReadRegularFile(result_.record, kMaxCommitRecordBytes));
    } catch (const rt::RuntimeError& e) {
        if (e.number() == rt::ErrOutOfMemory)
            return distrust(InterruptedCommit::TooLarge, recordName_); // it grew meanwhile
        result_.outcome = InterruptedCommit::Left;
        result_.failure = e;
        return;
    }
    if (!record_)
        return distrust(InterruptedCommit::Damaged, recordName_);
    if (take()) {
        try {
            const bool whole = std::all_of(recorded_.begin(), recorded_.end(), [](const RecordedFile& f) {
                return f.staged ? HoldsContent(f.temporary, f.entry->size, f.entry->sha256) : f.renewed;
            });
            if (whole)
                complete();
            else
                rollBack();
        } catch (const rt::RuntimeError& e) {
            result_.outcome = InterruptedCommit::Left;
            result_.failure = e;
        }
    }
    if (result_.outcome == InterruptedCommit::Left)
        tellMix();
}

bool Recovery::take()
{
    std::array<QByteArray, 3> own;
    for (size_t k = 0; k < own.size(); ++k) {
        try {
            own[k] = CanonicalTarget(QFile::encodeName(files_[k]));
        } catch (const rt::RuntimeError&) {
        }
    }
    for (const CommitRecord::Entry& e : record_->entries) {
        const auto k = static_cast<size_t>(std::find(own.begin(), own.end(), e.target) - own.begin());
        if (k == own.size()) {
            distrust(InterruptedCommit::OtherFiles, e.target);
            return false;
        }
        RecordedFile f;
        f.entry = &e;
        f.named = files_[k];
        // A link in the document's place leads elsewhere: it is not the file named.
        if (!AbsentOrRegular(e.target, f.targetThere)) {
            distrust(InterruptedCommit::OddFile, e.target);
            return false;
        }
        const QByteArray prefix = SiblingPrefix(e.target);
        f.temporary = prefix + e.temporary;
        if (!AbsentOrRegular(f.temporary, f.staged)) {
            distrust(InterruptedCommit::OddFile, f.temporary);
            return false;
        }
        if (!e.kept.isEmpty()) {
            f.kept = prefix + e.kept;
            if (!AbsentOrRegular(f.kept, f.keptThere)) {
                distrust(InterruptedCommit::OddFile, f.kept);
                return false;
            }
            f.keptIsTarget = f.keptThere && f.targetThere && IdOf(f.kept) == IdOf(e.target);
        }
        f.renewed = f.targetThere && HoldsContent(e.target, e.size, e.sha256);
        // The new content waits beside its file or is in its place, as long as the
        // commit is cut short: else the record is not of these files.
        if (!f.staged && !f.renewed) {
            distrust(InterruptedCommit::Missing, f.temporary);
            return false;
        }
        recorded_.push_back(f);
    }
    return true;
}

void Recovery::keepAside(const RecordedFile& f)
{
    const QString as = KeepFileBeside(f.named, kKeptByRecovery);
    if (!as.isEmpty())
        result_.keptBeside.emplace_back(f.named, as);
}

void Recovery::complete()
{
    for (const RecordedFile& f : recorded_) {
        if (!f.staged)
            continue;
        // What is in place goes unless it is the old file, kept, or already the new one.
        if (f.targetThere && !f.renewed && !f.keptIsTarget)
            keepAside(f);
        if (::rename(f.temporary.constData(), f.entry->target.constData()) != 0)
            RaiseForErrno(errno);
    }
    finish(InterruptedCommit::Completed);
}

void Recovery::rollBack()
{
    // A new file in place whose old one is not there to go back would leave the
    // document a mix, while the record said otherwise.
    for (const RecordedFile& f : recorded_)
        if (f.renewed && !f.kept.isEmpty() && !f.keptThere)
            return distrust(InterruptedCommit::Missing, f.kept);
    // Every file goes back before a hidden one goes, so that a rollback cut short
    // leaves a record that still holds.
    for (auto f = recorded_.rbegin(); f != recorded_.rend(); ++f) {
        if (f->keptThere && !f->keptIsTarget) {
            if (f->targetThere && !f->renewed)
                keepAside(*f);
            if (::rename(f->kept.constData(), f->entry->target.constData()) != 0)
                RaiseForErrno(errno);
        } else if (f->kept.isEmpty() && f->renewed) {
            // There was no file before: the new one is kept beside, never removed.
            keepAside(*f);
            if (::unlink(f->entry->target.constData()) != 0)
                RaiseForErrno(errno);
        }
    }
    finish(InterruptedCommit::RolledBack);
}

void Recovery::finish(InterruptedCommit::Outcome outcome)
{
    for (const RecordedFile& f : recorded_)
        SyncFolderOf(f.entry->target);
    const bool completed = outcome == InterruptedCommit::Completed;
    for (const RecordedFile& f : recorded_) {
        if (!completed && f.staged)
            ::unlink(f.temporary.constData());
        // A kept copy goes once its file is new, or when it is a second link of the
        // file put back.
        if (f.keptThere && (completed || f.keptIsTarget))
            ::unlink(f.kept.constData());
    }
    ::unlink(recordName_.constData());
    SyncFolderOf(recordName_);
    result_.outcome = outcome;
}

void Recovery::tellMix()
{
    if (!record_)
        return;
    for (size_t k = 0; k < files_.size(); ++k) {
        const QByteArray named = QFile::encodeName(files_[k]);
        QByteArray asNamed, followed;
        try {
            asNamed = CanonicalTarget(named);
            followed = CanonicalTarget(FinalTarget(named));
        } catch (const rt::RuntimeError&) {
        }
        for (const CommitRecord::Entry& e : record_->entries)
            if (!e.target.isEmpty() && (e.target == asNamed || e.target == followed)) {
                (HoldsContent(named, e.size, e.sha256, true) ? result_.renewed : result_.previous) << files_[k];
                break;
            }
    }
}

} // namespace

InterruptedCommit FinishInterruptedSave(const DocumentFileSet& files)
{
    InterruptedCommit result;
    Recovery(files, result).run();
    return result;
}

InterruptedCommit FinishInterruptedSave(const QString& path)
{
    return FinishInterruptedSave(DocumentFilesAsSpelt(path));
}

void SaveDocumentFiles(const DocumentFileSet& files, const DocumentFilesContents& contents)
{
    // Every content is built before anything touches the disk: a record that
    // cannot be encoded stops the save with every file as it was.
    const QByteArray preferences = EncodePreferences(contents.pref);
    const QByteArray fields = EncodeFieldFile(contents.fields, contents.cambios);
    const QByteArray table = EncodeTableFile(contents.tabla, contents.imagenes, contents.IMGS);
    AtomicFileSet set;
    set.stage(files[0], preferences);
    set.stage(files[1], fields);
    set.stage(files[2], table);
    set.commit();
}

void SaveDocumentFiles(const QString& path, const DocumentFilesContents& contents)
{
    SaveDocumentFiles(DocumentFilesAsSpelt(path), contents);
}
