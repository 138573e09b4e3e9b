#pragma once
// A document's three sibling files (".dv0" preferences, ".mv0" fields, ".tv0"
// table and pictures) and the safe writing every file of the program goes through.

#include "document/field_record_file.h"
#include "document/records.h"
#include "runtime/errors.h"
#include "runtime/regular_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <sys/types.h>

// The base name of a document's files: the path less its own extension (".dv0",
// ".mv0" or ".tv0", in any case) when it ends in one, else the whole path. Other
// dots stay: "sorteo.2026.dv0" and "sorteo.2026" are both "sorteo.2026", and a
// folder's "." never cuts the path.
QString cogenombre(const QString& nom);

// A document's three files, in the order preferences (".dv0"), fields (".mv0"),
// table (".tv0").
using DocumentFileSet = std::array<QString, 3>;

// The three files of the document of path, as they are spelt on disk: the file
// named by path keeps its spelling; each other one is the file there whose
// extension differs from its own only in case (spelt as path spells its extension
// first, then in lower case, then any other way); one that is not there is spelt
// as path spells its extension (lower case when path gives none). So "doc.DV0"
// finds "doc.MV0" beside it, and a folder holding both "doc.dv0" and "doc.DV0"
// gives the set of the one named.
DocumentFileSet DocumentFilesAsSpelt(const QString& path);

// Both paths name one existing file (through links, hard links and other
// spellings too: the same device and inode).
bool SameFile(const QString& a, const QString& b);
// The two sets are one document's files: the same base name, or one of their
// three files is one file.
bool SameDocumentFiles(const DocumentFileSet& a, const DocumentFileSet& b);
// Of the files a save would write, those that are there and are not the document's
// own ones (own: its files, empty texts when it has none).
QStringList FilesASaveWouldReplace(const DocumentFileSet& files, const DocumentFileSet& own);

// A folder a save will write in or pass through, as the checks before the save
// found it: its path as the save spells it (each of the document's names followed
// through its links, with its final "/") and the folder that path led to then
// (nothing when it could not be opened).
struct SeenFolder {
    QByteArray path;
    std::optional<std::pair<dev_t, ino_t>> id;
};
using SeenFolders = std::vector<SeenFolder>;
// The folders a save to names writes in or passes through, as they are now. Raises
// nothing: a name that cannot be followed ends where it stops.
SeenFolders SeeFolders(const std::vector<QString>& names);

// Files written through temporary siblings, so a failed save never leaves a
// truncated file.
//
// stage() writes a content in full beside its target and flushes it to disk. A
// target that is a symbolic link is followed: the file it points to is written
// and the link stays. commit() then puts every staged file in place, in the order
// staged: every existing target is first kept under a hidden sibling name (a
// second link to it, so the target never goes missing), then a set of more than
// one file writes the record of its commit beside its first target, then each new
// file is renamed over its target. Once all are in place the kept files and the
// record are removed.
//
// Another program may change a folder meanwhile. Every folder the set writes in is
// opened once for the whole set (a document's three files: one folder, one
// descriptor; a link into another folder: that folder, also once), by open() for
// all its targets before its first file is written, or else when the first target
// in it is kept or staged; each is held to what the checks before the save saw its
// path lead to. Every file of the set is made, renamed, checked and removed
// relative to it, whatever its path leads to later. Where a folder's path
// no longer leads to the folder opened (it, or a folder above it, was moved and
// something else put in its place), the set fails (75, naming the folder): before
// anything is put in place, or, found once every file is, by putting every target
// back. So the files of a set never end apart, and nothing outside the folders it
// opened changes. What bears a target's name once a file is renamed there must be
// the file the set wrote (or, putting a target back, the file kept): anything else
// is taken away again, so no link or other file is ever left in a target's place,
// and the commit fails (75).
//
// What holds when stage() or commit() raises: every target has the content it had
// before (a target that did not exist does not), and no temporary or kept file
// remains. The one exception is a failure to put a kept file back (the disk failing
// during the recovery): its old content then stays beside its target under the kept
// name, and the record stays with it, never lost. If the program dies during
// commit(), the targets already replaced hold the new contents, the rest the old
// ones; the record names every hidden file, and FinishInterruptedSave puts a
// document's together again. What a set cut short before its record was written leaves (its
// hidden ".<name>.~<tag>" siblings) is removed by the next commit to the same
// target that succeeds; the hidden files a record in the folder, or beside an open
// document (SetOpenDocumentsSource), names are spared.
// While a record is left beside its first target, a set of more than one file to
// that target refuses to commit (75, naming the record).
// Every name used stays within the folder's limit on name length.
class AtomicFileSet {
public:
    AtomicFileSet() = default;
    AtomicFileSet(const AtomicFileSet&) = delete;
    AtomicFileSet& operator=(const AtomicFileSet&) = delete;
    ~AtomicFileSet();

