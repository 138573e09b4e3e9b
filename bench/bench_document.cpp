// The document window with a document of 500 valid fields of the sizes numbering
// sheets use (7 to 24 points, three faces, several angles):
// - a zoom step (100 % and 160 % in turn), against a plain draw of the same 500
//   boxes at the same zooms (each text a glyph run of a font made once into a
//   picture of its box's size): goal at most 1.3 times the floor; the field
//   renderer alone over the same boxes is shown beside it;
// - a scroll step (the canvas moved one millimetre and the window repainted): goal
//   a median under 1 ms;
// - opening a document of 1,000 fields with a 100,000-row table (reading the three
//   files and laying the page out): goal under 0.5 s;
// - the memory an open document with a 1,000,000-row table holds on the heap above
//   the idle program: goal under 200 MB.
// Each time is the median of several repetitions; a figure over its goal is
// reported as a missed goal.

#include "window_benchmarks.h"
#include "document/document_files.h"
#include "document/field_renderer.h"
#include "document/form3.h"
#include "platform/class_registry_file.h"
#include "platform/services.h"
#include "shell/state.h"

#include "document_builder.h"
#include "median_reporter.h"
#include "plain_fields.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fields cycling through the faces, sizes, kinds and angles of a numbering sheet,
// measured once at 100 % as a saved document holds them.
std::vector<StoredField> Fields(int count)
{
    bench::FieldGrid grid;
    grid.faces = {"Arial", "Times New Roman", "Courier New"};
    grid.sizes = {7, 8, 9, 10, 12, 14, 16, 10, 12, 24};
    grid.label = QStringLiteral("SORTEO EXTRAORDINARIO");
    grid.prefix = QStringLiteral("Nº ");
    grid.numberEvery = 5;
    const Integer angles[] = {0, 0, 90, 0, 270, 45, 0, 180, 315, 0, 90};
    FieldBoxList list;
    for (int i = 0; i < count; ++i) {
        Campo c = bench::GridField(grid, i);
        c.negrita = i % 4 == 1;
        c.angulo = angles[i % 11];
        c.texto = ShownText(c, bench::Page()).value_or(QString());
        list.Add(c, std::make_unique<platform::PictureBox>());
    }
    FieldRenderer r(list, [](const rt::RuntimeError& e) { std::fprintf(stderr, "%s\n", e.what()); });
    std::vector<StoredField> out(1);
    for (Long k = 1; k <= count; ++k) {
        Campo& c = list.campos[k];
        r.PintaCampo(false, true, false, k, 0, c.altopx * 72 / platform::kDocumentDpi, c.angulo, c.fuente, c.texto, 0,
                     0, 0);
        StoredField f;
        f.campo = c;
        f.fondo = 0xFFFFFF;
        out.push_back(f);
    }
    return out;
}

Tabla Table(Long rows)
{
    Tabla t = bench::PricedTable(1, 100, 10, 200, 4);
    t.filas = rows;
    t.fila.resize(static_cast<size_t>(rows) + 1);
    for (Long r = 1; r <= rows; ++r)
        t.fila[static_cast<size_t>(r)] = {r, QStringLiteral("K%1").arg(r * 7919 % 100000, 5, 10, QLatin1Char('0')),
                                          1 + r % 100, 1 + r % 10};
    return t;
}

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString Document(int fields, Long rows)
{
    static std::map<std::pair<int, Long>, QString> written;
    auto& path = written[{fields, rows}];
    if (path.isEmpty()) {
        path = Folder().filePath(QStringLiteral("doc_%1_%2.dv0").arg(fields).arg(rows));
        bench::WriteDocument(path, bench::Page(), Fields(fields), Table(rows));
    }
    return path;
}

using bench::OpenWindow;

constexpr Integer kZooms[] = {100, 160};

void BM_ZoomStep(benchmark::State& state)
{
    auto w = OpenWindow(Document(500, 0));
    int turn = 0;
    for (auto _ : state) {
        w->Zoom = kZooms[turn++ % 2];
        w->AplicaZoom(350, 250, 0);
    }
}

