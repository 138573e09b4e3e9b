// The numbering table reader: whatever the bytes, it keeps a well-formed table (and
// picture list) of what it could read; the reader that must read whole raises
// exactly when that reading met an item it could not take; and what was kept, written again,
// reads back whole as the same table and pictures. (The writer turns a double
// quote of a text into an apostrophe, so the first writing may differ from the
// input; the second may not.)

#include "document/table_file.h"
#include "fuzz/fuzz_target.h"
#include "runtime/errors.h"

namespace {

QByteArray Written(const TableFileReading& r)
{
    return EncodeTableFile(r.table, r.pictures, static_cast<Long>(r.pictures.size()) - 1);
}

} // namespace

FUZZ_TARGET(table)
{
    const QByteArray bytes = fuzz::Bytes(data, size);
    const TableFileReading reading = DecodeTableFileAsFarAsReadable(bytes);
    const Tabla& tbl = reading.table;
    FUZZ_CHECK(tbl.filas >= 0 && tbl.fila.size() == static_cast<size_t>(tbl.filas) + 1);
    // More rows than the file states are read only as a failure of its count.
    FUZZ_CHECK(reading.statedRows < 0 || tbl.filas <= reading.statedRows || reading.failure);
    FUZZ_CHECK(!reading.pictures.empty() && (reading.hasPictureList || reading.pictures.size() == 1));

    Tabla whole;
    std::vector<Imagen> wholeImagenes;
    bool raised = false;
    try {
        DecodeTableFile(bytes, whole, &wholeImagenes);
    } catch (const rt::RuntimeError& e) {
        raised = true;
        FUZZ_CHECK(reading.failure && e.number() == reading.failure->number());
    }
    FUZZ_CHECK(raised == reading.failure.has_value());
    FUZZ_CHECK(whole == tbl);

    const QByteArray written = Written(reading);
    const TableFileReading again = DecodeTableFileAsFarAsReadable(written);
    FUZZ_CHECK(again.whole());
    FUZZ_CHECK(again.table.filas == tbl.filas && again.table.base == tbl.base);
    FUZZ_CHECK(Written(again) == written);
}