    // Opens every folder a save to targets writes in, each target followed through
    // its links as stage() follows it, before anything is written: a folder whose
    // path leads elsewhere than seen says it did when the checks before the save
    // looked (another program moved it meanwhile) raises 75, naming it, as a folder
    // changed during the save does. Call it before the first keepBeside() or
    // stage(); the targets are then written where they were followed to here.
    // Raises as stage(), naming the target.
    void open(const std::vector<QString>& targets, const SeenFolders& seen = {});
    // Raises 76 when the folder does not exist (naming it), 61 when the disk is
    // full and 75 for any other failure (a folder that cannot be written, a target
    // that is a folder or not a regular file, a target without write permission);
    // the description names the target as given.
    void stage(const QString& target, const QByteArray& contents);
    // Puts every staged file in place, or none (above). Raises as stage().
    void commit();
    // Keeps the file at target, as it now is, under a new name beside target: the
    // name with mark (then "-2", "-3"...) before its extension, never an existing
    // file's name. A link is followed, read in the folder opened, and the file it
    // points to is kept. The copy is made in the folder the set opens for target,
    // once the folders are checked as before a stage, and checked there; unless the
    // set is then committed, it is removed from that folder again when the set ends.
    // A file already kept so (that very file, or one of the same bytes: a save cut
    // short after keeping it) is not kept twice: that copy's name is given, already
    // is set, and the copy stays whatever becomes of the set.
    // Returns its name, or an empty text when there is no regular file at target.
    // Raises as stage(), naming target.
    QString keepBeside(const QString& target, const QString& mark, bool* already = nullptr);

    using FileId = std::pair<dev_t, ino_t>;
    // A folder whose path a set found leading elsewhere than to the folder it had
    // opened there.
    struct ChangedFolder {
        QString path; // as the targets spell it
        FileId opened{};
        // The path leads to the folder opened again.
        bool isBack() const;
        // A save to one of names would write in it or pass through it: each name
        // followed through its links as a save follows it, a folder on the way
        // spelt as path, or the folder path leads to now.
        bool isOnTheWayOf(const std::vector<QString>& names) const;
    };
    // The folder this set found changed, once it raised for it.
    const std::optional<ChangedFolder>& changedFolder() const { return changed_; }

private:
    // A folder the set writes in, opened once.
    struct Folder {
        QByteArray path;      // as the targets in it spell it, with its final "/"
        QByteArray canonical; // resolved when opened, with its final "/"
        rt::FileDescriptor fd;
        FileId id{};
    };
    struct Staged {
        QByteArray target; // the file written: a link's final target
        QString shown;     // the target as given, which a failure names
        int folder = -1;   // the target's, one of folders_
        QByteArray canonical; // target, its folder resolved when opened
        QByteArray temporary;
        // The temporary file as written, held open while the set lives so that no
        // other file can take its number.
        rt::FileDescriptor file;
        FileId written{};
        qint64 size = 0;
        QByteArray sha256; // of the new content, for the record
        QByteArray kept;    // the previous file, while the set is committed
        rt::FileDescriptor old; // that file, held open as file is
        FileId keptId{};
        bool keptByRename = false; // the file system could not give it a second link
        bool movedAside = false;   // kept by rename, and renamed
        bool replaced = false;
    };
    // A copy keepBeside made, removed again unless the set is committed.
    struct Kept {
        int folder = -1; // one of folders_
        QByteArray name; // in it
        FileId id{};
        rt::FileDescriptor copy; // a copy rather than a second link, held open as staged files are
    };
    void stageNamed(const QString& target, const QByteArray& contents);
    QString keepNamed(const QString& target, const QString& mark, bool* already);
    // The file a save to target writes, and the folder it is in (one of folders_):
    // a symbolic link at the name is followed, read in the folder opened, to the
    // file it points to (which may not exist yet); once, the first time.
    std::pair<QByteArray, size_t> finalTarget(const QString& target);
    // Before each call on a folder or a file in it, for the watch.
    void fileCall();
    // The folder of path, opened once for the set; raises 75 when path's folder is
    // no longer the one opened.
    const Folder& folderOf(const QByteArray& path);
    // Raises 75, naming the folder, when a folder's path leads elsewhere now.
    void checkFolders();
    [[noreturn]] void raiseFolderChanged(const QByteArray& folder, const FileId& opened);
    // failing: the file being put in place, for the failure to name.
    void commitNamed(QString& failing);
    void keepTargets(QString& failing);
    void writeRecord();
    void putBack();
    std::vector<Folder> folders_; // declared first, so closed last
    SeenFolders seen_;
    // Each target as finalTarget followed it: (target, (file written, folder)).
    std::vector<std::pair<QString, std::pair<QByteArray, size_t>>> followed_;
    int calls_ = 0;
    int keeps_ = 0; // files kept beside, copied now or found kept already
    std::vector<Staged> staged_;
    std::vector<Kept> kept_;
    bool committed_ = false;
    std::optional<ChangedFolder> changed_;
    QByteArray record_; // once written
};