// The renderer alone over the same 500 fields and boxes at the same zooms.
void BM_RendererAlone(benchmark::State& state)
{
    auto w = OpenWindow(Document(500, 0));
    FieldBoxList list;
    for (int i = 1; i <= w->PICTEXT->UBound(); ++i)
        list.Add(w->Campos[static_cast<size_t>(i)], std::make_unique<platform::PictureBox>());
    FieldRenderer r(list, [](const rt::RuntimeError& e) { std::fprintf(stderr, "%s\n", e.what()); });
    int turn = 0;
    for (auto _ : state) {
        list.zoomFactor = kZooms[turn++ % 2] / 100.0f;
        for (Long k = 1; k <= w->PICTEXT->UBound(); ++k) {
            const Campo& c = list.campos[k];
            r.PintaCampo(true, false, false, k, static_cast<Single>(c.anchofuente), static_cast<Single>(c.tamano),
                         c.angulo, c.fuente, (*w->PICTEXT)[k].Tag, 0, c.compx, c.compy);
        }
    }
}

// The floor: the same 500 texts drawn plainly into boxes of the same sizes at the same zooms.
void BM_PlainBoxes(benchmark::State& state)
{
    auto w = OpenWindow(Document(500, 0));
    std::vector<bench::PlainField> fields[2];
    for (int z = 0; z < 2; ++z)
        for (int k = 1; k <= w->PICTEXT->UBound(); ++k)
            fields[z].push_back(bench::MakePlainField(w->Campos[static_cast<size_t>(k)], (*w->PICTEXT)[k].Tag,
                                                      kZooms[z] / 100.0));
    int turn = 0;
    for (auto _ : state)
        bench::DrawPlain(fields[turn++ % 2]);
}

// One millimetre of scrolling: the canvas moves and the ruler takes its new origin.
void BM_ScrollStep(benchmark::State& state)
{
    auto w = OpenWindow(Document(500, 0));
    const int start = w->HScroll1->value();
    int turn = 0;
    for (auto _ : state)
        w->HScroll1->setValue(start + (turn++ % 2));
}

// The same with what the move leaves to paint painted, as the screen shows it.
void BM_ScrollStepPainted(benchmark::State& state)
{
    auto w = OpenWindow(Document(500, 0));
    const int start = w->HScroll1->value();
    int turn = 0;
    for (auto _ : state) {
        w->HScroll1->setValue(start + (turn++ % 2));
        QApplication::processEvents();
    }
}

void BM_Open(benchmark::State& state)
{
    const QString path = Document(1000, 100000);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<Form3>();
        w->resize(1400, 900);
        w->Load();
        w->show();
        state.ResumeTiming();
        w->AbreDocumento(path);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}

// Bytes held on the heap (allocated blocks, mapped ones included): unlike the
// resident size, it does not let the table grow unseen into heap that earlier
// benchmarks freed.
double HeapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks) + static_cast<double>(m.hblkhd);
}

void BM_MemoryOfAMillionRows(benchmark::State& state)
{
    const QString path = Document(1000, 1000000);
    for (auto _ : state) {
        auto idle = std::make_unique<Form3>();
        idle->resize(1400, 900);
        idle->Load();
        idle->show();
        QApplication::processEvents();
        const double before = HeapBytes();
        auto w = OpenWindow(path);
        state.counters["MB_above_idle"] = (HeapBytes() - before) / 1048576.0;
        state.counters["rows"] = static_cast<double>(w->Tbl.filas);
    }
}

BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RendererAlone)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainBoxes)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScrollStepPainted)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_MemoryOfAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// Prints, after the usual table, the figures against their goals.
class GoalReporter : public bench::MedianReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double zoom = Figure("BM_ZoomStep"), alone = Figure("BM_RendererAlone");
        const double floor = Figure("BM_PlainBoxes");
        const double scroll = Figure("BM_ScrollStep") / 1000, open = Figure("BM_Open");
        const double memoryMb = Counter("MB_above_idle");
        const auto goal = [](bool met) { return met ? "goal met" : "goal missed"; };
        std::printf("zoom step %.2f ms, floor (plain boxes) %.2f ms, ratio %.2f (goal <= 1.3): %s; renderer alone %.2f ms\n",
                    zoom, floor, zoom / floor, goal(zoom <= 1.3 * floor), alone);
        std::printf("scroll step %.3f ms median (goal < 1 ms): %s; %.3f ms with the window painted\n", scroll,
                    goal(scroll < 1), Figure("BM_ScrollStepPainted") / 1000);
        std::printf("open 1,000 fields and 100,000 rows %.0f ms (goal < 500 ms): %s\n", open, goal(open < 500));
        std::printf("open 1,000,000 rows: %.1f MB above the idle program (goal < 200 MB): %s\n", memoryMb,
                    goal(memoryMb < 200));
    }
};

} // namespace

int main(int argc, char** argv)
{
    GoalReporter reporter;
    return bench::RunWindowBenchmarks(argc, argv, bench::Page(), reporter);
}
