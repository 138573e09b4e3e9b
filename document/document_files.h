#pragma once
// A document's three sibling files (".dv0" preferences, ".mv0" fields, ".tv0"
// table and pictures) and the safe writing every file of the program goes through.

#include "document/field_record_file.h"
#include "document/records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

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
// staged: an existing target is first kept aside under a hidden sibling name (a
// second link to it, so the target never goes missing), and the new file is
// renamed over it. Once all are in place the kept files are removed.
//
// What holds when stage() or commit() raises: every target has the content it had
// before (a target that did not exist does not), and no temporary or kept file
// remains. The one exception is a failure to put a kept file back (the disk failing
// during the recovery): its old content then stays beside its target under the kept
// name, never lost. If the program dies during commit(), the targets already
// replaced hold the new contents, the rest the old ones, and the kept files stay.
// What a set cut short leaves (its hidden ".<name>.~<tag>" siblings) is removed by
// the next commit to the same target that succeeds.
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
        QByteArray kept;    // the previous file, while the set is committed
        bool keptByRename = false; // the file system could not give it a second link
        bool replaced = false;
    };
    void stageNamed(const QString& target, const QByteArray& contents);
    // failing: the target being put in place, for the failure to name.
    void commitNamed(QString& failing);
    void putBack();
    std::vector<Staged> staged_;
};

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
// text when there is no regular file at path. Raises 75, naming path, when it
// cannot be kept.
QString KeepFileBeside(const QString& path, const QString& mark);
