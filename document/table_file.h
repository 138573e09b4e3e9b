#pragma once
// The table file (a document's ".tv0", and the table panel's own table files):
// the table's header items, its row count and rows, then, in a document's file,
// the picture list when the document has pictures.

#include "document/records.h"

#include <QByteArray>
#include <QString>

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

// Reads the items in file order into tbl: base, costepart, costeserie, fracserie,
// hasta, desde, filas (tbl.fila then sized 0..filas), the rows. When imagenes is
// given and the file goes on after the rows, the picture list follows (imagenes
// sized 0..IMGS); a file that ends after its rows leaves imagenes untouched.
// A failure raises rt::RuntimeError (62 for a short file, 6 for a number out of
// range) and leaves in tbl and imagenes what was read before it. A count the rest
// of the file cannot hold is a short file; a negative count, or one beyond
// kMaxTableRows or kMaxTablePictures, raises 6 before anything is sized by it.
void DecodeTableFile(const QByteArray& data, Tabla& tbl, std::vector<Imagen>* imagenes = nullptr);
// The same from a file; raises as rt::ReadRegularFile when it cannot be read
// (53 when there is no such file).
void ReadTableFile(const QString& path, Tabla& tbl, std::vector<Imagen>* imagenes = nullptr);
// Writes exactly path (no extension added), through a temporary sibling.
void WriteTableFile(const QString& path, const Tabla& tbl, const std::vector<Imagen>& imagenes = {}, Long IMGS = 0);
