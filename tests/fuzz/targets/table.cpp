// The numbering table reader: a table it reads, written again, reads back as the
// same table and pictures. (The writer turns a double quote of a text into an
// apostrophe, so the first writing may differ from the input; the second may not.)

#include "document/table_file.h"
#include "fuzz/fuzz_target.h"
#include "runtime/errors.h"

namespace {

QByteArray Written(const Tabla& tbl, const std::vector<Imagen>& imagenes)
{
    return EncodeTableFile(tbl, imagenes, imagenes.empty() ? 0 : static_cast<Long>(imagenes.size()) - 1);
}

} // namespace

FUZZ_TARGET(table)
{
    Tabla tbl;
    std::vector<Imagen> imagenes;
    try {
        DecodeTableFile(fuzz::Bytes(data, size), tbl, &imagenes);
    } catch (const rt::RuntimeError&) {
        return; // a damaged file is refused with an error number
    }
    FUZZ_CHECK(tbl.filas >= 0 && tbl.fila.size() == static_cast<size_t>(tbl.filas) + 1);
    const QByteArray written = Written(tbl, imagenes);

    Tabla again;
    std::vector<Imagen> againImagenes;
    try {
        DecodeTableFile(written, again, &againImagenes);
    } catch (const rt::RuntimeError&) {
        FUZZ_CHECK(!"a written table reads back");
    }
    FUZZ_CHECK(again.filas == tbl.filas && again.base == tbl.base);
    FUZZ_CHECK(Written(again, againImagenes) == written);
}
