// A document at the field limit (32,767 fields) against the same page of 500
// fields, measured in the same run, each figure per field so the growth shows:
// - opening (reading the three files, placing and drawing every box);
// - a zoom step (100 % and 160 % in turn);
// - a full repaint of the page canvas with every box shown;
// goal for each: the time per field at 32,767 fields at most 2 times the time per
// field at 500 (growth linear in the fields, not with their square);
// - the heap the open 32,767-field document holds above the idle window (heap
//   counters, so what earlier runs freed does not count): goal at most the bytes
//   of the boxes' pictures plus 3 KiB a field;
// - opening a damaged field file of the reader's largest size (records of one
//   byte over and over, 32,767 fields taken) against opening the 32,767-field
//   document, in the same run: goal at most its time, and its heap at most the
//   sound document's.

#include "median_reporter.h"
#include "window_benchmarks.h"
#include "document_builder.h"

#include "document/field_record_file.h"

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
    bench::FieldGrid grid;
    grid.faces = {"Arial", "Times New Roman", "Courier New"};
    grid.sizes = {7, 8, 9, 10, 12};
    grid.label = QStringLiteral("SORTEO");
    grid.prefix = QStringLiteral("Nº ");
    grid.columns = 40;
    grid.rows = (count + grid.columns - 1) / grid.columns;
    grid.stepX = Page().H / grid.columns;
    grid.stepY = Page().V / grid.rows;
    grid.widths = {12};
    grid.heights = {4};
    path = dir.filePath(QStringLiteral("large_%1.dv0").arg(count));
    bench::WriteDocument(path, Page(), bench::GridFields(grid, count), bench::PricedTable(1, 100, 10, 500, 5));
    return path;
}

// The largest document with its field file replaced by one of the reader's largest
// size: records of 1,017 "x" and a byte, then 1,017 "x" of a record cut short.
QString DamagedDocument()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    const QString base = dir.filePath(QStringLiteral("damaged"));
    const QString sound = Document(kLimit).chopped(4);
    for (const char* ext : {".dv0", ".tv0"})
        QFile::copy(sound + QLatin1String(ext), base + QLatin1String(ext));
    constexpr qint64 kRecord = RegistroCampoDisco::kLongitud;
    QByteArray bytes = (QByteArray(kRecord - 1, 'x') + '\x01').repeated(kMaxFieldFileBytes / kRecord);
    bytes += QByteArray(kMaxFieldFileBytes % kRecord, 'x');
    QFile mv0(base + QStringLiteral(".mv0"));
    if (!mv0.open(QIODevice::WriteOnly) || mv0.write(bytes) != bytes.size())
        qFatal("cannot write the damaged field file");
    path = base + QStringLiteral(".dv0");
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

void OpenEach(benchmark::State& state, const QString& path)
{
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

void BM_Open(benchmark::State& state)
{
    OpenEach(state, Document(static_cast<int>(state.range(0))));
}

void BM_OpenDamaged(benchmark::State& state)
{
    OpenEach(state, DamagedDocument());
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

// The heap the open document holds, and its boxes' pictures, as counters named
// MB_held and MB_pictures followed by suffix.
void HeapOf(benchmark::State& state, const QString& path, const std::string& suffix)
{
    for (auto _ : state) {
        std::unique_ptr<Form3> w = EmptyWindow();
        const double before = HeapBytes();
        w->AbreDocumento(path);
        QApplication::processEvents();
        const double held = HeapBytes() - before;
        double pictures = 0;
        for (int i = 1; i <= w->PICTEXT->UBound(); ++i)
            pictures += static_cast<double>((*w->PICTEXT)[i].Picture().sizeInBytes());
        state.counters["MB_held" + suffix] = held / (1 << 20);
        state.counters["MB_pictures" + suffix] = pictures / (1 << 20);
    }
}

void BM_HeapOfTheLargestDocument(benchmark::State& state)
{
    HeapOf(state, Document(kLimit), "");
}

void BM_HeapOfTheLargestDamagedFile(benchmark::State& state)
{
    HeapOf(state, DamagedDocument(), "_damaged");
}

BENCHMARK(BM_Open)->Arg(kSmall)->Arg(kLimit)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ZoomStep)->Arg(kSmall)->Arg(kLimit)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Repaint)->Arg(kSmall)->Arg(kLimit)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_HeapOfTheLargestDocument)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenDamaged)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_HeapOfTheLargestDamagedFile)->Unit(benchmark::kMillisecond)->Iterations(1);

class GoalReporter : public bench::MedianReporter {
public:
    void Finalize() override
    {
        MedianReporter::Finalize();
        for (const char* name : {"BM_Open", "BM_ZoomStep", "BM_Repaint"}) {
            const double a = Figure(name, std::to_string(kSmall));
            const double b = Figure(name, std::to_string(kLimit));
            const double growth = (b / kLimit) / (a / kSmall);
            std::printf("%s: %.2f ms for %d fields, %.2f ms for %d (%.1f times the fields, %.1f times the time): "
                        "%.2f times the time per field (goal <= 2)%s\n",
                        name, a, kSmall, b, kLimit, double(kLimit) / kSmall, b / a, growth,
                        growth <= 2 ? "" : "  ** GOAL MISSED **");
        }
        const double heldMb = Counter("MB_held"), picturesMb = Counter("MB_pictures");
        const double allowed = picturesMb + kLimit * 3.0 / 1024;
        std::printf("open %d fields: %.1f MB of heap held, %.1f MB of it the boxes' pictures (goal <= %.1f MB)%s\n",
                    kLimit, heldMb, picturesMb, allowed, heldMb <= allowed ? "" : "  ** GOAL MISSED **");
        const double damaged = Figure("BM_OpenDamaged"), sound = Figure("BM_Open", std::to_string(kLimit));
        std::printf("open a damaged field file of %lld bytes: %.2f ms, the %d-field document %.2f ms: %.2f times its "
                    "time (goal <= 1)%s\n",
                    static_cast<long long>(kMaxFieldFileBytes), damaged, kLimit, sound, damaged / sound,
                    damaged <= sound ? "" : "  ** GOAL MISSED **");
        const double damagedMb = Counter("MB_held_damaged");
        std::printf("open the damaged field file: %.1f MB of heap held, %.1f MB of it the boxes' pictures; the "
                    "%d-field document %.1f MB (goal <= it)%s\n",
                    damagedMb, Counter("MB_pictures_damaged"), kLimit, heldMb, damagedMb <= heldMb ? "" : "  ** GOAL MISSED **");
    }
};

} // namespace

int main(int argc, char** argv)
{
    GoalReporter reporter;
    return bench::RunWindowBenchmarks(argc, argv, Page(), reporter, {}, [] { OpenWindows().clear(); });
}
