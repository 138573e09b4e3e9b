#pragma once
// A document's three sibling files (".dv0" preferences, ".mv0" fields, ".tv0"
// table and pictures) and the safe writing every file of the program goes through.

#include "document/field_record_file.h"
#include "document/records.h"
#include "runtime/errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The base name of a document's files: the path less its own extension (".dv0",
// ".mv0" or ".tv0", in any case) when it ends in one, else the whole path. Other
// dots stay: "sorteo.2026.dv0" and "sorteo.2026" are both "sorteo.2026", and a
// folder's "." never cuts the path.
QString cogenombre(const QString& nom);

// Both paths name one existing file (through links, hard links and other
// spellings too: the same device and inode).
bool SameFile(const QString& a, const QString& b);
// The documents of the two bases have the same files: the same text, or one of
// their three files is one file.
bool SameDocumentFiles(const QString& base, const QString& other);
// The files a save of a document to path would write over: those of its three
// that exist and are not the document's own ones (the files of ownBase, empty
// when it has none).
QStringList FilesASaveWouldReplace(const QString& path, const QString& ownBase);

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
// What holds when stage() or commit() raises: every target has the content it had
// before (a target that did not exist does not), and no temporary or kept file
// remains. The one exception is a failure to put a kept file back (the disk failing
// during the recovery): its old content then stays beside its target under the kept
// name, and the record stays with it, never lost. If the program dies during
// commit(), the targets already replaced hold the new contents, the rest the old
// ones; the record names every hidden file, and FinishInterruptedSave puts a
// document's together again. What a set cut short before its record was written leaves (its
// hidden ".<name>.~<tag>" siblings) is removed by the next commit to the same
// target that succeeds; the hidden files a record in the folder names are spared.
// While a record is left beside its first target, a set of more than one file to
// that target refuses to commit (75, naming the record).
// Every name used stays within the folder's limit on name length.
class AtomicFileSet {
public:
    AtomicFileSet() = default;
    AtomicFileSet(const AtomicFileSet&) = delete;
    AtomicFileSet& operator=(const AtomicFileSet&) = delete;
    ~AtomicFileSet();

    // Raises 76 when the folder does not exist, 61 when the disk is full and 75 for
    // any other failure (a folder that cannot be written, a target that is a folder
    // or not a regular file, a target without write permission); the description
    // names the target as given.
    void stage(const QString& target, const QByteArray& contents);
    // Puts every staged file in place, or none (above). Raises as stage().
    void commit();

private:
    struct Staged {
        QByteArray target; // the file written: a link's final target
        QString shown;     // the target as given, which a failure names
        QByteArray temporary;
        qint64 size = 0;
        QByteArray sha256; // of the new content, for the record
        QByteArray kept;    // the previous file, while the set is committed
        bool keptByRename = false; // the file system could not give it a second link
        bool movedAside = false;   // kept by rename, and renamed
        bool replaced = false;
    };
    void stageNamed(const QString& target, const QByteArray& contents);
    // failing: the file being put in place, for the failure to name.
    void commitNamed(QString& failing);
    void keepTargets(QString& failing);
    void writeRecord();
    void putBack();
    std::vector<Staged> staged_;
    QByteArray record_; // once written
};

// Test seam: while one lives, every commit calls watch as it goes, with the steps
// done: 0 once every file is written, 1 once its record is written (a set of one
// file writes none), 1 + k once k files are in place.
class ScopedCommitWatch {
public:
    explicit ScopedCommitWatch(std::function<void(int step)> watch);
    ~ScopedCommitWatch();
    ScopedCommitWatch(const ScopedCommitWatch&) = delete;
    ScopedCommitWatch& operator=(const ScopedCommitWatch&) = delete;

private:
    std::function<void(int)> previous_;
};

// What became of a commit cut short whose record is beside the first of targets.
struct InterruptedCommit {
    enum Outcome {
        None,       // no record there
        Completed,  // every new file was there whole: all are in place now
        RolledBack, // some new file was missing or not whole: the old files are back
        Left,       // nothing could be done (failure): the record and its files stay
    };
    Outcome outcome = None;
    QString record;
    std::optional<rt::RuntimeError> failure;
};

// Finishes or undoes the commit of a save of the three files of a document's base
// whose record is beside its ".dv0"; only those files and their hidden siblings are
// touched. Raises nothing.
InterruptedCommit FinishInterruptedSave(const QString& base);

// Raises as a save to path would before writing anything, naming the file: 76 when
// the folder one of the three files would be written in does not exist, 75 when
// one is there and is no regular file or cannot be written, or when the record of
// a save cut short is still beside them.
void CheckDocumentFilesCanBeSaved(const QString& path);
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

// Writes the three files of base cogenombre(path) as one AtomicFileSet: all three
// contents are built, then written beside their targets, then put in place
// together. On any failure (raised as rt::RuntimeError) no target has changed.
void SaveDocumentFiles(const QString& path, const DocumentFilesContents& contents);

// Keeps the file at path, as it now is, under a new name beside it: the name with
// mark (then "-2", "-3"...) before its extension, never an existing file's name. A
// link is followed: the file it points to is kept. Returns that name, or an empty
// text when there is no regular file at path. Raises 61 when the disk is full and
// 75 when it cannot be kept otherwise, naming path.
QString KeepFileBeside(const QString& path, const QString& mark);
