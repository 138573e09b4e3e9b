// Editing a document of 500 fields, each against drawing those 500 fields in the
// same window at the same zoom (RecolocaCampos), measured in the same run:
// - select all; duplicate the 500; undo that duplicate; delete one field of 500:
//   goal at most 1.5 times the drawing each, on the median of seven repetitions;
//   a ratio over its goal is reported as a missed goal.

#include "median_reporter.h"
#include "window_benchmarks.h"
#include "document_builder.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

using bench::OpenWindow;
using bench::Page;

// Every question is answered Yes, the field limit's included.
class YesMessages : public platform::MessageService {
public:
    int show(const QString&, int, const QString&) override { return platform::vbYes; }
};

// 500 valid fields of the five kinds in a grid, in the faces and sizes of a
// numbering sheet, with the sizes a saved document keeps.
QString Document(const QTemporaryDir& dir)
{
    bench::FieldGrid grid;
    grid.faces = {"Arial", "Times New Roman", "Courier New"};
    grid.sizes = {7, 8, 9, 10, 12, 14, 16, 24};
    grid.label = QStringLiteral("SORTEO");
    grid.prefix = QStringLiteral("Nº ");
    grid.widths = {12, 13, 14, 15, 16, 17, 18};
    grid.heights = {4, 5, 6};
    const QString path = dir.filePath(QStringLiteral("canvas.dv0"));
    // An empty table whose figures the table panel accepts (series 1 to 100, 10
    // fractions, shares of 4 in a series of 200), so opening reports nothing.
    bench::WriteDocument(path, Page(), bench::GridFields(grid, 500), bench::PricedTable(1, 100, 10, 200, 4));
    return path;
}

QString& Path()
{
    static QString path;
    return path;
}

std::unique_ptr<Form3> OpenWindow()
{
    return OpenWindow(Path());
}

void BM_DrawFields(benchmark::State& state)
{
    auto w = OpenWindow();
    for (auto _ : state)
        w->RecolocaCampos();
}

void BM_SelectAll(benchmark::State& state)
{
    auto w = OpenWindow();
    for (auto _ : state) {
        state.PauseTiming();
        w->LimpiaSeleccion();
        state.ResumeTiming();
        w->e14_Click();
    }
}

void BM_Duplicate(benchmark::State& state)
{
    auto w = OpenWindow();
    for (auto _ : state) {
        state.PauseTiming();
        w->e14_Click();
        state.ResumeTiming();
        w->e12_Click();
        state.PauseTiming();
        w->e1_Click();
        state.ResumeTiming();
    }
}

void BM_UndoDuplicate(benchmark::State& state)
{
    auto w = OpenWindow();
    for (auto _ : state) {
        state.PauseTiming();
        w->e14_Click();
        w->e12_Click();
        state.ResumeTiming();
        w->e1_Click();
    }
}

void BM_DeleteOne(benchmark::State& state)
{
    auto w = OpenWindow();
    for (auto _ : state) {
        state.PauseTiming();
        w->VISUAL(1, 0);
        state.ResumeTiming();
        w->e13_Click();
        state.PauseTiming();
        w->e1_Click(); // back to 500 fields
        state.ResumeTiming();
    }
}

BENCHMARK(BM_DrawFields)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Duplicate)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_UndoDuplicate)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DeleteOne)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

class GoalReporter : public bench::MedianReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double draw = Figure("BM_DrawFields");
        std::printf("drawing 500 fields %.2f ms\n", draw);
        for (const char* name : {"BM_SelectAll", "BM_Duplicate", "BM_UndoDuplicate", "BM_DeleteOne"}) {
            const double ratio = Figure(name) / draw;
            std::printf("%s %.2f ms, ratio %.2f (goal <= 1.5): %s\n", name, Figure(name), ratio,
                        ratio <= 1.5 ? "goal met" : "goal missed");
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    GoalReporter reporter;
    return bench::RunWindowBenchmarks(argc, argv, Page(), reporter, [&](platform::ServiceSet& services) {
        services.messages = std::make_shared<YesMessages>();
        Path() = Document(folder);
    });
}
