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

TableFileReading DecodeTableFileAsFarAsReadable(const QByteArray& data, const Tabla& start, bool withPictures)
{
    TableFileReading r;
    r.table = start;
    Tabla& tbl = r.table;
    tbl.filas = 0;
    tbl.fila.assign(1, FilaTabla());
    StrictItemReader in(data);
    rt::ReportFailure([&r](const rt::RuntimeError& e) { r.failure = e; }, [&] {
        tbl.base = in.nearestLong();
        tbl.costepart = in.number();
        tbl.costeserie = in.number();
        tbl.fracserie = in.nearestLong();
        tbl.hasta = in.nearestLong();
        tbl.desde = in.nearestLong();
        const Long filas = CountWithin(in.nearestLong(), kMaxTableRows, "La tabla declara %1 filas");
        r.statedRows = filas;
        // A row takes four items of at least a byte each: a count beyond what the
        // rest of the file can hold sizes nothing; its rows are read while they last.
        tbl.fila.reserve(static_cast<size_t>(std::min<qint64>(filas, in.remainingBytes() / 4)) + 1);
        for (Long row = 1; row <= filas; ++row) {
            FilaTabla f;
            f.clave = in.text();
            f.fraccion = in.nearestLong();
            f.numero = in.nearestLong();
            f.serie = in.nearestLong();
            tbl.fila.push_back(std::move(f));
            tbl.filas = row;
        }
        if (!withPictures || in.atEnd())
            return;
        const Long count = CountWithin(in.nearestLong(), kMaxTablePictures, "La tabla declara %1 imágenes");
        in.requireRoom(count, 3);
        std::vector<Imagen> pictures(static_cast<size_t>(count) + 1);
        for (Long p = 1; p <= count; ++p) {
            Imagen& img = pictures[static_cast<size_t>(p)];
            img.fichero = in.text();
            img.x = in.number();
            img.y = in.number();
        }
        r.pictures = std::move(pictures);
        r.hasPictureList = true;
    });
    return r;
}

TableFileReading ReadTableFileAsFarAsReadable(const QString& path, const Tabla& start)
{
    return DecodeTableFileAsFarAsReadable(rt::ReadRegularFile(path, kMaxTableFileBytes), start);
}

void DecodeTableFile(const QByteArray& data, Tabla& tbl, std::vector<Imagen>* imagenes)
{
    TableFileReading r = DecodeTableFileAsFarAsReadable(data, tbl, imagenes != nullptr);
    tbl = std::move(r.table);
    if (imagenes && r.hasPictureList)
        *imagenes = std::move(r.pictures);
    if (r.failure)
        throw *r.failure;
}

void ReadTableFile(const QString& path, Tabla& tbl, std::vector<Imagen>* imagenes)
{
    DecodeTableFile(rt::ReadRegularFile(path, kMaxTableFileBytes), tbl, imagenes);
}

void WriteTableFile(const QString& path, const Tabla& tbl, const std::vector<Imagen>& imagenes, Long IMGS)
{
    WriteFileAtomically(path, EncodeTableFile(tbl, imagenes, IMGS));
}
