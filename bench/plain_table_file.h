#pragma once
// The floor of reading a table file: the file read in one go and parsed line by
// line with the standard number conversions into the same rows, with none of the
// program's checks (regular file, counts against the rest of the file, number
// forms, Windows-1252). Keys are plain ASCII in these files, so Latin-1 gives the
// same texts.

#include "document/records.h"

#include <QFile>
#include <QString>

#include <charconv>
#include <cstdlib>
#include <vector>

namespace bench {

inline bool ReadPlainTable(const QString& path, Tabla& tbl)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    const auto line = [&]() -> std::pair<const char*, const char*> {
        const char* start = p;
        while (p < end && *p != '\r' && *p != '\n')
            ++p;
        const char* stop = p;
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
        return {start, stop};
    };
    const auto whole = [&]() {
        const auto [a, b] = line();
        int32_t v = 0;
        std::from_chars(a, b, v);
        return v;
    };
    const auto real = [&]() {
        const auto [a, b] = line();
        double v = 0;
        std::from_chars(a, b, v);
        return v;
    };
    tbl.base = whole();
    tbl.costepart = real();
    tbl.costeserie = real();
    tbl.fracserie = whole();
    tbl.hasta = whole();
    tbl.desde = whole();
    tbl.filas = whole();
    tbl.fila.assign(static_cast<size_t>(tbl.filas) + 1, FilaTabla());
    for (Long r = 1; r <= tbl.filas && p < end; ++r) {
        FilaTabla& f = tbl.fila[static_cast<size_t>(r)];
        const auto [a, b] = line();
        f.clave = b - a >= 2 ? QString::fromLatin1(a + 1, b - a - 2) : QString();
        f.fraccion = whole();
        f.numero = whole();
        f.serie = whole();
    }
    return true;
}

} // namespace bench
