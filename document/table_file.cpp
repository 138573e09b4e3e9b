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

// The reading of one table file: its items in file order, each failure noted once
// (the first one kept) with the line it stands on.
class TableReading {
public:
    TableReading(const QByteArray& data, TableFileReading& r) : in_(data), r_(r) {}

    // Runs one step; false when it failed (the failure is noted).
    template <class F>
    bool step(F&& body)
    {
        try {
            body();
            return true;
        } catch (const rt::RuntimeError& e) {
            note(e);
        } catch (const std::bad_alloc&) {
            note(rt::RuntimeError(rt::ErrOutOfMemory, rt::DefaultDescription(rt::ErrOutOfMemory)));
        }
        return false;
    }
    void note(const rt::RuntimeError& e, bool namesItsLine = false)
    {
        if (r_.failure)
            return;
        // Past the end of the file there is no line to name.
        if (namesItsLine || (e.number() == rt::ErrInputPastEnd && in_.atEnd()))
            r_.failure = e;
        else
            r_.failure = rt::RuntimeError(e.number(), QStringLiteral("%1 en la línea %2").arg(e.description()).arg(in_.line()));
    }
    StrictItemReader& in() { return in_; }
    // Number items; one written otherwise than the program writes it is noted.
    Long whole()
    {
        const Long value = aroundNoted(in_.nearestLong());
        if (in_.fractionDropped())
            r_.fractions.addMade([&] { return QStringLiteral("%1 se lee %2").arg(lastItemAt()).arg(value); });
        return value;
    }
    double number() { return aroundNoted(in_.number()); }
    // Text items; one holding quotes of its own is noted.
    QString text()
    {
        QString value = in_.text();
        if (in_.quotesInside())
            r_.quotedTexts.addMade([&] { return lastItemAt(); });
        return value;
    }

private:
    // "«12,5» de la línea 2": the item last read, as the file holds it.
    QString lastItemAt() const
    {
        return QStringLiteral("«%1» de la línea %2").arg(QuotedItem(in_.lastItem())).arg(in_.line());
    }
    template <class T>
    T aroundNoted(T value)
    {
        if (in_.readAround())
            r_.readAround.addMade([&] { return lastItemAt(); });
        return value;
    }

    StrictItemReader in_;
    TableFileReading& r_;
};

// The next lines make a row as the program writes it: a quoted key, then three
// numbers. A picture's file name is followed by two numbers only.
bool RowAhead(StrictItemReader probe)
{
    if (!probe.nextIsQuoted())
        return false;
    try {
        (void)probe.text();
        for (int k = 0; k < 3; ++k)
            (void)probe.number();
        return true;
    } catch (const rt::RuntimeError&) {
        return false;
    }
}

} // namespace

TableFileReading DecodeTableFileAsFarAsReadable(const QByteArray& data, const Tabla& start, bool withPictures)
{
    TableFileReading r;
    r.table = start;
    Tabla& tbl = r.table;
    tbl.filas = 0;
    tbl.fila.assign(1, FilaTabla());
    TableReading reading(data, r);
    StrictItemReader& in = reading.in();

    // The header: each item from its own line. One that cannot be taken keeps the
    // value given to start, and the reading goes on with the next line.
    const auto header = [&](auto& field, auto read) {
        if (in.atEnd()) {
            reading.note(rt::RuntimeError(rt::ErrInputPastEnd, rt::DefaultDescription(rt::ErrInputPastEnd)));
            return false;
        }
        reading.step([&] { field = read(); });
        return true;
    };
    const auto whole = [&] { return reading.whole(); };
    const auto number = [&] { return reading.number(); };
    if (!header(tbl.base, whole) || !header(tbl.costepart, number) || !header(tbl.costeserie, number)
        || !header(tbl.fracserie, whole) || !header(tbl.hasta, whole) || !header(tbl.desde, whole))
        return r;

    // The row count. A count that cannot be taken, or one that says less than the
    // rows the file holds, is not believed: the rows are read while they last.
    if (in.atEnd()) {
        reading.note(rt::RuntimeError(rt::ErrInputPastEnd, rt::DefaultDescription(rt::ErrInputPastEnd)));
        return r;
    }
    Long filas = -1;
    if (reading.step([&] { filas = CountWithin(reading.whole(), kMaxTableRows, "La tabla declara %1 filas"); }))
        r.statedRows = filas;
    // A row read in part is dropped, and the reading goes on from the next line
    // after its start that starts a row. False when no later row follows: the
    // reading then stands where the row failed.
    const auto readRow = [&] {
        const StrictItemReader rowStart = in;
        FilaTabla f;
        const bool read = reading.step([&] {
            f.clave = reading.text();
            f.fraccion = reading.whole();
            f.numero = reading.whole();
            f.serie = reading.whole();
        });
        if (read) {
            tbl.fila.push_back(std::move(f));
            ++tbl.filas;
            return true;
        }
        StrictItemReader next = rowStart;
        next.skip();
        while (!next.atEnd() && !RowAhead(next))
            next.skip();
        if (next.atEnd())
            return false;
        in = next;
        return true;
    };
    // A row takes at least seven bytes (an empty key's line end, three one-digit
    // numbers with theirs, the last of the file maybe without): a count beyond what
    // the rest of the file can hold sizes nothing.
    tbl.fila.reserve(static_cast<size_t>(std::min<qint64>(std::max<Long>(filas, 0), (in.remainingBytes() + 1) / 7)) + 1);
    for (Long row = 1; row <= filas; ++row)
        if (!readRow())
            return r;
    // Every row starts with its key, written as a quoted text; the picture list
    // starts with its count.
    while (tbl.filas < kMaxTableRows && in.nextIsQuoted()) {
        if (filas >= 0)
            reading.note(rt::RuntimeError(rt::ErrOverflow, QStringLiteral("La tabla declara %1 filas y contiene más en la "
                                                                          "línea %2")
                                                               .arg(filas)
                                                               .arg(in.line() + 1)),
                         true);
        filas = -1;
        if (!readRow())
            return r;
    }
    if (!withPictures || in.onlyBlankLinesLeft())
        return r;
    reading.step([&] {
        const Long count = CountWithin(reading.whole(), kMaxTablePictures, "La tabla declara %1 imágenes");
        in.requireRoom(count, 3);
        std::vector<Imagen> pictures(static_cast<size_t>(count) + 1);
        for (Long p = 1; p <= count; ++p) {
            Imagen& img = pictures[static_cast<size_t>(p)];
            img.fichero = reading.text();
            img.x = reading.number();
            img.y = reading.number();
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
