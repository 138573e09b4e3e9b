#include "document/document_files.h"

#include "document/commit_record.h"
#include "document/preferences_file.h"
#include "document/table_file.h"
#include "runtime/errors.h"
#include "runtime/regular_file.h"

#include <QCryptographicHash>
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

// The regular file at path holds the content of that size and digest.
bool HoldsContent(const QByteArray& path, qint64 size, const QByteArray& sha256)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != size)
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
    for (const QString& ext : kDocumentExtensions) {
        const QString file = base + ext;
        const QFileInfo info(file);
        // A link is a file that is there, even when what it points to is not: a
        // save would write through it.
        const bool there = info.exists() || info.isSymLink();
        const bool own = !ownBase.isEmpty() && (base == ownBase || SameFile(file, ownBase + ext));
        if (there && !own)
            replaced << file;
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

namespace {

// Puts together the files of a commit cut short from its record: every new file
// in place when all are there whole, else every old file back. True when it was
// finished. Raises when the record cannot be read or is not of targets, or a file
// cannot be moved; what was done stays, and so does the record.
bool FinishCommit(const QByteArray& recordName, const QStringList& targets)
{
    const std::optional<CommitRecord> record =
        DecodeCommitRecord(rt::ReadRegularFile(QFile::decodeName(recordName), kMaxCommitRecordBytes));
    if (!record)
        rt::Raise(rt::ErrPathFileAccess, QStringLiteral("El registro está dañado"));
    QList<QByteArray> own;
    for (const QString& target : targets) {
        try {
            own << CanonicalTarget(FinalTarget(QFile::encodeName(target)));
        } catch (const rt::RuntimeError&) {
        }
    }
    struct File {
        const CommitRecord::Entry& entry;
        QByteArray temporary;
        QByteArray kept;
        bool staged; // its new content still waits beside it
    };
    std::vector<File> files;
    for (const CommitRecord::Entry& e : record->entries) {
        if (!own.contains(e.target))
            rt::Raise(rt::ErrPathFileAccess, QStringLiteral("El registro es de otros archivos"));
        const QByteArray prefix = SiblingPrefix(e.target);
        struct stat info {};
        const QByteArray temporary = prefix + e.temporary;
        files.push_back({e, temporary, e.kept.isEmpty() ? QByteArray() : prefix + e.kept,
                         ::lstat(temporary.constData(), &info) == 0});
    }
    const bool whole = std::all_of(files.begin(), files.end(), [](const File& f) {
        return HoldsContent(f.staged ? f.temporary : f.entry.target, f.entry.size, f.entry.sha256);
    });
    if (whole) {
        for (const File& f : files)
            if (f.staged && ::rename(f.temporary.constData(), f.entry.target.constData()) != 0)
                RaiseForErrno(errno);
        for (const File& f : files)
            SyncFolderOf(f.entry.target);
        for (const File& f : files)
            if (!f.kept.isEmpty())
                ::unlink(f.kept.constData());
    } else {
        for (auto f = files.rbegin(); f != files.rend(); ++f) {
            if (f->staged)
                ::unlink(f->temporary.constData());
            const std::optional<FileId> kept = f->kept.isEmpty() ? std::nullopt : IdOf(f->kept);
            if (kept) {
                if (kept == IdOf(f->entry.target))
                    ::unlink(f->kept.constData()); // a second link of the file still in place
                else if (::rename(f->kept.constData(), f->entry.target.constData()) != 0)
                    RaiseForErrno(errno);
            } else if (f->entry.kept.isEmpty() && !f->staged
                       && HoldsContent(f->entry.target, f->entry.size, f->entry.sha256)) {
                ::unlink(f->entry.target.constData()); // there was no file before
            }
        }
        for (const File& f : files)
            SyncFolderOf(f.entry.target);
    }
    ::unlink(recordName.constData());
    SyncFolderOf(recordName);
    return whole;
}

// Finishes or undoes the commit whose record is beside the first of targets (the
// files of that set, as a save names them).
InterruptedCommit FinishInterruptedCommit(const QStringList& targets)
{
    InterruptedCommit result;
    if (targets.isEmpty())
        return result;
    QByteArray recordName;
    try {
        recordName = RecordNameOf(FinalTarget(QFile::encodeName(targets.front())));
    } catch (const rt::RuntimeError&) {
        return result;
    }
    struct stat info {};
    if (::lstat(recordName.constData(), &info) != 0)
        return result;
    result.record = QFile::decodeName(recordName);
    try {
        result.outcome = FinishCommit(recordName, targets) ? InterruptedCommit::Completed : InterruptedCommit::RolledBack;
    } catch (const rt::RuntimeError& e) {
        result.outcome = InterruptedCommit::Left;
        result.failure = e;
    }
    return result;
}

QStringList DocumentFiles(const QString& base)
{
    QStringList files;
    for (const QString& ext : kDocumentExtensions)
        files << base + ext;
    return files;
}

} // namespace

InterruptedCommit FinishInterruptedSave(const QString& base)
{
    return FinishInterruptedCommit(DocumentFiles(base));
}

void CheckDocumentFilesCanBeSaved(const QString& path)
{
    const QStringList files = DocumentFiles(cogenombre(path));
    for (const QString& file : files)
        rt::NamingFailures(file, [&] {
            struct stat existing {};
            CheckFinalTarget(FinalTarget(QFile::encodeName(file)), existing);
        });
    const QByteArray record = RecordNameOf(FinalTarget(QFile::encodeName(files.front())));
    struct stat info {};
    if (::lstat(record.constData(), &info) == 0)
        rt::NamingFailures(QFile::decodeName(record), [] { rt::Raise(rt::ErrPathFileAccess); });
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