// Test seams: while one lives, the code it watches calls watch as it goes, with
// the steps done. A commit: 0 once every file is written, 1 once its record is
// written (a set of one file writes none), 1 + k once k files are in place. The
// recovery of a commit cut short (FinishInterruptedSave): 0, 1, ... before each
// change it makes to the document's folder, once it has checked what it acts on.
// The entries that recovery acts on (an EntryStep): before it opens an entry it
// found to be a regular file, before it renames the hidden file it made into a
// document's place, and before it checks what then bears the document's name. A
// set's staging (Stage): k once k files are written beside their targets.
// A set's copies (Keep): k once k files are kept beside their targets.
// A set's calls (FileCall): k before each call on a folder or a file in it, from
// the opening of its first folder to its last check that its folders are the
// ones it opened (once that is passed, what it does is done through the folders
// it holds), with k the calls before.
enum class Watched { Commit, Recovery, RecoveryEntry, Stage, Keep, FileCall };
struct EntryStep {
    enum Kind { Open, Rename, Check };
    Kind kind;
    QString path; // the entry's
};
template <Watched W>
struct WatchedStep {
    using Type = int;
};
template <>
struct WatchedStep<Watched::RecoveryEntry> {
    using Type = const EntryStep&;
};
template <Watched W>
class ScopedWatch {
public:
    using Watcher = std::function<void(typename WatchedStep<W>::Type step)>;
    explicit ScopedWatch(Watcher watch);
    ~ScopedWatch();
    ScopedWatch(const ScopedWatch&) = delete;
    ScopedWatch& operator=(const ScopedWatch&) = delete;

private:
    Watcher previous_;
};
using ScopedCommitWatch = ScopedWatch<Watched::Commit>;
using ScopedRecoveryWatch = ScopedWatch<Watched::Recovery>;
using ScopedRecoveryEntryWatch = ScopedWatch<Watched::RecoveryEntry>;
using ScopedStageWatch = ScopedWatch<Watched::Stage>;
using ScopedKeepWatch = ScopedWatch<Watched::Keep>;
using ScopedFileCallWatch = ScopedWatch<Watched::FileCall>;

// The documents open now, as the window layer knows them (the files of each):
// every save's clean-up spares the hidden files that a commit record beside any of
// them names, whatever folder the save writes in (a table file that is a link into
// another folder). Without a source, only the records in that folder are heeded.
void SetOpenDocumentsSource(std::function<std::vector<DocumentFileSet>()> source);

