// Table generation and the table file through the table panel, each beside its
// floor measured in the same run: for a plain range, the same rows filled into the
// table alone; for shares, the same rows with their keys (the program's key
// routine on the system's random source) and repeats rejected with a plain flat
// hash set; for opening, the same file read and parsed plainly into the same rows (the
// program's own file codec is shown beside it).

#include "document/table_file.h"
#include "platform/services.h"
#include "printing/control_key.h"
#include "printing/table_grid_model.h"
#include "printing/table_panel.h"

#include "median_reporter.h"
#include "plain_table_file.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr Long kRows = 1000000;

class PrintedMessages : public platform::MessageService {
public:
    int show(const QString& text, int, const QString&) override
    {
        std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
        return platform::vbOK;
    }
};

class FixedPath : public platform::FileDialogs {
public:
    std::optional<QString> open(const platform::FileDialogRequest&) override { return path; }
    std::optional<QString> save(const platform::FileDialogRequest&) override { return path; }
    std::optional<int> colour(int) override { return std::nullopt; }
    QString path;
};

std::shared_ptr<FixedPath> Paths()
{
    static auto files = std::make_shared<FixedPath>();
    return files;
}

// Bytes the program holds on its heap (allocated blocks, mapped ones included):
// unlike the resident size it does not hide a table in memory freed earlier.
double HeapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks) + static_cast<double>(m.hblkhd);
}

QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

// A document's records with its panel, shown unfolded so the grid lays out and paints.
struct Document {
    Document()
    {
        tbl.base = 1;
        TablePanelDocument d;
        d.Tbl = &tbl;
        d.Pref = &pref;
        d.AnchoInteriorMm = [] { return 400.0; };
        panel = std::make_unique<TablePanel>(d);
        panel->inicializa_modulo();
        panel->Picture9_MouseUp(1, 1, 0, 0, 0);
        panel->resize(panel->width(), 700);
        panel->show();
        QApplication::processEvents();
    }
    void Boxes(const char* desde, const char* hasta, const char* costeserie, const char* fracserie, const char* costepart)
    {
        panel->FijaRango(QString::fromLatin1(desde), QString::fromLatin1(hasta), true);
        panel->COSTESERIE->setText(QString::fromLatin1(costeserie));
        panel->FRACSERIE->setText(QString::fromLatin1(fracserie));
        panel->COSTEPART->setText(QString::fromLatin1(costepart));
    }
    Tabla tbl;
    Preferencias pref;
    std::unique_ptr<TablePanel> panel;
};

void Generate(benchmark::State& state, bool shares)
{
    Document doc;
    doc.pref.dupli = shares;
    if (shares)
        doc.Boxes("1", "25000", "20000", "10", "500"); // 25 000 series x 10 fractions x 4 shares
    else
        doc.Boxes("1", "1000000", "1", "1", "1"); // the table wizard's plain run 1 to 1 000 000
    if (doc.panel->PARTTOTAL != kRows)
        state.SkipWithError("wrong total");
    for (auto _ : state) {
        doc.panel->gen_Click();
        QApplication::processEvents(); // the grid shows its first rows
    }
    if (doc.tbl.filas != kRows || doc.panel->Modelo().rowCount() != kRows)
        state.SkipWithError("wrong row count");
}

