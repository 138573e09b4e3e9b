#include "document/document_files.h"

#include "document/commit_record.h"
#include "document/file_messages.h"
#include "document/preferences_file.h"
#include "document/table_file.h"
#include "platform/services.h"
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
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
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

// A file cannot be written in folder (as FolderOf gives it) because it is not
// there; the message names it, and the file dialogs make no folder.
[[noreturn]] void RaiseFolderNotThere(const QByteArray& folder)
{
    const QByteArray shown = folder.size() > 1 ? folder.chopped(1) : folder;
    rt::Raise(rt::ErrPathNotFound, platform::FolderNotThereText(QFile::decodeName(shown)));
}

// The folder of path, opened: what is then done relative to it stays in that
// folder, whatever its path leads to later.
rt::FileDescriptor OpenFolderOf(const QByteArray& path)
{
    rt::FileDescriptor dir(::open(FolderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            RaiseFolderNotThere(FolderOf(path));
        RaiseForErrno(errno);
    }
    return dir;
}

// A link at a file's name that leads to no file a save could write (a loop of
// links, or one that cannot be read).
[[noreturn]] void RaiseLinkToNoFile()
{
    rt::Raise(rt::ErrPathFileAccess, OddEntryThereText(QStringLiteral("un enlace simbólico que no lleva a ningún archivo")));
}

// The name of every hidden sibling of path, less its tag: the folder, a dot, as
// much of the file name as fits the folder's limit (never cutting a character in
// two) and ".~". The tag is a 32-bit number in base 36. dir: the folder, when it
// is open, so that the limit is the folder's whatever its path leads to by now.
QByteArray SiblingPrefix(const QByteArray& path, int dir = AT_FDCWD)
{
    const QByteArray folder = FolderOf(path);
    QByteArray file = path.mid(path.lastIndexOf('/') + 1);
    const long limit = dir == AT_FDCWD ? ::pathconf(folder.constData(), _PC_NAME_MAX) : ::fpathconf(dir, _PC_NAME_MAX);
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
// that stops. With raising false, a failure gives an empty name. dir: as for
// SiblingPrefix.
template <class Make>
QByteArray CreateSibling(const QByteArray& path, Make&& make, bool raising = true, int dir = AT_FDCWD)
{
    const QByteArray prefix = SiblingPrefix(path, dir);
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

QByteArray RecordNameOf(const QByteArray& first, int dir = AT_FDCWD)
{
    return SiblingPrefix(first, dir) + kRecordTag;
}

bool IsRecordName(const QByteArray& name)
{
    return name.startsWith('.') && name.endsWith(QByteArray(".~") + kRecordTag);
}

// The record named so in the folder open as dir (or a path, with AT_FDCWD); a link
// is not followed.
std::optional<CommitRecord> ReadCommitRecordIn(int dir, const QByteArray& name)
{
    const rt::FileDescriptor fd(::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return std::nullopt;
    try {
        return DecodeCommitRecord(rt::ReadOpenFile(fd.get(), kMaxCommitRecordBytes));
    } catch (const rt::RuntimeError&) {
        return std::nullopt;
    }
}

std::optional<CommitRecord> ReadCommitRecordAt(const QByteArray& path)
{
    return ReadCommitRecordIn(AT_FDCWD, path);
}

using FileId = std::pair<dev_t, ino_t>;

FileId IdOf(const struct stat& info)
{
    return FileId{info.st_dev, info.st_ino};
}

std::optional<FileId> IdOf(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return std::nullopt;
    return IdOf(info);
}

// The name of path within its folder.
QByteArray NameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The file a save to name writes: a symbolic link at the name is followed, read in
// the folder that holds it (folderOf(path) opens the folder of path and gives its
// descriptor), to the file it points to, which may not exist yet. A save and the
// recovery of a save cut short follow a document's names so, and only so. Raises 75,
// naming what is there, for a loop of links or a link that cannot be read.
template <class OpenFolder>
QByteArray FollowInFolders(QByteArray name, OpenFolder&& folderOf)
{
    int dir = folderOf(name);
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::fstatat(dir, NameOf(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(info.st_mode))
            return name;
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlinkat(dir, NameOf(name).constData(), link.data(), static_cast<size_t>(link.size()));
        if (hops == 40 || n <= 0 || n >= link.size())
            RaiseLinkToNoFile(); // a loop of links, or one unreadable
        link.truncate(n);
        if (!link.startsWith('/'))
            link.prepend(FolderOf(name));
        name = link;
        dir = folderOf(name);
    }
}

// The file a save to path writes, followed as above by the paths as they stand now
// (before the save opens its folders): what is asked before a save and what a
// recovery tells. A folder that cannot be opened ends the following there. seen,
// when given, gets every folder on the way that it does not hold yet, as found.
QByteArray FinalTarget(const QByteArray& path, SeenFolders* seen = nullptr)
{
    rt::FileDescriptor folder;
    return FollowInFolders(path, [&folder, seen](const QByteArray& name) {
        const QByteArray at = FolderOf(name);
        folder = rt::FileDescriptor(::open(at.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat info {};
        if (seen && std::none_of(seen->begin(), seen->end(), [&](const SeenFolder& s) { return s.path == at; }))
            seen->push_back({at, folder.get() >= 0 && ::fstat(folder.get(), &info) == 0
                                     ? std::optional<std::pair<dev_t, ino_t>>(IdOf(info))
                                     : std::nullopt});
        return folder.get();
    });
}

// The entry of path (its name) in the folder open as dir is the file id, not a link
// to it.
bool Bears(int dir, const QByteArray& path, const FileId& id)
{
    struct stat now {};
    return ::fstatat(dir, NameOf(path).constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && IdOf(now) == id;
}

// Renames the entry from over to, both paths of entries of the folder open as dir,
// and checks that what then bears to's name is the file id: anything else (another
// program swapped the entry from meanwhile) is taken away again, so no link or
// other file is left in the place. Every file a save or a recovery puts in a
// document's place goes through here. before(kind) is called before the rename and
// before the check. 0; the error of a rename that failed (nothing changed then); or
// kNotTheFile when the entry renamed was not the file, and is gone.
constexpr int kNotTheFile = -1;
template <class Before>
int RenameChecked(int dir, const QByteArray& from, const QByteArray& to, const FileId& id, Before&& before)
{
    before(EntryStep::Rename);
    if (::renameat(dir, NameOf(from).constData(), dir, NameOf(to).constData()) != 0)
        return errno;
    before(EntryStep::Check);
    if (!Bears(dir, to, id)) {
        ::unlinkat(dir, NameOf(to).constData(), 0);
        return kNotTheFile;
    }
    return 0;
}

int RenameChecked(int dir, const QByteArray& from, const QByteArray& to, const FileId& id)
{
    return RenameChecked(dir, from, to, id, [](EntryStep::Kind) {});
}

// What an entry that is no regular file is, as a message names it.
QString WhatIsThere(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("una tubería");
    if (S_ISDIR(mode))
        return QStringLiteral("una carpeta");
    if (S_ISLNK(mode))
        return QStringLiteral("un enlace simbólico");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("un dispositivo");
    if (S_ISSOCK(mode))
        return QStringLiteral("un socket");
    return QStringLiteral("algo que no es un archivo");
}

// The failure of a save that found at a file's name (path, in the folder open as
// dir) no longer the file it had checked there: it says what is there now.
[[noreturn]] void RaiseEntryChanged(int dir, const QByteArray& path)
{
    struct stat now {};
    if (::fstatat(dir, NameOf(path).constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        rt::Raise(rt::ErrPathFileAccess, TakenAwayText());
    rt::Raise(rt::ErrPathFileAccess,
              OddEntryLeftText(S_ISREG(now.st_mode) ? QStringLiteral("otro archivo") : WhatIsThere(now.st_mode)));
}

// The failure of a save whose folder, as folder (FolderOf) spells it, is no longer
// the one the save opened.
[[noreturn]] void RaiseFolderChanged(const QByteArray& folder)
{
    rt::Raise(rt::ErrPathFileAccess, FolderChangedText(QFile::decodeName(folder.size() > 1 ? folder.chopped(1) : folder)));
}

// Where the record of a save of the document whose preferences file is named so
// lies: beside it as named, or beside the file its link leads to.
QList<QByteArray> RecordsBeside(const QByteArray& named)
{
    QList<QByteArray> records{RecordNameOf(named)};
    try {
        const QByteArray followed = FinalTarget(named);
        if (followed != named)
            records << RecordNameOf(followed);
    } catch (const rt::RuntimeError&) {
    }
    return records;
}

std::function<std::vector<DocumentFileSet>()>& OpenDocumentsSource()
{
    static std::function<std::vector<DocumentFileSet>()> source;
    return source;
}

// The hidden files a record names, as paths.
QList<QByteArray> HiddenFilesOf(const CommitRecord& record)
{
    QList<QByteArray> hidden;
    for (const CommitRecord::Entry& e : record.entries)
        for (const QByteArray& tag : {e.temporary, e.kept})
            if (!tag.isEmpty())
                hidden << SiblingPrefix(e.target) + tag;
    return hidden;
}

// The failure of a save while the record of a save cut short is beside its files:
// the document cannot be saved under that name until it goes, and the message
// says so, naming the hidden files the record names that are there.
// dir: the folder of the record, when a save has it open.
[[noreturn]] void RaiseRecordLeft(const QByteArray& record, int dir = AT_FDCWD)
{
    QStringList hidden;
    if (const std::optional<CommitRecord> r = ReadCommitRecordIn(dir, dir == AT_FDCWD ? record : NameOf(record)))
        for (const QByteArray& file : HiddenFilesOf(*r))
            if (IdOf(file))
                hidden << QFile::decodeName(file);
    rt::Raise(rt::ErrPathFileAccess, RecordBlocksSaveText(QFile::decodeName(record), hidden));
}

// Removes what saves of path that were cut short (the program killed between
// writing and renaming) left beside it, in its folder open as dir: regular files
// named exactly as CreateSibling names its temporary and kept files, and nothing
// else. The files a commit record in the folder, or beside an open document,
// names stay for that commit to be finished; when such a record cannot be read,
// nothing is removed.
void RemoveLeftSiblings(int dir, const QByteArray& path)
{
    const QByteArray start = NameOf(SiblingPrefix(path, dir));
    QList<QByteArray> left;
    std::vector<std::optional<CommitRecord>> records;
    // A reading of the folder's own, so dir's offset stays as it is.
    if (const int own = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); own >= 0) {
        if (DIR* d = ::fdopendir(own)) {
            while (const dirent* entry = ::readdir(d)) {
                const QByteArray name(entry->d_name);
                if (IsRecordName(name))
                    records.push_back(ReadCommitRecordIn(dir, name));
                else if (name.startsWith(start) && IsSiblingTag(name.mid(start.size())))
                    left << name;
            }
            ::closedir(d);
        } else {
            ::close(own);
        }
    }
    if (left.isEmpty())
        return;
    // A document open from another folder may have its record there and its
    // hidden files here (its table file a link to this folder).
    if (OpenDocumentsSource())
        for (const DocumentFileSet& files : OpenDocumentsSource()())
            if (!files[0].isEmpty())
                for (const QByteArray& record : RecordsBeside(QFile::encodeName(files[0])))
                    if (IdOf(record))
                        records.push_back(ReadCommitRecordAt(record));
    // A hidden file a record names is spared as a file wherever its path leads, and
    // by its name in this folder whatever its path leads to by now.
    std::set<FileId> spared;
    std::set<QByteArray> sparedNames;
    for (const std::optional<CommitRecord>& record : records) {
        if (!record)
            return;
        for (const QByteArray& file : HiddenFilesOf(*record)) {
            sparedNames.insert(NameOf(file));
            if (const std::optional<FileId> id = IdOf(file))
                spared.insert(*id);
        }
    }
    for (const QByteArray& name : left) {
        struct stat info {};
        if (::fstatat(dir, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
            && !spared.count(IdOf(info)) && !sparedNames.count(name))
            ::unlinkat(dir, name.constData(), 0);
    }
}

// Makes the renames in the folder open as dir last (best effort: the contents
// already are).
void SyncFolder(int dir)
{
    ::fsync(dir);
}

// The path of folder (as FolderOf gives it) resolved, with its final "/"; nothing
// when it cannot be.
std::optional<QByteArray> CanonicalFolder(const QByteArray& folder)
{
    char* resolved = ::realpath(folder.constData(), nullptr);
    if (!resolved)
        return std::nullopt;
    QByteArray path(resolved);
    std::free(resolved);
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

// The path of the file, with its folder's path resolved: one spelling for one file,
// whichever way it was reached.
QByteArray CanonicalTarget(const QByteArray& file)
{
    const std::optional<QByteArray> folder = CanonicalFolder(FolderOf(file));
    if (!folder)
        RaiseForErrno(errno);
    return *folder + NameOf(file);
}

QByteArray Sha256Hex(const QByteArray& contents)
{
    return QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex();
}

// Reads the file open as fd from its start, never beyond limit bytes, handing each
// piece to take, which returns 0 to go on or the error that stops the reading. 0,
// or that error.
template <class Take>
int ReadPieces(int fd, qint64 limit, Take&& take)
{
    std::array<char, 64 * 1024> buffer;
    for (qint64 at = 0; at < limit;) {
        const auto want = static_cast<size_t>(std::min<qint64>(qint64(buffer.size()), limit - at));
        const ssize_t n = ::pread(fd, buffer.data(), want, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        if (const int error = take(buffer.data(), static_cast<size_t>(n)))
            return error;
        at += n;
    }
    return 0;
}

// The regular file open as fd holds, from its start, the content of that size and
// digest. Nothing is read from a file of another size, nor beyond size + 1 bytes
// of one that grows meanwhile.
bool HoldsContent(int fd, qint64 size, const QByteArray& sha256)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != size)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 read = 0;
    const int error = ReadPieces(fd, size + 1, [&](const char* piece, size_t n) {
        hash.addData(QByteArrayView(piece, static_cast<qsizetype>(n)));
        read += static_cast<qint64>(n);
        return 0;
    });
    return error == 0 && read == size && hash.result().toHex() == sha256;
}

// Raises 75 when a save cannot write the file name (existing: its status, when it is
// there) or cannot make files in its folder, saying which and why. A file or folder
// without any write permission was made read-only on purpose: the permission bits
// count even for a user whom the system would let write. dir: the folder, open;
// else AT_FDCWD, and name is reached by its path. advice: the refusal is the
// document's own save, which «Guardar como» can take elsewhere.
void CheckWritable(int dir, const QByteArray& name, const struct stat* existing, bool advice)
{
    const QByteArray folder = FolderOf(name);
    const QByteArray self = dir == AT_FDCWD ? folder : QByteArray(".");
    struct stat info {};
    if (::fstatat(dir, self.constData(), &info, 0) == 0) {
        const bool readOnly = (info.st_mode & 0222) == 0;
        if (readOnly || ::faccessat(dir, self.constData(), W_OK, 0) != 0) {
            const bool noDisk = !readOnly && errno == EROFS;
            rt::Raise(rt::ErrPathFileAccess,
                      NotWritableText(QFile::decodeName(folder.size() > 1 ? folder.chopped(1) : folder),
                                      readOnly || noDisk, advice));
        }
    }
    if (!existing)
        return;
    const QByteArray file = dir == AT_FDCWD ? name : NameOf(name);
    const bool readOnly = (existing->st_mode & 0222) == 0;
    if (readOnly || ::faccessat(dir, file.constData(), W_OK, 0) != 0)
        rt::Raise(rt::ErrPathFileAccess, NotWritableText(QString(), readOnly || errno == EROFS, advice));
}

// The file a save to a target writes, as FinalTarget gives it, checked before
// anything is written: 75 when it is there and is no regular file, or it or its
// folder cannot be written (CheckWritable, with advice), 76 when it is not there
// and neither is its folder. True when it is there (existing then holds its status).
bool CheckFinalTarget(const QByteArray& name, struct stat& existing, bool advice)
{
    if (::stat(name.constData(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode))
            rt::Raise(rt::ErrPathFileAccess, OddEntryThereText(WhatIsThere(existing.st_mode)));
        CheckWritable(AT_FDCWD, name, &existing, advice);
        return true;
    }
    struct stat folder {};
    const bool there = ::stat(FolderOf(name).constData(), &folder) == 0;
    if (!there && errno != ENOENT && errno != ENOTDIR)
        RaiseForErrno(errno);
    if (!there || !S_ISDIR(folder.st_mode))
        RaiseFolderNotThere(FolderOf(name));
    CheckWritable(AT_FDCWD, name, nullptr, advice);
    return false;
}

template <Watched W>
typename ScopedWatch<W>::Watcher& WatchOf()
{
    static typename ScopedWatch<W>::Watcher watch;
    return watch;
}

template <Watched W>
void Watch(typename WatchedStep<W>::Type step)
{
    if (WatchOf<W>())
        WatchOf<W>()(step);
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
            ::unlinkat(s.folder, NameOf(s.temporary).constData(), 0);
    }
    // The files they copy are still in place: the copies are not needed. Whatever
    // else bears a copy's name by now is not the set's to remove.
    if (!committed_)
        for (const Kept& k : kept_)
            if (Bears(k.folder, k.name, k.id))
                ::unlinkat(k.folder, k.name.constData(), 0);
}

bool AtomicFileSet::ChangedFolder::isBack() const
{
    struct stat now {};
    return ::stat(QFile::encodeName(path).constData(), &now) == 0 && IdOf(now) == opened;
}

bool AtomicFileSet::ChangedFolder::isOnTheWayOf(const std::vector<QString>& names) const
{
    const QByteArray spelt = QFile::encodeName(path);
    struct stat now {};
    const std::optional<FileId> leadsTo =
        ::stat(spelt.constData(), &now) == 0 ? std::optional<FileId>(IdOf(now)) : std::nullopt;
    const SeenFolders seen = SeeFolders(names);
    return std::any_of(seen.begin(), seen.end(), [&](const SeenFolder& folder) {
        return folder.path == spelt || (leadsTo && folder.id == leadsTo);
    });
}

void AtomicFileSet::fileCall()
{
    Watch<Watched::FileCall>(calls_++);
}

void AtomicFileSet::open(const std::vector<QString>& targets, const SeenFolders& seen)
{
    seen_.insert(seen_.end(), seen.begin(), seen.end());
    for (const QString& target : targets)
        rt::NamingFailures(target, [&] { finalTarget(target); });
}

void AtomicFileSet::raiseFolderChanged(const QByteArray& folder, const FileId& opened)
{
    changed_ = ChangedFolder{QFile::decodeName(folder), opened};
    RaiseFolderChanged(folder);
}

void AtomicFileSet::stage(const QString& target, const QByteArray& contents)
{
    rt::NamingFailures(target, [&] { stageNamed(target, contents); });
}

const AtomicFileSet::Folder& AtomicFileSet::folderOf(const QByteArray& path)
{
    const QByteArray folder = FolderOf(path);
    for (const Folder& f : folders_)
        if (f.path == folder) {
            checkFolders();
            return f;
        }
    Folder opened;
    opened.path = folder;
    fileCall();
    opened.fd = OpenFolderOf(path);
    struct stat info {};
    if (::fstat(opened.fd.get(), &info) != 0)
        RaiseForErrno(errno);
    opened.id = IdOf(info);
    // The checks before the save found this path leading to a folder: another
    // program that has put another one there since is not written for.
    for (const SeenFolder& s : seen_)
        if (s.path == folder && s.id && *s.id != opened.id)
            raiseFolderChanged(folder, *s.id);
    // Another spelling of a folder already open (through a link to it): the one
    // opened first serves.
    for (const Folder& f : folders_)
        if (f.id == opened.id) {
            checkFolders();
            return f;
        }
    // The record names the files by this path: it must lead to the folder opened.
    const std::optional<QByteArray> canonical = CanonicalFolder(folder);
    const std::optional<FileId> resolved = canonical ? IdOf(*canonical) : std::nullopt;
    if (!resolved || *resolved != opened.id)
        raiseFolderChanged(folder, opened.id);
    opened.canonical = *canonical;
    folders_.push_back(std::move(opened));
    checkFolders();
    return folders_.back();
}

void AtomicFileSet::checkFolders()
{
    fileCall();
    for (const Folder& f : folders_) {
        // Followed as the path of a file in it is, through any link.
        struct stat now {};
        if (::stat(f.path.constData(), &now) != 0 || IdOf(now) != f.id)
            raiseFolderChanged(f.path, f.id);
    }
}

std::pair<QByteArray, size_t> AtomicFileSet::finalTarget(const QString& target)
{
    for (const auto& [named, followed] : followed_)
        if (named == target) {
            checkFolders();
            return followed;
        }
    // A symbolic link at the name is followed, read in the folder opened, to the
    // file it points to (which may not exist yet), so the link itself stays.
    size_t folder = 0;
    const QByteArray name = FollowInFolders(QFile::encodeName(target), [&](const QByteArray& path) {
        const Folder& f = folderOf(path);
        folder = static_cast<size_t>(&f - folders_.data());
        return f.fd.get();
    });
    followed_.emplace_back(target, std::pair{name, folder});
    return {name, folder};
}

void AtomicFileSet::stageNamed(const QString& target, const QByteArray& contents)
{
    const auto [name, index] = finalTarget(target);
    const Folder& folder = folders_[index];
    const int dir = folder.fd.get();
    const QByteArray canonical = folder.canonical + NameOf(name);
    struct stat existing {};
    fileCall();
    const bool exists = ::fstatat(dir, NameOf(name).constData(), &existing, 0) == 0;
    if (!exists && errno != ENOENT)
        RaiseForErrno(errno);
    if (exists && !S_ISREG(existing.st_mode))
        rt::Raise(rt::ErrPathFileAccess, OddEntryThereText(WhatIsThere(existing.st_mode)));
    CheckWritable(dir, name, exists ? &existing : nullptr, false);

    int fd = -1;
    fileCall();
    const QByteArray temporary = CreateSibling(name, [&](const QByteArray& candidate) {
        fd = ::openat(dir, NameOf(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fd >= 0 ? 0 : errno;
    }, true, dir);
    Staged staged;
    staged.target = name;
    staged.shown = target;
    staged.folder = dir;
    staged.canonical = canonical;
    staged.temporary = temporary;
    staged.file = rt::FileDescriptor(fd);
    staged.size = contents.size();
    staged_.push_back(std::move(staged));

    // A replaced file keeps its permissions; a new one gets the usual ones.
    bool ok = !exists || ::fchmod(fd, existing.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, contents.constData(), static_cast<size_t>(contents.size()));
    ok = ok && ::fsync(fd) == 0;
    struct stat written {};
    ok = ok && ::fstat(fd, &written) == 0;
    if (!ok)
        RaiseForErrno(errno);
    staged_.back().written = IdOf(written);
    staged_.back().sha256 = Sha256Hex(contents);
    Watch<Watched::Stage>(static_cast<int>(staged_.size()));
}

void AtomicFileSet::commit()
{
    QString failing;
    try {
        commitNamed(failing);
    } catch (const rt::RuntimeError& e) {
        putBack();
        if (failing.isEmpty())
            throw;
        throw rt::NamingFile(e, failing);
    }
}

void AtomicFileSet::commitNamed(QString& failing)
{
    Watch<Watched::Commit>(0);
    failing = staged_.empty() ? QString() : staged_.front().shown;
    checkFolders();
    if (staged_.size() > 1) {
        // The hidden files of a commit cut short are the only copies of what they
        // hold: they wait for the next open of their document.
        const QByteArray record = RecordNameOf(staged_.front().target, staged_.front().folder);
        struct stat info {};
        if (::fstatat(staged_.front().folder, NameOf(record).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            failing.clear(); // the failure names it and says why
            RaiseRecordLeft(record, staged_.front().folder);
        }
    }
    keepTargets(failing);
    if (staged_.size() > 1) {
        failing = staged_.front().shown;
        writeRecord();
    }
    Watch<Watched::Commit>(1);
    int renamed = 0;
    for (Staged& s : staged_) {
        failing = s.shown;
        const int dir = s.folder;
        fileCall();
        if (s.keptByRename) {
            if (::renameat(dir, NameOf(s.target).constData(), dir, NameOf(s.kept).constData()) != 0)
                RaiseForErrno(errno);
            s.movedAside = true;
        }
        // Another program may have put something else under the temporary's name
        // since it was written: whatever that is goes again.
        const int placed = RenameChecked(dir, s.temporary, s.target, s.written);
        if (placed > 0)
            RaiseForErrno(placed);
        s.replaced = true;
        if (placed == kNotTheFile)
            rt::Raise(rt::ErrPathFileAccess, ReplacedBeforeItsPlaceText());
        Watch<Watched::Commit>(1 + ++renamed);
    }
    // The files went where the folders were opened: if a path leads elsewhere by
    // now, the document it names is not what was saved, and the old files go back.
    failing = staged_.front().shown;
    checkFolders();
    // The new files last before the old ones and the record go.
    for (const Folder& f : folders_)
        SyncFolder(f.fd.get());
    for (const Staged& s : staged_)
        if (!s.kept.isEmpty())
            ::unlinkat(s.folder, NameOf(s.kept).constData(), 0);
    if (!record_.isEmpty()) {
        const int dir = staged_.front().folder;
        ::unlinkat(dir, NameOf(record_).constData(), 0);
        SyncFolder(dir);
        record_.clear();
    }
    for (const Staged& s : staged_)
        RemoveLeftSiblings(s.folder, s.target);
    staged_.clear();
    committed_ = true;
}

// Keeps every target that is there under a hidden name, before anything visible
// changes.
void AtomicFileSet::keepTargets(QString& failing)
{
    for (Staged& s : staged_) {
        failing = s.shown;
        const int dir = s.folder;
        const QByteArray target = NameOf(s.target);
        fileCall();
        s.old = rt::FileDescriptor(::openat(dir, target.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (s.old.get() < 0) {
            if (errno == ENOENT)
                continue;
            RaiseForErrno(errno);
        }
        struct stat existing {};
        if (::fstat(s.old.get(), &existing) != 0)
            RaiseForErrno(errno);
        // Something put there after staging that cannot be kept aside and put back.
        if (!S_ISREG(existing.st_mode))
            rt::Raise(rt::ErrPathFileAccess, OddEntryLeftText(WhatIsThere(existing.st_mode)));
        s.keptId = IdOf(existing);
        int linkError = 0;
        fileCall();
        s.kept = CreateSibling(s.target, [&](const QByteArray& candidate) {
            if (::linkat(dir, target.constData(), dir, NameOf(candidate).constData(), 0) == 0)
                return 0;
            linkError = errno;
            return linkError == EEXIST ? EEXIST : linkError;
        }, false, dir);
        if (!s.kept.isEmpty()) {
            // The second link is of the file checked, or another program has put
            // something else at the target's name since: the failure says what.
            if (!Bears(dir, s.kept, s.keptId))
                RaiseEntryChanged(dir, s.target);
            continue;
        }
        if (linkError == EEXIST)
            RaiseForErrno(linkError);
        // No second link on this file system: the old file is moved aside when its
        // turn comes, under a name free now.
        s.kept = CreateSibling(s.target, [dir](const QByteArray& candidate) {
            struct stat taken {};
            return ::fstatat(dir, NameOf(candidate).constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0 ? EEXIST : 0;
        }, false, dir);
        if (s.kept.isEmpty())
            RaiseForErrno(linkError);
        s.keptByRename = true;
    }
}

// Writes the record of the commit beside its first target, whole or not at all.
void AtomicFileSet::writeRecord()
{
    fileCall();
    CommitRecord record;
    for (const Staged& s : staged_) {
        const qsizetype prefix = SiblingPrefix(s.target, s.folder).size();
        record.entries.push_back({s.canonical, s.temporary.mid(prefix),
                                  s.kept.isEmpty() ? QByteArray() : s.kept.mid(prefix), s.size, s.sha256});
    }
    const QByteArray bytes = EncodeCommitRecord(record);
    const QByteArray& first = staged_.front().target;
    const int dir = staged_.front().folder;
    int fd = -1;
    const QByteArray temporary = CreateSibling(first, [&](const QByteArray& candidate) {
        fd = ::openat(dir, NameOf(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fd >= 0 ? 0 : errno;
    }, true, dir);
    bool ok = WriteAll(fd, bytes.constData(), static_cast<size_t>(bytes.size())) && ::fsync(fd) == 0;
    int error = errno;
    ok = ::close(fd) == 0 && ok;
    const QByteArray name = RecordNameOf(first, dir);
    if (ok && ::renameat(dir, NameOf(temporary).constData(), dir, NameOf(name).constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlinkat(dir, NameOf(temporary).constData(), 0);
        RaiseForErrno(error);
    }
    record_ = name;
    SyncFolder(dir);
}

// Undoes a commit that failed part-way and removes every temporary file.
void AtomicFileSet::putBack()
{
    bool whole = true;
    for (auto s = staged_.rbegin(); s != staged_.rend(); ++s) {
        const int dir = s->folder;
        if (!s->replaced)
            ::unlinkat(dir, NameOf(s->temporary).constData(), 0);
        if (s->kept.isEmpty()) {
            if (s->replaced)
                ::unlinkat(dir, NameOf(s->target).constData(), 0); // there was no file before
        } else if (s->replaced || s->movedAside) {
            // Not the file kept: no one else's file takes the target's place.
            if (RenameChecked(dir, s->kept, s->target, s->keptId) != 0)
                whole = false;
        } else if (!s->keptByRename) {
            ::unlinkat(dir, NameOf(s->kept).constData(), 0); // a second link only: the target is untouched
        }
    }
    // An old file that could not be put back stays where the record names it.
    if (!record_.isEmpty() && whole) {
        const int dir = staged_.front().folder;
        ::unlinkat(dir, NameOf(record_).constData(), 0);
        SyncFolder(dir);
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

template <Watched W>
ScopedWatch<W>::ScopedWatch(Watcher watch)
    : previous_(std::exchange(WatchOf<W>(), std::move(watch)))
{
}

template <Watched W>
ScopedWatch<W>::~ScopedWatch()
{
    WatchOf<W>() = std::move(previous_);
}

template class ScopedWatch<Watched::Commit>;
template class ScopedWatch<Watched::Recovery>;
template class ScopedWatch<Watched::RecoveryEntry>;
template class ScopedWatch<Watched::Stage>;
template class ScopedWatch<Watched::Keep>;
template class ScopedWatch<Watched::FileCall>;

void SetOpenDocumentsSource(std::function<std::vector<DocumentFileSet>()> source)
{
    OpenDocumentsSource() = std::move(source);
}

SeenFolders SeeFolders(const std::vector<QString>& names)
{
    SeenFolders seen;
    for (const QString& name : names) {
        try {
            FinalTarget(QFile::encodeName(name), &seen);
        } catch (const rt::RuntimeError&) {
        }
    }
    return seen;
}

SeenFolders CheckDocumentFilesCanBeSaved(const DocumentFileSet& files)
{
    SeenFolders seen;
    for (const QString& file : files)
        rt::NamingFailures(file, [&] {
            struct stat existing {};
            CheckFinalTarget(FinalTarget(QFile::encodeName(file), &seen), existing, true);
        });
    // The record the open leaves is beside the preferences file as named, or
    // beside the file its link leads to.
    for (const QByteArray& record : RecordsBeside(QFile::encodeName(files[0])))
        if (IdOf(record))
            RaiseRecordLeft(record);
    return seen;
}

SeenFolders CheckDocumentFilesCanBeSaved(const QString& path)
{
    return CheckDocumentFilesCanBeSaved(DocumentFilesAsSpelt(path));
}

std::optional<rt::RuntimeError> SaveFailureOfOddEntry(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile() || !(info.exists() || info.isSymLink()))
        return std::nullopt;
    try {
        struct stat existing {};
        CheckFinalTarget(FinalTarget(QFile::encodeName(path)), existing, false);
    } catch (const rt::RuntimeError& e) {
        return e;
    }
    return std::nullopt;
}

namespace {

// Copies the file open as in, from its start and never beyond size bytes (what was
// checked of it), into the new file open as out, and flushes it to disk. 0, or the
// error that stopped it.
int CopyOpenFile(int in, qint64 size, int out)
{
    const int error = ReadPieces(in, size, [out](const char* piece, size_t n) {
        return WriteAll(out, piece, n) ? 0 : errno;
    });
    if (error != 0)
        return error;
    return ::fsync(out) == 0 ? 0 : errno;
}

// The file MakeFileOf made: a copy is held open, as the file it links to is by its
// caller, so that no other file can take its number.
struct MadeFile {
    FileId id{};
    rt::FileDescriptor copy;
};

// Makes name, in the folder open as dir, a new entry holding the file open as fd,
// of which size bytes were checked, never replacing an entry: a second link to that
// very file, whatever bears its old name by now, or, where none can be made, a copy
// of its first size bytes. 0 with made the new entry's file, EEXIST when the name
// is taken, or the error that stopped it (nothing is made then).
int MakeFileOf(int fd, qint64 size, int dir, const QByteArray& name, MadeFile& made)
{
    struct stat source {};
    if (::fstat(fd, &source) != 0)
        return errno;
    const QByteArray opened = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, opened.constData(), dir, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
        made.id = IdOf(source);
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    rt::FileDescriptor out(
        ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, source.st_mode & 0777));
    if (out.get() < 0)
        return errno;
    struct stat copy {};
    int error = CopyOpenFile(fd, size, out.get());
    if (error == 0 && ::fstat(out.get(), &copy) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(dir, name.constData(), 0);
        return error;
    }
    made.id = IdOf(copy);
    made.copy = std::move(out);
    return 0;
}

// The entry name, in the folder open as dir, is a regular file that is the file
// open as fd (of status source), or holds the same size bytes as it does.
bool HoldsTheSame(int dir, const QByteArray& name, int fd, const struct stat& source, qint64 size)
{
    struct stat info {};
    if (::fstatat(dir, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (IdOf(info) == IdOf(source))
        return true;
    if (info.st_size != size)
        return false;
    const rt::FileDescriptor other(::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (other.get() < 0 || ::fstat(other.get(), &opened) != 0 || IdOf(opened) != IdOf(info))
        return false;
    std::array<char, 64 * 1024> theirs;
    qint64 at = 0;
    const int error = ReadPieces(fd, size, [&](const char* piece, size_t n) {
        for (size_t done = 0; done < n;) {
            const ssize_t got = ::pread(other.get(), theirs.data(), std::min(n - done, theirs.size()), at);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0 || std::memcmp(piece + done, theirs.data(), static_cast<size_t>(got)) != 0)
                return EIO;
            done += static_cast<size_t>(got);
            at += got;
        }
        return 0;
    });
    return error == 0 && at == size;
}

// Keeps the regular file open as fd, of which size bytes were checked, under a new
// name beside path, in path's folder open as dir (see AtomicFileSet::keepBeside);
// its name, with made the file made. A file kept so already (that very file, or
// one of the same bytes) is not kept again: already is set, and its name given.
QString KeepOpenFileAs(int dir, int fd, qint64 size, const QString& path, const QString& mark, MadeFile& made,
                       bool& already)
{
    struct stat source {};
    if (::fstat(fd, &source) != 0)
        RaiseForErrno(errno);
    already = false;
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    QString stem = dot > slash ? path.left(dot) : path;
    const QString extension = dot > slash ? path.mid(dot) : QString();
    const long limit = ::fpathconf(dir, _PC_NAME_MAX);
    for (int n = 1; n <= 100; ++n) {
        const QString added = mark + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + extension;
        // A long name gives way at its end so that the new one fits the folder.
        while (stem.size() > slash + 1 &&
               QFile::encodeName(stem.mid(slash + 1) + added).size() > (limit > 0 ? limit : NAME_MAX))
            stem.chop(stem.size() > slash + 2 && stem.back().isLowSurrogate() ? 2 : 1);
        const QString kept = stem + added;
        const QByteArray name = NameOf(QFile::encodeName(kept));
        const int error = MakeFileOf(fd, size, dir, name, made);
        if (error == 0) {
            SyncFolder(dir);
            return kept;
        }
        if (error != EEXIST)
            RaiseForErrno(error);
        if (HoldsTheSame(dir, name, fd, source, size)) {
            already = true;
            return kept;
        }
    }
    rt::Raise(rt::ErrPathFileAccess);
}

QString KeepOpenFileBeside(int dir, int fd, qint64 size, const QString& path, const QString& mark)
{
    MadeFile made;
    bool already = false;
    return KeepOpenFileAs(dir, fd, size, path, mark, made, already);
}

} // namespace

QString AtomicFileSet::keepBeside(const QString& target, const QString& mark, bool* already)
{
    return rt::NamingFailures(target, [&] { return keepNamed(target, mark, already); });
}

QString AtomicFileSet::keepNamed(const QString& target, const QString& mark, bool* already)
{
    // The file a link at the name leads to is what is kept, read in the folder
    // opened; the copy goes beside the name, in the folder the save writes it in.
    const auto [file, folder] = finalTarget(target);
    const int from = folders_[folder].fd.get();
    // Never waiting on a pipe; a file that cannot be read is still there to link.
    fileCall();
    int fd = ::openat(from, NameOf(file).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(from, NameOf(file).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const rt::FileDescriptor opened(fd);
    struct stat info {};
    if (opened.get() < 0 || ::fstat(opened.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return QString();
    const int dir = folderOf(QFile::encodeName(target)).fd.get();
    MadeFile made;
    bool found = false;
    fileCall();
    const QString kept = KeepOpenFileAs(dir, opened.get(), info.st_size, target, mark, made, found);
    if (already)
        *already = found;
    const QByteArray name = NameOf(QFile::encodeName(kept));
    // What bears the copy's name must be the copy made; anything else is no one's
    // copy of this file, and not the set's to remove. One found kept already stays.
    if (!found) {
        if (!Bears(dir, name, made.id))
            rt::Raise(rt::ErrPathFileAccess, ReplacedBeforeItsPlaceText());
        kept_.push_back(Kept{dir, name, made.id, std::move(made.copy)});
    }
    Watch<Watched::Keep>(++keeps_);
    return kept;
}

namespace {

// The mark of a file a recovery keeps beside the document instead of removing it.
const QString kKeptByRecovery = QStringLiteral("-guardado-interrumpido");

// The most each of a document's files may hold, as its reader takes it.
constexpr std::array<qint64, 3> kReaderBounds = {kMaxPreferencesFileBytes, kMaxFieldFileBytes, kMaxTableFileBytes};

// What is at a name in a folder, as found: nothing, a regular file open for
// reading, or something else (odd). A link is never followed, a pipe never waited
// on, and what counts is what was opened, whatever bears the name afterwards.
struct FoundEntry {
    bool there = false;
    bool odd = false;
    rt::FileDescriptor fd;
    struct stat info {};
    FileId id() const { return IdOf(info); }
};

// path: of an entry of the folder open as dir.
FoundEntry Find(int dir, const QByteArray& path)
{
    FoundEntry found;
    const QByteArray name = NameOf(path);
    // Only what is a regular file is opened at all: a device is never touched.
    if (::fstatat(dir, name.constData(), &found.info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            RaiseForErrno(errno);
        return found;
    }
    found.there = true;
    found.odd = !S_ISREG(found.info.st_mode);
    if (found.odd)
        return found;
    Watch<Watched::RecoveryEntry>(EntryStep{EntryStep::Open, QFile::decodeName(path)});
    found.fd = rt::FileDescriptor(::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (found.fd.get() < 0) {
        // Changed since: gone, or a link (ELOOP) or something no file (ENXIO).
        if (errno == ENOENT)
            return FoundEntry();
        if (errno != ELOOP && errno != ENXIO)
            RaiseForErrno(errno);
        found.odd = true;
        return found;
    }
    if (::fstat(found.fd.get(), &found.info) != 0)
        RaiseForErrno(errno);
    found.odd = !S_ISREG(found.info.st_mode);
    return found;
}

// Puts the file open as fd, of which size bytes were checked, at target (a path in
// the folder open as dir), replacing what is there, through no name that anyone
// may have changed since the file was checked: a new hidden sibling of target made
// of that file is renamed over target, and what then bears target's name must be
// that file; else it is removed and 75 raised, so no link is ever left in the
// document's place.
void PutInPlace(int dir, const QByteArray& target, int fd, qint64 size)
{
    MadeFile made;
    const QByteArray fresh = CreateSibling(target, [&](const QByteArray& candidate) {
        return MakeFileOf(fd, size, dir, NameOf(candidate), made);
    });
    const int placed = RenameChecked(dir, fresh, target, made.id, [&](EntryStep::Kind kind) {
        Watch<Watched::RecoveryEntry>(EntryStep{kind, QFile::decodeName(kind == EntryStep::Rename ? fresh : target)});
    });
    if (placed == kNotTheFile)
        rt::Raise(rt::ErrPathFileAccess);
    if (placed != 0) {
        ::unlinkat(dir, NameOf(fresh).constData(), 0);
        RaiseForErrno(placed);
    }
}

// One of the document's files as the record gives it, and what is there now.
struct RecordedFile {
    const CommitRecord::Entry* entry = nullptr;
    qint64 bound = 0;     // the most its reader takes
    QString named;        // the document's file, as the document names it
    QString file;         // the file the name leads to, as a message names it
    int dir = -1;         // the folder open that holds it and its hidden siblings
    QByteArray temporary; // the hidden sibling with the new content
    QByteArray kept;      // the hidden sibling with the old one; empty: there was none
    FoundEntry inPlace, fresh, old;
    bool freshWhole = false; // the new content waits whole in temporary
    bool renewed = false;    // the file in place holds the new content
    // The old file, kept, is still the file in place.
    bool keptIsTarget() const { return old.there && inPlace.there && old.id() == inPlace.id(); }
};

class Recovery {
public:
    Recovery(const DocumentFileSet& files, InterruptedCommit& result) : files_(files), result_(result) {}

    // Finds the record beside the preferences file and acts on it when it may.
    void run();

private:
    // A folder the recovery acts in, opened once.
    struct Folder {
        QByteArray canonical; // its path resolved, with its final "/"
        rt::FileDescriptor fd;
        FileId id{};
    };
    // One of the document's names followed as a save follows it: the file it leads
    // to, that file's path with its folder resolved (as a record names it), and
    // that folder, open.
    struct Followed {
        QByteArray file;
        QByteArray canonical;
        int dir = -1;
    };
    // The folder of path, opened as a save opens it, once; raises 75 when path's
    // resolved folder is not the folder opened (another program moved it).
    size_t folderOf(const QByteArray& path);
    // Nothing when the name cannot be followed (a folder not there, a loop of links).
    std::optional<Followed> follow(const QString& named);
    // Left alone for why, naming odd; nothing was done.
    void distrust(InterruptedCommit::Distrust why, const QByteArray& odd);
    // The record's entries as the document's files, found and checked, none read;
    // false once distrusted.
    bool take();
    // Reads what the files hold; false once distrusted. whole: every new file is
    // there whole.
    bool weigh(bool& whole);
    void complete();
    void rollBack();
    // Before each change to the folder.
    void step() { Watch<Watched::Recovery>(steps_++); }
    // Keeps the file in place of f, as checked, beside the document before it goes.
    void keepAside(const RecordedFile& f);
    // Every file is in place for good: the record goes, then the hidden files.
    void finish(InterruptedCommit::Outcome outcome);
    // For a record left: which of the document's files hold the new content.
    void tellMix();

    const DocumentFileSet& files_;
    InterruptedCommit& result_;
    std::vector<Folder> folders_; // declared before what is opened in them
    std::array<std::optional<Followed>, 3> followed_;
    int recordDir_ = -1;
    QByteArray recordName_;
    std::optional<CommitRecord> record_;
    std::vector<RecordedFile> recorded_;
    int steps_ = 0;
};

void Recovery::distrust(InterruptedCommit::Distrust why, const QByteArray& odd)
{
    result_.outcome = InterruptedCommit::Left;
    result_.distrust = why;
    result_.odd = QFile::decodeName(odd);
}

size_t Recovery::folderOf(const QByteArray& path)
{
    Folder opened;
    opened.fd = OpenFolderOf(path);
    struct stat info {};
    if (::fstat(opened.fd.get(), &info) != 0)
        RaiseForErrno(errno);
    opened.id = IdOf(info);
    for (size_t k = 0; k < folders_.size(); ++k)
        if (folders_[k].id == opened.id)
            return k;
    const std::optional<QByteArray> canonical = CanonicalFolder(FolderOf(path));
    if (!canonical || IdOf(*canonical) != opened.id)
        RaiseFolderChanged(FolderOf(path));
    opened.canonical = *canonical;
    folders_.push_back(std::move(opened));
    return folders_.size() - 1;
}

std::optional<Recovery::Followed> Recovery::follow(const QString& named)
{
    try {
        size_t last = 0;
        Followed followed;
        followed.file = FollowInFolders(QFile::encodeName(named), [&](const QByteArray& path) {
            last = folderOf(path);
            return folders_[last].fd.get();
        });
        followed.canonical = folders_[last].canonical + NameOf(followed.file);
        followed.dir = folders_[last].fd.get();
        return followed;
    } catch (const rt::RuntimeError&) {
        return std::nullopt;
    }
}

void Recovery::run()
{
    // Each name is followed as the save followed it, through a link the user keeps
    // at it, and everything is then done relative to the folders opened so.
    for (size_t k = 0; k < files_.size(); ++k)
        followed_[k] = follow(files_[k]);
    // The record lies where a save puts it, beside the file the preferences file's
    // name leads to. One beside that name itself, when it is a link, is no save's of
    // these files: it is read all the same, and its entries then match none of them.
    const QByteArray named = QFile::encodeName(files_[0]);
    std::vector<std::pair<int, QByteArray>> places;
    if (followed_[0])
        places.emplace_back(followed_[0]->dir, RecordNameOf(followed_[0]->file));
    if (!followed_[0] || followed_[0]->file != named) {
        try {
            places.emplace_back(folders_[folderOf(named)].fd.get(), RecordNameOf(named));
        } catch (const rt::RuntimeError&) {
        }
    }
    for (const auto& [dir, name] : places) {
        struct stat info {};
        if (::fstatat(dir, NameOf(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            recordDir_ = dir;
            recordName_ = name;
            break;
        }
    }
    if (recordDir_ < 0)
        return;
    result_.record = QFile::decodeName(recordName_);
    try {
        const FoundEntry record = Find(recordDir_, recordName_);
        if (record.odd)
            return distrust(InterruptedCommit::OddFile, recordName_);
        if (record.info.st_size > kMaxCommitRecordBytes)
            return distrust(InterruptedCommit::TooLarge, recordName_);
        try {
            record_ = DecodeCommitRecord(rt::ReadOpenFile(record.fd.get(), kMaxCommitRecordBytes));
        } catch (const rt::RuntimeError& e) {
            if (e.number() != rt::ErrOutOfMemory)
                throw;
            return distrust(InterruptedCommit::TooLarge, recordName_); // it grew meanwhile
        }
        if (!record_)
            return distrust(InterruptedCommit::Damaged, recordName_);
        bool whole = false;
        if (take() && weigh(whole)) {
            if (whole)
                complete();
            else
                rollBack();
        }
    } catch (const rt::RuntimeError& e) {
        result_.outcome = InterruptedCommit::Left;
        result_.failure = e;
    }
    if (result_.outcome == InterruptedCommit::Left)
        tellMix();
}

bool Recovery::take()
{
    for (const CommitRecord::Entry& e : record_->entries) {
        // Only a file that one of the document's names leads to counts, and its
        // hidden siblings are sought in the folder that holds it.
        const auto k = static_cast<size_t>(
            std::find_if(followed_.begin(), followed_.end(),
                         [&](const std::optional<Followed>& f) { return f && f->canonical == e.target; })
            - followed_.begin());
        if (k == followed_.size()) {
            distrust(InterruptedCommit::OtherFiles, e.target);
            return false;
        }
        RecordedFile f;
        f.entry = &e;
        f.bound = kReaderBounds[k];
        f.named = files_[k];
        f.file = followed_[k]->file == QFile::encodeName(f.named) ? f.named : QFile::decodeName(e.target);
        f.dir = followed_[k]->dir;
        if (e.size > f.bound) {
            distrust(InterruptedCommit::SizeBeyondBound, QFile::encodeName(f.named));
            return false;
        }
        const QByteArray prefix = SiblingPrefix(e.target);
        f.temporary = prefix + e.temporary;
        if (!e.kept.isEmpty())
            f.kept = prefix + e.kept;
        // A link found in the place of the file followed, or of a hidden file, was
        // put there since: it is no file the save wrote.
        for (const auto& [found, path] : {std::pair{&f.inPlace, &e.target}, {&f.fresh, &f.temporary}, {&f.old, &f.kept}}) {
            if (path->isEmpty())
                continue;
            *found = Find(f.dir, *path);
            if (found->odd) {
                distrust(InterruptedCommit::OddFile, *path);
                return false;
            }
            if (found->there && found->info.st_size > f.bound) {
                distrust(InterruptedCommit::FileBeyondBound, *path);
                return false;
            }
        }
        recorded_.push_back(std::move(f));
    }
    return true;
}

bool Recovery::weigh(bool& whole)
{
    for (RecordedFile& f : recorded_) {
        f.freshWhole = f.fresh.there && HoldsContent(f.fresh.fd.get(), f.entry->size, f.entry->sha256);
        f.renewed = f.inPlace.there && HoldsContent(f.inPlace.fd.get(), f.entry->size, f.entry->sha256);
    }
    // A new file that is not whole is what makes a rollback; it stays until the
    // record goes, so it also shows a rollback cut short, whose files put back have
    // neither their new content beside them nor in place.
    const bool undoing = std::any_of(recorded_.begin(), recorded_.end(),
                                     [](const RecordedFile& f) { return f.fresh.there && !f.freshWhole; });
    for (const RecordedFile& f : recorded_) {
        // Else the new content waits beside its file or is in its place, as long as
        // the commit is cut short: a record that says otherwise is not of these files.
        if (!undoing && !f.fresh.there && !f.renewed) {
            distrust(InterruptedCommit::Missing, f.temporary);
            return false;
        }
    }
    whole = std::all_of(recorded_.begin(), recorded_.end(),
                        [](const RecordedFile& f) { return f.freshWhole || f.renewed; });
    return true;
}

void Recovery::keepAside(const RecordedFile& f)
{
    step();
    const QString as = rt::NamingFailures(f.file, [&] {
        return KeepOpenFileBeside(f.dir, f.inPlace.fd.get(), f.inPlace.info.st_size, f.file, kKeptByRecovery);
    });
    result_.keptBeside.emplace_back(f.file, as);
}

void Recovery::complete()
{
    for (const RecordedFile& f : recorded_) {
        if (f.renewed)
            continue;
        // What is in place goes unless it is the old file, kept.
        if (f.inPlace.there && !f.keptIsTarget())
            keepAside(f);
        step();
        PutInPlace(f.dir, f.entry->target, f.fresh.fd.get(), f.fresh.info.st_size);
    }
    finish(InterruptedCommit::Completed);
}

void Recovery::rollBack()
{
    // A new file in place whose old one is not there to go back would leave the
    // document a mix, while the record said otherwise.
    for (const RecordedFile& f : recorded_)
        if (f.renewed && !f.kept.isEmpty() && !f.old.there)
            return distrust(InterruptedCommit::Missing, f.kept);
    // The kept files stay until the record goes: a rollback cut short finds them
    // again, and the files it put back are their second links.
    for (auto f = recorded_.rbegin(); f != recorded_.rend(); ++f) {
        if (f->old.there && !f->keptIsTarget()) {
            if (f->inPlace.there && !f->renewed)
                keepAside(*f);
            step();
            PutInPlace(f->dir, f->entry->target, f->old.fd.get(), f->old.info.st_size);
        } else if (f->kept.isEmpty() && f->renewed) {
            // There was no file before: the new one is kept beside, never removed.
            keepAside(*f);
            result_.setAside << f->file;
            step();
            if (!Bears(f->dir, f->entry->target, f->inPlace.id()))
                rt::Raise(rt::ErrPathFileAccess); // no longer the file kept beside
            if (::unlinkat(f->dir, NameOf(f->entry->target).constData(), 0) != 0)
                RaiseForErrno(errno);
        }
    }
    finish(InterruptedCommit::RolledBack);
}

void Recovery::finish(InterruptedCommit::Outcome outcome)
{
    // The files in place last before the record goes, and the hidden files go
    // after it: a finish cut short leaves the record as it was, or leftovers that
    // the next save removes.
    for (const Folder& folder : folders_)
        SyncFolder(folder.fd.get());
    step();
    if (::unlinkat(recordDir_, NameOf(recordName_).constData(), 0) != 0 && errno != ENOENT)
        RaiseForErrno(errno);
    SyncFolder(recordDir_);
    result_.outcome = outcome;
    for (const RecordedFile& f : recorded_)
        for (const QByteArray& hidden : {f.temporary, f.kept})
            if (!hidden.isEmpty())
                ::unlinkat(f.dir, NameOf(hidden).constData(), 0);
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
                // Read through its link, never waiting on a pipe; a size its reader
                // refuses is never read.
                if (e.size > kReaderBounds[k])
                    break;
                const rt::FileDescriptor fd(::open(named.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
                (fd.get() >= 0 && HoldsContent(fd.get(), e.size, e.sha256) ? result_.renewed : result_.previous)
                    << files_[k];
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
    AtomicFileSet set;
    SaveDocumentFiles(set, files, contents);
}

void SaveDocumentFiles(AtomicFileSet& set, const DocumentFileSet& files, const DocumentFilesContents& contents)
{
    // Every content is built before anything else changes: a record that cannot
    // be encoded stops the save with every file as it was.
    const QByteArray preferences = EncodePreferences(contents.pref);
    const QByteArray fields = EncodeFieldFile(contents.fields, contents.cambios);
    const QByteArray table = EncodeTableFile(contents.tabla, contents.imagenes, contents.IMGS);
    // Every folder of the three, through the links at their names, before any file.
    set.open(std::vector<QString>(files.begin(), files.end()));
    set.stage(files[0], preferences);
    set.stage(files[1], fields);
    set.stage(files[2], table);
    set.commit();
}

void SaveDocumentFiles(const QString& path, const DocumentFilesContents& contents)
{
    SaveDocumentFiles(DocumentFilesAsSpelt(path), contents);
}
