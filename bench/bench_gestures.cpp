// Mouse gestures on a page of 500 fields, each event followed by the repaint it
// asks for, against floors measured in the same run:
// - one move of a right-button drag of 100 selected fields, outlines only (also
//   its handler alone), and one canvas move while a guide is dragged: goal under
//   1 ms each, beside a move that only updates the rulers and the status line, and
//   beside drawing one field;
// - the release of a live (Shift) move of 100 fields: goal at most 1.5 times
//   drawing those 100 fields.

#include "median_reporter.h"
#include "window_benchmarks.h"
#include "document_builder.h"

#include <QApplication>

#include <cstdio>

namespace {

using bench::OpenWindow;
using bench::Page;

constexpr int kCampos = 500;
constexpr Integer kMovidos = 100;

// 500 fields in 10 columns of 50 rows, the kinds, faces and sizes taking turns.
QString Document(const QTemporaryDir& dir)
{
    bench::FieldGrid grid;
    grid.faces = {"Arial", "Courier New", "Times New Roman"};
    grid.sizes = {8, 10, 12, 9, 14};
    grid.label = QStringLiteral("PREMIO");
    grid.prefix = QStringLiteral("N.");
    grid.stepX = 19.5;
    grid.rows = kCampos / grid.columns;
    grid.stepY = 5.6;
    grid.widths = {15};
    grid.heights = {4};
    const QString path = dir.filePath(QStringLiteral("gestures.dv0"));
    // A table with its prices, so the panel opens without asking for them.
    bench::WriteDocument(path, Page(), bench::GridFields(grid, kCampos), bench::PricedTable(1, 1, 10, 20000, 500));
    return path;
}

QString& Path()
{
    static QString path;
    return path;
}

// The window with fields 1..100 selected.
std::unique_ptr<Form3> OpenSelected()
{
    auto w = OpenWindow(Path());
    w->VISUAL(1, 0);
    for (Long i = 2; i <= kMovidos; ++i)
        w->VISUAL(i, 1);
    QApplication::processEvents();
    return w;
}

// One event and the painting it asked for.
template <class F>
void Event(F&& handler)
{
    handler();
    QApplication::processEvents();
}

void BM_StatusOnlyMove(benchmark::State& state)
{
    auto w = OpenSelected();
    Single x = 1;
    for (auto _ : state) {
        x = 3 - x;
        Event([&] { w->PICTEXT_MouseMove(1, 0, 0, x, 1); });
    }
}

void BM_DrawOneField(benchmark::State& state)
{
    auto w = OpenSelected();
    const Campo c = w->Campos[1];
    for (auto _ : state)
        Event([&] {
            w->PintaCampo(true, false, false, 1, static_cast<Single>(c.anchofuente), static_cast<Single>(c.tamano),
                          c.angulo, c.fuente, (*w->PICTEXT)[1].Tag, 0, c.compx, c.compy);
        });
}

// A right-button drag of fields 1..100 from box 1, outlines only: each move goes
// one millimetre right of the grab point, then back. `paint` times the painting
// the move asks for too.
void DragOutlines(benchmark::State& state, bool paint)
{
    auto w = OpenSelected();
    Event([&] { w->PICTEXT_MouseDown(1, 2, 0, 1, 1); });
    Single x = 0;
    for (auto _ : state) {
        x = 2 - x;
        w->PICTEXT_MouseMove(1, 2, 0, x, 1);
        if (!paint)
            state.PauseTiming();
        QApplication::processEvents();
        if (!paint)
            state.ResumeTiming();
    }
    w->PICTEXT_MouseUp(1, 2, 0, 1, 1);
}

void BM_DragOutlines100(benchmark::State& state)
{
    DragOutlines(state, true);
}

void BM_DragOutlines100Handler(benchmark::State& state)
{
    DragOutlines(state, false);
}

void BM_DragGuide(benchmark::State& state)
{
    auto w = OpenSelected();
    w->REGH_MouseDown(1, 0, 0, 0); // a new guide follows the pointer
    const Single y = (*w->PICTEXT)[1].Top() + 1;
    Single dy = 0;
    for (auto _ : state) {
        dy = 3 - dy; // across the boxes of the first rows
        Event([&] { w->Picture2_MouseMove(0, 0, 300, y + dy); });
    }
}

void BM_DrawFields100(benchmark::State& state)
{
    auto w = OpenSelected();
    for (auto _ : state)
        Event([&] {
            for (Long i = 1; i <= kMovidos; ++i) {
                const Campo& c = w->Campos[static_cast<size_t>(i)];
                w->PintaCampo(true, false, false, i, static_cast<Single>(c.anchofuente),
                              static_cast<Single>(c.tamano), c.angulo, c.fuente, (*w->PICTEXT)[i].Tag, 0, c.compx,
                              c.compy);
            }
        });
}

void BM_ReleaseLiveMove100(benchmark::State& state)
{
    auto w = OpenSelected();
    Single step = 1;
    for (auto _ : state) {
        state.PauseTiming();
        step = -step;
        Event([&] { w->PICTEXT_MouseDown(1, 2, 1, 1, 1); });
        Event([&] { w->PICTEXT_MouseMove(1, 2, 1, 1 + step, 1); });
        state.ResumeTiming();
        Event([&] { w->PICTEXT_MouseUp(1, 2, 1, 1 + step, 1); });
    }
}

BENCHMARK(BM_StatusOnlyMove)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawOneField)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DragOutlines100)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DragOutlines100Handler)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DragGuide)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawFields100)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReleaseLiveMove100)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

class GoalReporter : public bench::MedianReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double status = Figure("BM_StatusOnlyMove");
        const double one = Figure("BM_DrawOneField");
        std::printf("move updating the rulers and status line %.3f ms; drawing one field %.3f ms\n", status, one);
        for (const char* name : {"BM_DragOutlines100", "BM_DragOutlines100Handler", "BM_DragGuide"})
            std::printf("%s %.3f ms (goal < 1 ms), %.2f times the status move, %.2f times one field\n", name,
                        Figure(name), Figure(name) / status, Figure(name) / one);
        const double draw = Figure("BM_DrawFields100");
        std::printf("drawing 100 fields %.2f ms\nBM_ReleaseLiveMove100 %.2f ms, ratio %.2f (goal <= 1.5)\n", draw,
                    Figure("BM_ReleaseLiveMove100"), Figure("BM_ReleaseLiveMove100") / draw);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    GoalReporter reporter;
    return bench::RunWindowBenchmarks(argc, argv, Page(), reporter,
                                      [&](platform::ServiceSet&) { Path() = Document(folder); });
}
