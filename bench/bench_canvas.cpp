// Editing a document of 500 fields, each against drawing those 500 fields in the
// same window at the same zoom (RecolocaCampos), measured in the same run:
// - select all; duplicate the 500; undo that duplicate; delete one field of 500:
//   goal at most 1.5 times the drawing each, on the median of seven repetitions;
//   a ratio over its goal is reported as a missed goal.

#include "median_reporter.h"
#include "window_benchmarks.h"
#include "document/document_files.h"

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
    const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
    const double sizes[] = {7, 8, 9, 10, 12, 14, 16, 24};
    std::vector<StoredField> fields(1);
    for (int i = 0; i < 500; ++i) {
        StoredField f;
        Campo& c = f.campo;
        c.tipo = static_cast<Integer>(1 + i % 5);
        // Numbers of one digit fit every mask, the one digit an empty table gives included.
        c.numcampo = static_cast<Integer>(c.tipo == CampoEtiqueta ? 0 : 1 + i % 9);
        c.anterior = c.tipo == CampoEtiqueta ? QStringLiteral("SORTEO") : QStringLiteral("Nº ");
        c.fuente = QString::fromLatin1(faces[i % 3]);
        c.tamano = -sizes[i % 8];
        c.altopx = c.tamano * platform::kDocumentDpi / 72;
        c.sindeformar = true;
        c.anchonominal = 12 + i % 7;
        c.altonominal = 4 + i % 3;
        c.x = (i % 10) * 20;
        c.y = (i / 10 % 28) * 10;
        f.fondo = 0xFFFFFF;
        fields.push_back(f);
    }
    const QString path = dir.filePath(QStringLiteral("canvas.dv0"));
    const ListaCambios none;
    // An empty table whose figures the table panel accepts (series 1 to 100, 10
    // fractions, shares of 4 in a series of 200), so opening reports nothing.
    Tabla table;
    table.base = 1;
    table.desde = 1;
    table.hasta = 100;
    table.fracserie = 10;
    table.costeserie = 200;
    table.costepart = 4;
    SaveDocumentFiles(path, DocumentFilesContents{Page(), fields, none, table, std::vector<Imagen>(1), 0});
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
        const double draw = medians_["BM_DrawFields"];
        std::printf("drawing 500 fields %.2f ms\n", draw);
        for (const char* name : {"BM_SelectAll", "BM_Duplicate", "BM_UndoDuplicate", "BM_DeleteOne"}) {
            const double ratio = medians_[name] / draw;
            std::printf("%s %.2f ms, ratio %.2f (goal <= 1.5): %s\n", name, medians_[name], ratio,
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
