// Writing and reading a document of 1,000 fields, and a table file of 1,000,000 rows.
// The table read has a floor measured in the same run (the same file read and
// parsed plainly into the same rows), and its memory peak is measured in a fresh
// process: the rise of the high-water mark over the resident size just before the
// read, where no heap freed by earlier runs can hide it.

#include "document/document_files.h"
#include "document/field_record_file.h"
#include "document/preferences_file.h"
#include "document/table_file.h"

#include "document_builder.h"
#include "fresh_process.h"
#include "median_reporter.h"
#include "plain_table_file.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Builds a synthetic document and a million-row table, then times writing and reading them. Every
// file goes into the one temporary folder Dir() gives. BigTableFile writes the large table once
// and shares it among the table-read benchmarks. BM_FloorPlainReadTable1MRows reads that same file
// plainly as a floor, and FloorReporter prints the real read against it. The peak-memory benchmark
// starts this program again as a child with "read-table", so main must check for that request
// before running any benchmark.
Tabla BigTable(Long rows)
{
    // rows/10 series of 10 fractions make exactly `rows` rows, for example 1,000 rows giving
    // series 1 to 100.
    Tabla t = bench::PricedTable(1, rows / 10, 10, 100, 2.5);
    t.filas = rows;
    t.fila.resize(static_cast<size_t>(rows) + 1);
    for (Long r = 1; r <= rows; ++r) {
        FilaTabla& f = t.fila[static_cast<size_t>(r)];
        f.numero = r;
        // Row r gets series 1 + (r-1)/10 and fraction 1 + (r-1)%10: row 10 is series 1 fraction
        // 10, and row 11 is series 2 fraction 1.
        f.serie = 1 + (r - 1) / 10;
        f.fraccion = 1 + (r - 1) % 10;
        char key[9];
        // Three letters 'A' to 'Y', then five zero-padded digits, nine bytes with the terminator.
        // Row 1 gives "BAA07919".
        std::snprintf(key, sizeof key, "%c%c%c%05d", 'A' + r % 25, 'A' + (r / 25) % 25, 'A' + (r / 625) % 25,
                      static_cast<int>((r * 7919) % 100000));
        f.clave = QString::fromLatin1(key);
    }
    return t;
}

std::vector<StoredField> ManyFields(int n)
{
    // Element 0 is left default and fields start at index 1, the same one-based layout as the
    // table's rows.
    std::vector<StoredField> fields(static_cast<size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        Campo& c = fields[static_cast<size_t>(i)].campo;
        // The kind cycles 2, 3, 4, 5, 1 from field 1 onwards, and the number takes 0 to 99.
        c.tipo = static_cast<Integer>(1 + i % 5);
        c.numcampo = static_cast<Integer>(i % 100);
        c.anterior = QStringLiteral("Nº");
        c.posterior = QStringLiteral("ª");
        c.fuente = QStringLiteral("Arial");
        c.persiana = QStringLiteral("COMPENSAR");
        // Each field sits further along the page than the one before: field 1,000 lands at x 500,
        // y 250.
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

QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_WriteDocument1000Fields(benchmark::State& state)
{
    // Every input is built before the loop, so only SaveDocumentFiles is timed, and each pass
    // overwrites the same files.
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
    // The files are written once; each pass then reads the .mv0, .dv0 and .tv0 files that share
    // this base name.
    bench::WriteDocument(base, pref, ManyFields(1000), BigTable(1000));
    for (auto _ : state) {
        FieldFileContents fields = ReadFieldFile(base + QStringLiteral(".mv0"), pref, {});
        Preferencias read = ReadPreferencesFile(base + QStringLiteral(".dv0"), pref).pref;
        Tabla tabla;
        std::vector<Imagen> imagenes;
        ReadTableFile(base + QStringLiteral(".tv0"), tabla, &imagenes);
        // DoNotOptimize keeps the read results alive so the reads cannot be discarded.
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
    // The size is taken after the loop from the last write, in decimal megabytes (bytes / 1e6).
    state.counters["file_MB"] = static_cast<double>(QFile(path).size()) / 1e6;
}
BENCHMARK(BM_WriteTable1MRows)->Unit(benchmark::kMillisecond);

QString BigTableFile()
{
    const QString path = Dir().filePath(QStringLiteral("big.tv0"));
    // This is the same path BM_WriteTable1MRows writes, so its file is reused when it exists. It
    // is written here when that benchmark was filtered out.
    if (!QFile::exists(path))
        WriteTableFile(path, BigTable(1000000));
    return path;
}

void BM_ReadTable1MRows(benchmark::State& state)
{
    const QString path = BigTableFile();
    for (auto _ : state) {
        Tabla tabla;
        ReadTableFile(path, tabla);
        benchmark::DoNotOptimize(tabla);
    }
}
BENCHMARK(BM_ReadTable1MRows)->Unit(benchmark::kMillisecond);

// The floor: the same file read and parsed plainly into the same rows.
void BM_FloorPlainReadTable1MRows(benchmark::State& state)
{
    const QString path = BigTableFile();
    for (auto _ : state) {
        Tabla tabla;
        // A failed or short parse skips the floor, so a ratio is never computed against a wrong
        // read.
        if (!bench::ReadPlainTable(path, tabla) || tabla.filas != 1000000)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(tabla);
    }
}
BENCHMARK(BM_FloorPlainReadTable1MRows)->Unit(benchmark::kMillisecond);

void BM_ReadTable1MRowsPeakMemory(benchmark::State& state)
{
    // The path travels to the child in the file system's encoding and is decoded the same way in
    // main.
    const std::string path = QFile::encodeName(BigTableFile()).toStdString();
    double peakMb = -1;
    for (auto _ : state)
        peakMb = bench::PeakInFreshProcess("read-table", path);
    state.counters["peak_MB"] = peakMb;
    // -1 is the value left when the child reported no peak.
    if (peakMb < 0)
        state.SkipWithError("the fresh process gave no figure");
}
BENCHMARK(BM_ReadTable1MRowsPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// After the usual table, the table read against its floor.
class FloorReporter : public bench::MedianReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Both figures are medians; 300 ms against a 200 ms floor prints a ratio of 1.50.
        const double read = Figure("BM_ReadTable1MRows"), floor = Figure("BM_FloorPlainReadTable1MRows");
        std::printf("read 1,000,000 rows %.1f ms, floor plain read %.1f ms, ratio %.2f; peak %.1f MB in a fresh process\n",
                    read, floor, read / floor, Counter("peak_MB", -1));
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::string path;
    // In the child, only the table read runs inside ReportPeak and the program ends without
    // running the benchmarks.
    if (bench::PeakRequested(argc, argv, &path) == "read-table") {
        return bench::ReportPeak([&] {
            Tabla tabla;
            ReadTableFile(QFile::decodeName(path.c_str()), tabla);
            benchmark::DoNotOptimize(tabla);
        });
    }
    FloorReporter reporter;
    return bench::RunBenchmarks(argc, argv, reporter);
}
