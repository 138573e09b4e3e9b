#pragma once
// The table file (a document's ".tv0", and the table panel's own table files):
// the table's header items, its row count and rows, then, in a document's file,
// the picture list when the document has pictures.

#include "document/first_few.h"
#include "document/records.h"
#include "runtime/errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a table file may make the program hold. Ten million shares is far beyond a
// real numbering job; a generated row takes at most 51 bytes of file, so the rows
// of the largest table and a picture list fit the file limit.
constexpr Long kMaxTableRows = 10'000'000;
constexpr Long kMaxTablePictures = 32767;
constexpr qint64 kMaxTableFileBytes = qint64(512) << 20;

// The file's bytes: the rows 1..filas of tbl, then pictures 1..IMGS of imagenes
// when IMGS > 0. Raises 9 when a list holds fewer entries than its count.
QByteArray EncodeTableFile(const Tabla& tbl, const std::vector<Imagen>& imagenes = {}, Long IMGS = 0);

// A table file read as far as it can be, each item from its own line. A header
// item that cannot be taken keeps the value of the table given to start, and the
// reading goes on. The rows follow; a row that cannot be read whole is dropped,
// and the reading goes on from the next line that starts a row (its quoted key
// and three numbers), so a damaged or cut file keeps every whole row. A row
// count that cannot be taken, or that says fewer rows than follow it, is not
// believed: the rows the file holds are read (each starts with its quoted key).
// The picture list, when the file goes on after its rows, is kept only when it
// reads whole: a damaged list drops the pictures alone. Blank lines at the end are
// no list.
struct TableFileReading {
    Tabla table;                             // fila sized 0..filas: the rows read whole
    std::vector<Imagen> pictures{Imagen()};  // elements 1.. the pictures of a list read whole
    bool hasPictureList = false;             // the file holds a picture list, read whole
    Long statedRows = -1;                    // the row count the file states; -1 when unreadable
    std::optional<rt::RuntimeError> failure; // the first item that could not be taken
    // Numbers written otherwise than the program writes them (a decimal comma),
    // read as they mean: "«12,5» de la línea 2".
    FirstFew<QString> readAround;
    // Fractions in whole-number items, dropped: "«3.9» de la línea 9 se lee 4".
    FirstFew<QString> fractions;
    // Texts holding quotes of their own, taken whole: "«AB"C1» de la línea 8".
    FirstFew<QString> quotedTexts;
    bool whole() const { return !failure && readAround.isEmpty() && fractions.isEmpty() && quotedTexts.isEmpty(); }
};
// Never raises. The picture list is read when withPictures is set. Failures are
// those DecodeTableFile raises. A count is checked before anything is sized by it:
// a negative one, or one beyond kMaxTableRows or kMaxTablePictures, is a failure
// (6); rows are reserved only as far as the rest of the file can hold them.
TableFileReading DecodeTableFileAsFarAsReadable(const QByteArray& data, const Tabla& start = Tabla(),
                                                bool withPictures = true);
// The file's bytes read as above; raises as rt::ReadRegularFile when the file
// cannot be read at all (53 when there is no such file).
TableFileReading ReadTableFileAsFarAsReadable(const QString& path, const Tabla& start = Tabla());

// The same reading for a file that must be whole: the items read go into tbl (and
// the picture list, when the file holds one read whole, into imagenes, sized
// 0..IMGS; otherwise imagenes is left untouched), then the first failure raises
// rt::RuntimeError: 62 for a short file, 6 for a number or count out of range.
void DecodeTableFile(const QByteArray& data, Tabla& tbl, std::vector<Imagen>* imagenes = nullptr);
// The same from a file; raises as rt::ReadRegularFile when it cannot be read
// (53 when there is no such file).
void ReadTableFile(const QString& path, Tabla& tbl, std::vector<Imagen>* imagenes = nullptr);
// Writes exactly path (no extension added), through a temporary sibling.
void WriteTableFile(const QString& path, const Tabla& tbl, const std::vector<Imagen>& imagenes = {}, Long IMGS = 0);
