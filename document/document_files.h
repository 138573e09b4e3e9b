#pragma once
// A document's three sibling files (".dv0" preferences, ".mv0" fields, ".tv0"
// table and pictures) and the safe writing every file of the program goes through.

#include "document/field_record_file.h"
#include "document/records.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The base name of a document's files: the path less the extension of its file
// name (from the first "." of the last path component). A "." in a folder name
// never cuts the path, so the files stay in the folder the user chose.
QString cogenombre(const QString& nom);

// The whole file. Raises 53 when there is no such file and 75 when it cannot be read.
QByteArray ReadWholeFile(const QString& path);

// Files written through temporary siblings: each is written in full and flushed to
// disk beside its target, and only then renamed over it, so a failed save never
// leaves a truncated file and the targets keep their previous content. Staged files
// not committed are removed when the set goes away.
class AtomicFileSet {
public:
    AtomicFileSet() = default;
    AtomicFileSet(const AtomicFileSet&) = delete;
    AtomicFileSet& operator=(const AtomicFileSet&) = delete;
    ~AtomicFileSet();

    // Raises 76 when the folder does not exist, 61 when the disk is full and 75 for
    // any other failure (a folder that cannot be written, a target that is a folder).
    void stage(const QString& target, const QByteArray& contents);
    // Renames every staged file over its target, in the order staged.
    void commit();

private:
    struct Staged {
        QByteArray target;
        QByteArray temporary;
    };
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

// Writes the three files of base cogenombre(path): all three contents are built
// and written beside their targets first, and renamed only when all three were
// written. On any failure (raised as rt::RuntimeError) no target has changed.
void SaveDocumentFiles(const QString& path, const DocumentFilesContents& contents);
