// Writing and reading a document of 1,000 fields, and a table file of 1,000,000 rows.
// The table read also reports its peak memory: the rise of the process's
// high-water mark over its resident size just before the read.

#include "document/document_files.h"
#include "document/field_record_file.h"
#include "document/preferences_file.h"
#include "document/table_file.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

Tabla BigTable(Long rows)
{
    Tabla t;
    t.base = 1;
    t.costepart = 2.5;
    t.costeserie = 100;
    t.fracserie = 10;
    t.desde = 1;
    t.hasta = rows / 10;
    t.filas = rows;
    t.fila.resize(static_cast<size_t>(rows) + 1);
    for (Long r = 1; r <= rows; ++r) {
        FilaTabla& f = t.fila[static_cast<size_t>(r)];
        f.numero = r;
        f.serie = 1 + (r - 1) / 10;
        f.fraccion = 1 + (r - 1) % 10;
        char key[9];
        std::snprintf(key, sizeof key, "%c%c%c%05d", 'A' + r % 25, 'A' + (r / 25) % 25, 'A' + (r / 625) % 25,
                      static_cast<int>((r * 7919) % 100000));
        f.clave = QString::fromLatin1(key);
    }
    return t;
}

std::vector<StoredField> ManyFields(int n)
{
    std::vector<StoredField> fields(static_cast<size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        Campo& c = fields[static_cast<size_t>(i)].campo;
        c.tipo = static_cast<Integer>(1 + i % 5);
        c.numcampo = static_cast<Integer>(i % 100);
        c.anterior = QStringLiteral("Nº");
        c.posterior = QStringLiteral("ª");
        c.fuente = QStringLiteral("Arial");
        c.persiana = QStringLiteral("COMPENSAR");
        c.x = i * 0.5;
        c.y = i * 0.25;
        c.tamano = -12;
    }
    return fields;
}

Preferencias SomePreferences()
{
    Preferencias p;
    p.aliasnumero = QStringLiteral("000");
    p.aliasserifrac = QStringLiteral("000");
    p.aliasfrac = QStringLiteral("00");
    p.calias = QStringLiteral(" X X X X X");
    p.anchopapel = 210;
    p.altopapel = 297;
    p.nguiash = 2;
    p.guiash = {0, 10, 20};
    p.guiasv = {0};
    p.zoom = 100;
    return p;
}

long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    }
    return 0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_WriteDocument1000Fields(benchmark::State& state)
{
    const Preferencias pref = SomePreferences();
    const std::vector<StoredField> fields = ManyFields(1000);
    const ListaCambios cambios;
    const Tabla tabla = BigTable(1000);
    const std::vector<Imagen> imagenes(1);
    const QString path = Dir().filePath(QStringLiteral("doc.dv0"));
    for (auto _ : state)
        SaveDocumentFiles(path, {pref, fields, cambios, tabla, imagenes, 0});
}
BENCHMARK(BM_WriteDocument1000Fields)->Unit(benchmark::kMillisecond);

void BM_ReadDocument1000Fields(benchmark::State& state)
{
    const Preferencias pref = SomePreferences();
    const QString base = Dir().filePath(QStringLiteral("read"));
    SaveDocumentFiles(base, {pref, ManyFields(1000), ListaCambios(), BigTable(1000), std::vector<Imagen>(1), 0});
    for (auto _ : state) {
        FieldFileContents fields = ReadFieldFile(base + QStringLiteral(".mv0"), pref, {});
        Preferencias read = ReadPreferencesFile(base + QStringLiteral(".dv0"), pref).pref;
        Tabla tabla;
        std::vector<Imagen> imagenes;
        ReadTableFile(base + QStringLiteral(".tv0"), tabla, &imagenes);
        benchmark::DoNotOptimize(fields);
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(tabla);
    }
}
BENCHMARK(BM_ReadDocument1000Fields)->Unit(benchmark::kMillisecond);

void BM_WriteTable1MRows(benchmark::State& state)
{
    const Tabla tabla = BigTable(1000000);
    const QString path = Dir().filePath(QStringLiteral("big.tv0"));
    for (auto _ : state)
        WriteTableFile(path, tabla);
    state.counters["file_MB"] = static_cast<double>(QFile(path).size()) / 1e6;
}
BENCHMARK(BM_WriteTable1MRows)->Unit(benchmark::kMillisecond);

void BM_ReadTable1MRows(benchmark::State& state)
{
    const QString path = Dir().filePath(QStringLiteral("big.tv0"));
    if (!QFile::exists(path))
        WriteTableFile(path, BigTable(1000000));
    double peakMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        state.ResumeTiming();
        {
            Tabla tabla;
            ReadTableFile(path, tabla);
            benchmark::DoNotOptimize(tabla);
            state.PauseTiming();
            peakMb = std::max(peakMb, static_cast<double>(StatusKb("VmHWM:") - before) / 1024.0);
        }
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakMb;
}
BENCHMARK(BM_ReadTable1MRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
