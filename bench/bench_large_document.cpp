// A document at the field limit (32,767 fields) against the same page of 500
// fields, measured in the same run, each figure per field so the growth shows:
// - opening (reading the three files, placing and drawing every box);
// - a zoom step (100 % and 160 % in turn);
// - a full repaint of the page canvas with every box shown;
// goal for each: the time per field at 32,767 fields at most 2 times the time per
// field at 500 (growth linear in the fields, not with their square);
// - the heap the open 32,767-field document holds above the idle window (heap
//   counters, so what earlier runs freed does not count): goal at most the bytes
//   of the boxes' pictures plus 3 KiB a field.

#include "median_reporter.h"
#include "window_benchmarks.h"
#include "document/document_files.h"

#include <QScrollBar>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using bench::OpenWindow;
using bench::Page;

constexpr int kSmall = 500;
constexpr int kLimit = 32767;

// Fields of the five kinds, in the faces and sizes of a numbering sheet, laid out
// in a grid over the work block whatever their number.
QString Document(int count)
{
    static QTemporaryDir dir;
    static std::map<int, QString> written;
    QString& path = written[count];
    if (!path.isEmpty())
        return path;
    const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
    const double sizes[] = {7, 8, 9, 10, 12};
    std::vector<StoredField> fields(1);
    fields.reserve(static_cast<size_t>(count) + 1);
    const int across = 40;
    const int down = (count + across - 1) / across;
    for (int i = 0; i < count; ++i) {
        StoredField f;
        Campo& c = f.campo;
        c.tipo = static_cast<Integer>(1 + i % 5);
        // Numbers within the one-digit masks a document without table rows takes.
        c.numcampo = static_cast<Integer>(c.tipo == CampoEtiqueta ? 0 : 1 + i % 9);
        c.anterior = c.tipo == CampoEtiqueta ? QStringLiteral("SORTEO") : QStringLiteral("Nº ");
        c.fuente = QString::fromLatin1(faces[i % 3]);
        c.tamano = -sizes[i % 5];
        c.altopx = c.tamano * platform::kDocumentDpi / 72;
        c.sindeformar = true;
        c.anchonominal = 12;
        c.altonominal = 4;
        c.x = (i % across) * (Page().H / across);
        c.y = (i / across) * (Page().V / down);
        f.fondo = 0xFFFFFF;
        fields.push_back(f);
    }
    Tabla prices;
    prices.base = prices.desde = 1;
    prices.hasta = 100;
    prices.fracserie = 10;
    prices.costepart = 5;
    prices.costeserie = 500;
    path = dir.filePath(QStringLiteral("large_%1.dv0").arg(count));
    const ListaCambios none;
    SaveDocumentFiles(path, DocumentFilesContents{Page(), fields, none, prices, std::vector<Imagen>(1), 0});
    return path;
}

// A document window as the user sees it before a document is opened into it.
std::unique_ptr<Form3> EmptyWindow()
{
    auto w = std::make_unique<Form3>();
    w->resize(1400, 900);
    w->Load();
    w->show();
    QApplication::processEvents();
    return w;
}

void BM_Open(benchmark::State& state)
{
    const QString path = Document(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Form3> w = EmptyWindow();
        state.ResumeTiming();
        w->AbreDocumento(path);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}

// The windows kept open between the runs of one size, closed before the program ends.
std::map<int, std::unique_ptr<Form3>>& OpenWindows()
{
    static std::map<int, std::unique_ptr<Form3>> open;
    return open;
}

Form3& Window(int count)
{
    auto& w = OpenWindows()[count];
    if (!w)
        w = OpenWindow(Document(count));
    return *w;
}

void BM_ZoomStep(benchmark::State& state)
{
    Form3& w = Window(static_cast<int>(state.range(0)));
    constexpr Integer zooms[] = {100, 160};
    int turn = 0;
    for (auto _ : state) {
        w.Zoom = zooms[turn++ % 2];
        w.AplicaZoom(350, 250, 0);
    }
}

void BM_Repaint(benchmark::State& state)
{
    Form3& w = Window(static_cast<int>(state.range(0)));
    for (auto _ : state)
        w.Picture2->repaint();
}

// Bytes of heap in use, from the allocator's own counters.
double HeapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

void BM_HeapOfTheLargestDocument(benchmark::State& state)
{
    const QString path = Document(kLimit);
    for (auto _ : state) {
        std::unique_ptr<Form3> w = EmptyWindow();
        const double before = HeapBytes();
        w->AbreDocumento(path);
        QApplication::processEvents();
        const double held = HeapBytes() - before;
        double pictures = 0;
        for (int i = 1; i <= w->PICTEXT->UBound(); ++i)
            pictures += static_cast<double>((*w->PICTEXT)[i].Picture().sizeInBytes());
        state.counters["MB_held"] = held / (1 << 20);
        state.counters["MB_pictures"] = pictures / (1 << 20);
    }
}

BENCHMARK(BM_Open)->Arg(kSmall)->Arg(kLimit)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ZoomStep)->Arg(kSmall)->Arg(kLimit)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Repaint)->Arg(kSmall)->Arg(kLimit)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_HeapOfTheLargestDocument)->Unit(benchmark::kMillisecond)->Iterations(1);

class GoalReporter : public bench::MedianReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        MedianReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "median")
                byArg_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
            if (const auto it = run.counters.find("MB_held"); it != run.counters.end())
                heldMb_ = it->second;
            if (const auto it = run.counters.find("MB_pictures"); it != run.counters.end())
                picturesMb_ = it->second;
        }
    }
    void Finalize() override
    {
        MedianReporter::Finalize();
        const std::string small = "/" + std::to_string(kSmall);
        const std::string limit = "/" + std::to_string(kLimit);
        for (const char* name : {"BM_Open", "BM_ZoomStep", "BM_Repaint"}) {
            const double a = byArg_[name + small];
            const double b = byArg_[name + limit];
            const double growth = (b / kLimit) / (a / kSmall);
            std::printf("%s: %.2f ms for %d fields, %.2f ms for %d (%.1f times the fields, %.1f times the time): "
                        "%.2f times the time per field (goal <= 2)%s\n",
                        name, a, kSmall, b, kLimit, double(kLimit) / kSmall, b / a, growth,
                        growth <= 2 ? "" : "  ** GOAL MISSED **");
        }
        const double allowed = picturesMb_ + kLimit * 3.0 / 1024;
        std::printf("open %d fields: %.1f MB of heap held, %.1f MB of it the boxes' pictures (goal <= %.1f MB)%s\n",
                    kLimit, heldMb_, picturesMb_, allowed, heldMb_ <= allowed ? "" : "  ** GOAL MISSED **");
    }

private:
    std::map<std::string, double> byArg_;
    double heldMb_ = 0;
    double picturesMb_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    GoalReporter reporter;
    return bench::RunWindowBenchmarks(argc, argv, Page(), reporter, {}, [] { OpenWindows().clear(); });
}
