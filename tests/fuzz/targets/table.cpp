// The numbering table reader: a table it reads, written again, reads back as the
// same table and pictures.

#include "document/table_file.h"
#include "fuzz/fuzz_target.h"
#include "runtime/errors.h"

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
    const Long IMGS = imagenes.empty() ? 0 : static_cast<Long>(imagenes.size()) - 1;

    Tabla again;
    std::vector<Imagen> againImagenes;
    try {
        DecodeTableFile(EncodeTableFile(tbl, imagenes, IMGS), again, &againImagenes);
    } catch (const rt::RuntimeError&) {
        FUZZ_CHECK(!"a written table reads back");
    }
    FUZZ_CHECK(again == tbl);
    if (IMGS > 0)
        FUZZ_CHECK(againImagenes == imagenes);
}