void BM_PlainRange1M(benchmark::State& state)
{
    Generate(state, false);
}
BENCHMARK(BM_PlainRange1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SharesWithKeysNoRepeats1M(benchmark::State& state)
{
    Generate(state, true);
}
BENCHMARK(BM_SharesWithKeysNoRepeats1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same rows stored in a table, nothing else.
void BM_FloorFillRows1M(benchmark::State& state)
{
    for (auto _ : state) {
        Tabla tbl;
        tbl.fila.reserve(kRows + 1);
        tbl.fila.emplace_back();
        for (Long r = 1; r <= kRows; ++r)
            tbl.fila.push_back(FilaTabla{r, QString(), 1 + (r - 1) / 40, 1 + ((r - 1) / 4) % 10});
        tbl.filas = kRows;
        benchmark::DoNotOptimize(tbl);
    }
}
BENCHMARK(BM_FloorFillRows1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// A set of keys packed in 64 bits, sized once for a million: open addressing with
// linear probing in a flat array (a node-based set spends more on allocating its
// nodes than the keys cost to make).
class PlainKeySet {
public:
    bool insert(uint64_t key)
    {
        size_t i = (key * 0x9E3779B97F4A7C15ull) >> (64 - kBits);
        for (; slots_[i] != 0; i = (i + 1) & (slots_.size() - 1))
            if (slots_[i] == key)
                return false;
        slots_[i] = key;
        return true;
    }

private:
    static constexpr int kBits = 21; // twice a million slots
    std::vector<uint64_t> slots_ = std::vector<uint64_t>(size_t(1) << kBits, 0);
};

// The floor of the shares: 25,000 series x 10 fractions x 4 shares, each row with
// a key no earlier row has, as a bare loop would make them.
void BM_FloorSharesWithKeys1M(benchmark::State& state)
{
    for (auto _ : state) {
        SystemRandomSource random;
        Tabla tbl;
        tbl.fila.reserve(kRows + 1);
        tbl.fila.emplace_back();
        PlainKeySet keys;
        Long row = 0;
        for (Long serie = 1; serie <= 25000; ++serie) {
            for (Long fraccion = 1; fraccion <= 10; ++fraccion) {
                for (int share = 0; share < 4; ++share) {
                    ClaveBytes clave;
                    uint64_t packed = 0;
                    do {
                        clave = CalculaClave(123, random);
                        std::memcpy(&packed, clave.data(), sizeof packed);
                    } while (!keys.insert(packed));
                    tbl.fila.push_back(FilaTabla{++row, ClaveTexto(clave), serie, fraccion});
                }
            }
        }
        tbl.filas = row;
        benchmark::DoNotOptimize(tbl);
    }
}
BENCHMARK(BM_FloorSharesWithKeys1M)->Unit(benchmark::kMillisecond)->Iterations(3);

QString BigFile()
{
    const QString path = Dir().filePath(QStringLiteral("big.tv0"));
    if (!QFile::exists(path)) {
        Document doc;
        doc.Boxes("1", "25000", "20000", "10", "500");
        doc.panel->gen_Click();
        WriteTableFile(path, doc.tbl);
    }
    return path;
}

void BM_OpenTableFile1M(benchmark::State& state)
{
    const QString path = BigFile();
    Paths()->path = path;
    double tableMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<Document>();
        const double idle = HeapBytes();
        state.ResumeTiming();
        doc->panel->Command2_Click(1);
        QApplication::processEvents();
        state.PauseTiming();
        tableMb = (HeapBytes() - idle) / 1e6;
        if (doc->tbl.filas != kRows || doc->panel->Modelo().rowCount() != kRows)
            state.SkipWithError("wrong row count");
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["table_MB"] = tableMb;
}
BENCHMARK(BM_OpenTableFile1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// The program's own file codec alone, for comparison.
void BM_CodecReadTableFile1M(benchmark::State& state)
{
    const QString path = BigFile();
    for (auto _ : state) {
        Tabla tbl;
        ReadTableFile(path, tbl);
        benchmark::DoNotOptimize(tbl);
    }
}
BENCHMARK(BM_CodecReadTableFile1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: a plain read and parse of the same file into the same rows.
void BM_FloorPlainReadTableFile1M(benchmark::State& state)
{
    const QString path = BigFile();
    for (auto _ : state) {
        Tabla tbl;
        if (!bench::ReadPlainTable(path, tbl) || tbl.filas != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(tbl);
    }
}
BENCHMARK(BM_FloorPlainReadTableFile1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// After the usual table, each figure beside its floor and its goal.
class FloorReporter : public bench::MedianReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto line = [&](const char* what, const char* name, double goal, const char* floorName, const char* floor) {
            const double t = Figure(name);
            std::printf("%-40s %8.1f ms  (goal < %4.0f ms: %s)  floor %s %7.1f ms, ratio %.1f\n", what, t, goal,
                        t < goal ? "met" : "MISSED", floorName, Figure(floor), t / Figure(floor));
        };
        line("plain range, 1,000,000 rows", "BM_PlainRange1M", 1000, "fill", "BM_FloorFillRows1M");
        line("shares with keys, no repeats, 1,000,000", "BM_SharesWithKeysNoRepeats1M", 2000, "keys and hash set",
             "BM_FloorSharesWithKeys1M");
        line("open table file into the panel, 1,000,000", "BM_OpenTableFile1M", 1000, "plain read",
             "BM_FloorPlainReadTableFile1M");
        std::printf("%-40s %8.1f ms  floor plain read %7.1f ms, ratio %.1f\n", "  the program's file codec alone",
                    Figure("BM_CodecReadTableFile1M"), Figure("BM_FloorPlainReadTableFile1M"),
                    Figure("BM_CodecReadTableFile1M") / Figure("BM_FloorPlainReadTableFile1M"));
        const double tableMb = Counter("table_MB");
        std::printf("%-40s %8.1f MB  (goal < 150 MB: %s)\n", "memory of the opened table", tableMb,
                    tableMb < 150 ? "met" : "MISSED");
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::ServiceSet services;
    services.messages = std::make_shared<PrintedMessages>();
    services.files = Paths();
    platform::InstallServices(services);
    FloorReporter reporter;
    return bench::RunBenchmarks(argc, argv, reporter);
}