// What became of a commit cut short whose record is beside the first of targets.
struct InterruptedCommit {
    enum Outcome {
        None,       // no record there
        Completed,  // every new file was there whole: all are in place now
        RolledBack, // some new file was missing or not whole: the old files are back
        Left,       // nothing more could be done: the record and its files stay
    };
    // Why a record was left alone before anything was done (Left without a failure).
    enum Distrust {
        Trusted,
        TooLarge,   // larger than any record a save writes
        Damaged,    // not a record as a save writes one
        OtherFiles, // it names a file (odd) that none of the document's names leads to
        OddFile,    // the record or a file it names (odd) is no regular file
        Missing,    // a hidden file it names (odd) is not there, so it cannot be acted on
        SizeBeyondBound, // it gives the document's file odd a new size its reader refuses
        FileBeyondBound, // a file it names (odd) is larger than that file's reader takes
    };
    Outcome outcome = None;
    Distrust distrust = Trusted;
    QString record;
    QString odd;
    // Left once something had been tried: what failed.
    std::optional<rt::RuntimeError> failure;
    // A file in the way that no kept copy could put back is kept beside the
    // document instead: (file, the name it is kept under).
    std::vector<std::pair<QString, QString>> keptBeside;
    // Of those, the files a rollback took away, since the save had made them: the
    // document opens without them.
    QStringList setAside;
    // Left: the document's files the record names, by whether they hold the new
    // content it records; a document shown with some of each is a mix of two saves.
    QStringList renewed;
    QStringList previous;
};

// Finishes or undoes the commit of a save of the document's files (those of path,
// as DocumentFilesAsSpelt finds them) whose record is where that save put it,
// beside the file the preferences file's name leads to. A record is anyone's to
// leave there, so it is followed only when it names the files the document's own
// names lead to, a link at a name followed as a save follows it (a table file the
// user keeps in another folder), and hidden siblings of them in the folders that
// hold them that are regular files, all there as it says, and
// when every size it gives and every file it names is within what the reader of
// that file takes; else it is left with everything it names, no file read. A file
// in place that no kept copy can put back is never removed: it is kept beside it,
// in its folder. Another program may change the folder meanwhile: each file is opened
// without following links and checked as opened, and what is put in place is the
// file checked, never whatever bears its name by then. After each step the record
// still describes what the next open can finish. Raises nothing.
InterruptedCommit FinishInterruptedSave(const DocumentFileSet& files);
InterruptedCommit FinishInterruptedSave(const QString& path);

// Raises as a save to path would before writing anything, naming the file: 76 when
// the folder one of the three files would be written in does not exist, 75 when
// one is there and is no regular file, or it or its folder cannot be written
// (saying which and why, and that «Guardar como» saves the document elsewhere), or
// when the record of a save cut short is still beside them (saying why, and what
// the user can do). The folders it found on the way, for the save to hold itself to.
SeenFolders CheckDocumentFilesCanBeSaved(const DocumentFileSet& files);
SeenFolders CheckDocumentFilesCanBeSaved(const QString& path);
// For an entry at path that is there but is no regular file (a folder, a pipe, a
// device, a link to one of them or to no file): the failure a save to it would
// raise, not naming it. Nothing for anything else (a link to no file in a folder
// that is there is written through).
std::optional<rt::RuntimeError> SaveFailureOfOddEntry(const QString& path);

void WriteFileAtomically(const QString& path, const QByteArray& contents);

// What GuardaDocumento writes.
struct DocumentFilesContents {
    const Preferencias& pref;
    const std::vector<StoredField>& fields; // elements 1..N (element 0 unused)
    const ListaCambios& cambios;
    const Tabla& tabla;
    const std::vector<Imagen>& imagenes; // elements 1..IMGS
    Long IMGS = 0;
};

// Writes the three files as one AtomicFileSet: all three contents are built, then
// written beside their targets, then put in place together. On any failure (raised
// as rt::RuntimeError) no target has changed. The set given may already hold the
// copies kept of the files replaced (AtomicFileSet::keepBeside).
void SaveDocumentFiles(AtomicFileSet& set, const DocumentFileSet& files, const DocumentFilesContents& contents);
void SaveDocumentFiles(const DocumentFileSet& files, const DocumentFilesContents& contents);
// The same for the files of path, as DocumentFilesAsSpelt finds them.
void SaveDocumentFiles(const QString& path, const DocumentFilesContents& contents);

