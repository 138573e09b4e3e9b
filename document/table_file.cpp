#include "document/table_file.h"

#include "document/document_files.h"
#include "document/text_items.h"
#include "runtime/errors.h"
#include "runtime/regular_file.h"

#include <algorithm>

QByteArray EncodeTableFile(const Tabla& tbl, const std::vector<Imagen>& imagenes, Long IMGS)
{
    if (tbl.filas > 0 && tbl.fila.size() <= static_cast<size_t>(tbl.filas))
        rt::Raise(rt::ErrSubscriptOutOfRange);
    if (IMGS > 0 && imagenes.size() <= static_cast<size_t>(IMGS))
        rt::Raise(rt::ErrSubscriptOutOfRange);
    TextItemWriter out(128 + std::max<qsizetype>(tbl.filas, 0) * 40 + std::max<qsizetype>(IMGS, 0) * 64);
    out.whole(tbl.base);
    out.real(tbl.costepart);
    out.real(tbl.costeserie);
    out.whole(tbl.fracserie);
    out.whole(tbl.hasta);
    out.whole(tbl.desde);
    out.whole(tbl.filas);
    for (Long r = 1; r <= tbl.filas; ++r) {
        const FilaTabla& f = tbl.fila[static_cast<size_t>(r)];
        out.text(f.clave);
        out.whole(f.fraccion);
        out.whole(f.numero);
        out.whole(f.serie);
    }
    if (IMGS > 0) {
        out.whole(IMGS);
        for (Long p = 1; p <= IMGS; ++p) {
            const Imagen& img = imagenes[static_cast<size_t>(p)];
            out.text(img.fichero);
            out.real(img.x);
            out.real(img.y);
        }
    }
    return out.take();
}

namespace {

// A count the file states, refused when no table the program makes can hold it.
Long CountWithin(Long count, Long most, const char* what)
{
    if (count < 0 || count > most)
        rt::Raise(rt::ErrOverflow, QString::fromUtf8(what).arg(count));
    return count;
}

} // namespace

void DecodeTableFile(const QByteArray& data, Tabla& tbl, std::vector<Imagen>* imagenes)
{
    StrictItemReader in(data);
    tbl.base = in.nearestLong();
    tbl.costepart = in.number();
    tbl.costeserie = in.number();
    tbl.fracserie = in.nearestLong();
    tbl.hasta = in.nearestLong();
    tbl.desde = in.nearestLong();
    const Long filas = CountWithin(in.nearestLong(), kMaxTableRows, "La tabla declara %1 filas");
    in.requireRoom(filas, 4);
    tbl.filas = filas;
    tbl.fila.assign(static_cast<size_t>(filas) + 1, FilaTabla());
    for (Long r = 1; r <= filas; ++r) {
        FilaTabla& f = tbl.fila[static_cast<size_t>(r)];
        f.clave = in.text();
        f.fraccion = in.nearestLong();
        f.numero = in.nearestLong();
        f.serie = in.nearestLong();
    }
    if (!imagenes || in.atEnd())
        return;
    const Long count = CountWithin(in.nearestLong(), kMaxTablePictures, "La tabla declara %1 imágenes");
    in.requireRoom(count, 3);
    imagenes->assign(static_cast<size_t>(count) + 1, Imagen());
    for (Long p = 1; p <= count; ++p) {
        Imagen& img = (*imagenes)[static_cast<size_t>(p)];
        img.fichero = in.text();
        img.x = in.number();
        img.y = in.number();
    }
}

void ReadTableFile(const QString& path, Tabla& tbl, std::vector<Imagen>* imagenes)
{
    DecodeTableFile(rt::ReadRegularFile(path, kMaxTableFileBytes), tbl, imagenes);
}

void WriteTableFile(const QString& path, const Tabla& tbl, const std::vector<Imagen>& imagenes, Long IMGS)
{
    WriteFileAtomically(path, EncodeTableFile(tbl, imagenes, IMGS));
}
