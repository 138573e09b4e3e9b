// A document at the field limit (32,767 fields) against the same page of 500
// fields, measured in the same run, each figure per field so the growth shows:
// - opening (reading the three files, placing and drawing every box, painting the page);
// - a zoom step (100 % and 160 % in turn);
// - a full repaint of the page canvas with every box shown;
// goal for each: the time per field at 32,767 fields at most 2 times the time per
// field at 500 (growth linear in the fields, not with their square);
// - the heap the open 32,767-field document holds above the idle window (heap
//   counters, so what earlier runs freed does not count): goal at most the bytes
//   of the boxes' pictures plus 3 KiB a field;
// - opening a damaged field file of the reader's largest size (records of one
//   byte over and over, 32,767 fields taken) against opening the 32,767-field
//   document, the two opened in turn: goal at most its time (the median of the
//   pairs' ratios), and its heap at most the sound document's;
// - opening field files damaged in each of the ways a disk or a bad copy leaves
//   them (sizes at 1e300, every Double at 1e300, -1e300, 1000 with every Int16 at
//   its top, or not a number, noise) against their sound peer of as many fields,
//   in the same run: goal at most twice its time and twice its heap;
// - opening the peer with one member of every field alone at its bound (the largest
//   value the reader takes as it stands, a text at the most characters), one row a
//   member, against the sound peer: goal at most twice its time and twice its heap;
// - opening and scrolling a sound document whose fields are as large as the tools
//   make them (the largest font, boxes of 4000 x 400 mm) against the same document
//   of plain fields, the two in turn: goal at most twice its time;
// - opening in a fresh program, then one zoom step in, the sound peer of 5,000 or
//   15,000 fields with the width or the height of every box (and that alone) at
//   500, 1,000, 3,000 mm or the reader's bound, against the sound peer of as many
//   fields in the same run: goal at most twice its peak resident memory above the
//   idle window, through the open and through the zoom step, and twice its
//   processor time (the medians of three runs each).

#include "../tests/support/field_bounds.h"
#include "fresh_process.h"
#include "median_reporter.h"
#include "window_benchmarks.h"
#include "document_builder.h"

#include "document/field_limits.h"
#include "document/field_record_file.h"
#include "document/preferences_file.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QtEndian>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using bench::OpenWindow;
using bench::Page;

constexpr int kSmall = 500;
constexpr int kLimit = 32767;

// Fields of the five kinds, in the faces of a numbering sheet, laid out in a grid
// over the work block whatever their number, in the sizes and boxes given.
bench::FieldGrid SheetGrid(int count, std::vector<double> sizes, double width, double height)
{
    bench::FieldGrid grid;
    grid.faces = {"Arial", "Times New Roman", "Courier New"};
    grid.sizes = std::move(sizes);
    grid.label = QStringLiteral("SORTEO");
    grid.prefix = QStringLiteral("Nº ");
    grid.columns = 40;
    grid.rows = (count + grid.columns - 1) / grid.columns;
    grid.stepX = Page().H / grid.columns;
    grid.stepY = Page().V / grid.rows;
    grid.widths = {width};
    grid.heights = {height};
    return grid;
}

// The sheet's fields in the sizes of a numbering sheet.
QString Document(int count)
{
    static QTemporaryDir dir;
    static std::map<int, QString> written;
    QString& path = written[count];
    if (!path.isEmpty())
        return path;
    const bench::FieldGrid grid = SheetGrid(count, {7, 8, 9, 10, 12}, 12, 4);
    path = dir.filePath(QStringLiteral("large_%1.dv0").arg(count));
    bench::WriteDocument(path, Page(), bench::GridFields(grid, count), bench::PricedTable(1, 100, 10, 500, 5));
    return path;
}

// The sound document at `sound` with its field file replaced by `fields`, written
// as base.dv0 and its files; its path.
QString WithFieldFile(const QString& base, const QString& sound, const QByteArray& fields)
{
    for (const char* ext : {".dv0", ".tv0"})
        QFile::copy(sound.chopped(4) + QLatin1String(ext), base + QLatin1String(ext));
    QFile mv0(base + QStringLiteral(".mv0"));
    if (!mv0.open(QIODevice::WriteOnly) || mv0.write(fields) != fields.size())
        qFatal("cannot write the damaged field file");
    return base + QStringLiteral(".dv0");
}

// The largest document with its field file replaced by one of the reader's largest
// size: records of 1,017 "x" and a byte, then 1,017 "x" of a record cut short.
QString DamagedDocument()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    constexpr qint64 kRecord = RegistroCampoDisco::kLongitud;
    QByteArray bytes = (QByteArray(kRecord - 1, 'x') + '\x01').repeated(kMaxFieldFileBytes / kRecord);
    bytes += QByteArray(kMaxFieldFileBytes % kRecord, 'x');
    path = WithFieldFile(dir.filePath(QStringLiteral("damaged")), Document(kLimit), bytes);
    return path;
}

// The damaged field files against their sound peer of kPeer fields.
constexpr int kPeer = 5000;
enum Damage { SizesAt1e300, DoublesAt1e300, DoublesAtMinus1e300, DoublesAt1000AndInt16sAtTop, DoublesNotANumber, Noise };
const char* const kDamageNames[] = {"sizes at 1e300", "every Double at 1e300", "every Double at -1e300",
                                    "every Double at 1000, every Int16 at its top", "every Double not a number",
                                    "noise"};
constexpr int kDamages = 6;

QString DamagedPeer(int damage)
{
    static QTemporaryDir dir;
    static std::map<int, QString> written;
    QString& path = written[damage];
    if (!path.isEmpty())
        return path;
    QFile soundFields(Document(kPeer).chopped(4) + QStringLiteral(".mv0"));
    if (!soundFields.open(QIODevice::ReadOnly))
        qFatal("cannot read the sound field file");
    QByteArray bytes = soundFields.readAll();
    constexpr int kSizes[] = {779, 787, 900, 908, 932, 940};
    constexpr int kDoubles[] = {779, 787, 832, 840, 848, 856, 864, 872, 880, 888, 900, 908, 932, 940, 948, 956, 964};
    constexpr int kInt16s[] = {0, 2, 4, 771, 773, 775, 777, 795, 830, 896, 898};
    const auto every = [&bytes](const auto& offsets, auto value) {
        for (qsizetype r = 0; r + RegistroCampoDisco::kLongitud <= bytes.size(); r += RegistroCampoDisco::kLongitud)
            for (const int offset : offsets)
                qToLittleEndian(value, bytes.data() + r + offset);
    };
    switch (static_cast<Damage>(damage)) {
    case SizesAt1e300: every(kSizes, 1e300); break;
    case DoublesAt1e300: every(kDoubles, 1e300); break;
    case DoublesAtMinus1e300: every(kDoubles, -1e300); break;
    case DoublesAt1000AndInt16sAtTop:
        every(kDoubles, 1000.0);
        every(kInt16s, qint16(32767));
        break;
    case DoublesNotANumber: every(kDoubles, std::numeric_limits<double>::quiet_NaN()); break;
    case Noise: {
        std::mt19937 noise(20261216);
        for (char& b : bytes)
            b = static_cast<char>(noise() & 0xFF);
        break;
    }
    }
    path = WithFieldFile(dir.filePath(QStringLiteral("damaged_%1").arg(damage)), Document(kPeer), bytes);
    return path;
}

// The sound peer's fields drawn in their stored width (as the font command leaves
// them, so that the drawn font's width counts), and each member of them alone at
// its bound for every field: one document a member.
constexpr int kMembers = 33;

std::vector<StoredField> DeformedPeerFields()
{
    std::vector<StoredField> fields = bench::GridFields(SheetGrid(kPeer, {7, 8, 9, 10, 12}, 12, 4), kPeer);
    for (size_t i = 1; i < fields.size(); ++i) {
        Campo& c = fields[i].campo;
        c.sindeformar = false;
        c.anchofuente = std::abs(c.tamano) / 2;
    }
    return fields;
}

const std::vector<testsupport::MemberAtBound>& Members()
{
    static const std::vector<testsupport::MemberAtBound> members = [] {
        const std::vector<StoredField> fields = DeformedPeerFields();
        // A whole turn of the grid's faces, sizes, kinds and numbers.
        std::vector<Campo> sample;
        for (size_t i = 1; i <= 90 && i < fields.size(); ++i)
            sample.push_back(fields[i].campo);
        return testsupport::MembersAtTheirBounds(sample, Page());
    }();
    if (members.size() != kMembers)
        qFatal("%d members at their bounds, not %d", int(members.size()), kMembers);
    return members;
}

QString AtBoundPeer(int member)
{
    static QTemporaryDir dir;
    static std::map<int, QString> written;
    QString& path = written[member];
    if (path.isEmpty()) {
        std::vector<StoredField> fields = DeformedPeerFields();
        for (size_t i = 1; i < fields.size(); ++i)
            Members()[static_cast<size_t>(member)].set(fields[i].campo);
        path = dir.filePath(QStringLiteral("bound_%1.dv0").arg(member));
        bench::WriteDocument(path, Page(), fields, bench::PricedTable(1, 100, 10, 500, 5));
    }
    return path;
}

// The plain document of kSmall fields with every field as large as the tools make it.
QString BoundsDocument()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    const bench::FieldGrid grid = SheetGrid(kSmall, {kMaxFontSizePoints}, 4000, 400);
    path = dir.filePath(QStringLiteral("bounds.dv0"));
    bench::WriteDocument(path, Page(), bench::GridFields(grid, kSmall), bench::PricedTable(1, 100, 10, 500, 5));
    return path;
}

// The sound peer of `records` fields, its boxes of 12 x 4 mm or of no size (a box
// of a pixel, as a field file whose boxes were never measured gives), with one box
// dimension of every field at `mm` (0: the sound peer itself), nothing else changed.
enum BoxKind { BoxesOfTheirTexts, BoxesOfNoSize };
const char* const kKindNames[] = {"12 x 4 mm", "of no size"};
enum BoxDimension { BoxWidth, BoxHeight };
const char* const kDimensionNames[] = {"width", "height"};
constexpr int kBoxRecords[] = {5000, 15000};
constexpr int kBoxMms[] = {500, 1000, 3000, static_cast<int>(kMaxBoxMm)};

QString BoxDocument(int records, int kind, int dimension, int mm)
{
    static QTemporaryDir dir;
    static std::map<std::tuple<int, int, int, int>, QString> written;
    QString& path = written[{records, kind, dimension, mm}];
    if (!path.isEmpty())
        return path;
    const double side = kind == BoxesOfTheirTexts ? 1 : 0;
    std::vector<StoredField> fields =
        bench::GridFields(SheetGrid(records, {7, 8, 9, 10, 12}, 12 * side, 4 * side), records);
    for (size_t i = 1; mm > 0 && i < fields.size(); ++i)
        (dimension == BoxWidth ? fields[i].campo.anchonominal : fields[i].campo.altonominal) = mm;
    path = dir.filePath(QStringLiteral("boxes_%1_%2_%3_%4.dv0").arg(records).arg(kind).arg(dimension).arg(mm));
    bench::WriteDocument(path, Page(), fields, bench::PricedTable(1, 100, 10, 500, 5));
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

void OpenUntilShown(Form3& w, const QString& path)
{
    // Until the page shows: the canvas paints what the view shows.
    w.AbreDocumento(path);
    QApplication::processEvents();
}

void OpenEach(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Form3> w = EmptyWindow();
        state.ResumeTiming();
        OpenUntilShown(*w, path);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}

void BM_Open(benchmark::State& state)
{
    OpenEach(state, Document(static_cast<int>(state.range(0))));
}

void BM_OpenPeer(benchmark::State& state)
{
    OpenEach(state, Document(kPeer));
}

void BM_OpenDamagedPeer(benchmark::State& state)
{
    OpenEach(state, DamagedPeer(static_cast<int>(state.range(0))));
}

void BM_OpenAtBoundPeer(benchmark::State& state)
{
    OpenEach(state, AtBoundPeer(static_cast<int>(state.range(0))));
}

// Opening, then scrolling the view over the whole canvas a step at a time.
void OpenAndScroll(Form3& w, const QString& path)
{
    OpenUntilShown(w, path);
    // Each step shown, as the user sees it.
    for (QScrollBar* bar : {w.HScroll1.data(), w.VScroll1.data()})
        for (int v = bar->minimum(); v <= bar->maximum(); v += std::max(bar->pageStep(), 1)) {
            bar->setValue(v);
            QApplication::processEvents();
        }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A document against its peer, opened in turn, a pair at a time and each pair in
// the other order from the one before, so that a machine whose speed drifts over
// seconds slows both alike. Counters named after `name`: the median of each one's
// times (ms) and the median of the pairs' ratios.
void InTurn(benchmark::State& state, const std::string& name, const QString& path, const QString& peer,
            void (*step)(Form3&, const QString&))
{
    constexpr int kPairs = 7;
    const auto timed = [step](const QString& p) {
        std::unique_ptr<Form3> w = EmptyWindow();
        QElapsedTimer clock;
        clock.start();
        step(*w, p);
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        w.reset();
        return ms;
    };
    for (auto _ : state) {
        std::vector<double> mine, peers, ratios;
        for (int k = 0; k < kPairs; ++k) {
            double a = 0, b = 0;
            if (k % 2 == 0) {
                a = timed(path);
                b = timed(peer);
            } else {
                b = timed(peer);
                a = timed(path);
            }
            mine.push_back(a);
            peers.push_back(b);
            ratios.push_back(a / b);
        }
        state.counters[name + "_ms"] = Median(mine);
        state.counters[name + "_peer_ms"] = Median(peers);
        state.counters[name + "_ratio"] = Median(ratios);
    }
}

void BM_OpenDamagedInTurnWithTheLargest(benchmark::State& state)
{
    InTurn(state, "damaged", DamagedDocument(), Document(kLimit), OpenUntilShown);
}

void BM_OpenAndScrollBoundsInTurnWithPlain(benchmark::State& state)
{
    InTurn(state, "bounds", BoundsDocument(), Document(kSmall), OpenAndScroll);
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

void BM_HeapOfThePeer(benchmark::State& state)
{
    HeapOf(state, Document(kPeer), "_peer");
}

void BM_HeapOfADamagedPeer(benchmark::State& state)
{
    HeapOf(state, DamagedPeer(static_cast<int>(state.range(0))), "_damaged_" + std::to_string(state.range(0)));
}

void BM_HeapOfAnAtBoundPeer(benchmark::State& state)
{
    HeapOf(state, AtBoundPeer(static_cast<int>(state.range(0))), "_bound_" + std::to_string(state.range(0)));
}

// Processor time this process has used, ms.
double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// In a fresh program: the document at `path` opened into an idle window until the
// page shows, then one zoom step in, as the View menu's Acercar takes it. Figures:
// the peak resident memory above the idle window through the open and through the
// zoom step (kB), the processor time of each (ms) and the wall time of the open.
int MeasureOpenAndZoom(const QString& path)
{
    std::unique_ptr<Form3> w = EmptyWindow();
    const long before = bench::StartPeak();
    const double cpu = CpuMs();
    QElapsedTimer clock;
    clock.start();
    OpenUntilShown(*w, path);
    bench::ReportFigure("open_wall_ms", static_cast<double>(clock.nsecsElapsed()) / 1e6);
    const double opened = CpuMs();
    bench::ReportFigure("open_cpu_ms", opened - cpu);
    bench::ReportFigure("open_peak_kB", static_cast<double>(bench::StatusKb("VmHWM:") - before));
    w->ZoomCentroVista(1);
    QApplication::processEvents();
    bench::ReportFigure("zoom_cpu_ms", CpuMs() - opened);
    bench::ReportFigure("zoom_peak_kB", static_cast<double>(bench::StatusKb("VmHWM:") - before));
    bench::ReportFigure("process_peak_kB", static_cast<double>(bench::StatusKb("VmHWM:")));
    return 0;
}

constexpr const char* kOpenAndZoom = "open-and-zoom";

// The medians of three fresh programs' figures, as counters named after `name`.
void OpenAndZoomInFreshPrograms(benchmark::State& state, const std::string& name, const QString& path)
{
    constexpr int kRuns = 3;
    const char* const figures[] = {"open_peak_kB", "zoom_peak_kB", "process_peak_kB", "open_cpu_ms", "zoom_cpu_ms",
                                   "open_wall_ms"};
    for (auto _ : state) {
        std::map<std::string, std::vector<double>> runs;
        for (int k = 0; k < kRuns; ++k) {
            const std::map<std::string, double> run = bench::FiguresInFreshProcess(kOpenAndZoom, path.toStdString());
            for (const char* figure : figures) {
                const auto it = run.find(figure);
                if (it == run.end()) {
                    state.SkipWithError("a fresh program gave no figures");
                    return;
                }
                runs[figure].push_back(it->second);
            }
        }
        for (const char* figure : figures)
            state.counters[name + "_" + figure] = Median(runs[figure]);
    }
}

std::string BoxRowName(int records, int kind, int dimension, int mm)
{
    return "boxes_" + std::to_string(records) + "_" + std::to_string(kind) +
        (mm == 0 ? std::string("_sound") : std::string("_") + kDimensionNames[dimension] + "_" + std::to_string(mm));
}

// Arguments: records, kind, dimension, mm (0 for the sound peer).
void BM_BoxesOpenAndZoomInAFreshProgram(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    const int dimension = static_cast<int>(state.range(2));
    const int mm = static_cast<int>(state.range(3));
    OpenAndZoomInFreshPrograms(state, BoxRowName(records, kind, dimension, mm),
                               BoxDocument(records, kind, dimension, mm));
}

void BoxArguments(benchmark::internal::Benchmark* b)
{
    for (const int records : kBoxRecords)
        for (const int kind : {BoxesOfTheirTexts, BoxesOfNoSize}) {
            b->Args({records, kind, BoxWidth, 0});
            for (const int dimension : {BoxWidth, BoxHeight})
                for (const int mm : kBoxMms)
                    b->Args({records, kind, dimension, mm});
        }
}

BENCHMARK(BM_Open)->Arg(kSmall)->Arg(kLimit)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ZoomStep)->Arg(kSmall)->Arg(kLimit)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Repaint)->Arg(kSmall)->Arg(kLimit)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_HeapOfTheLargestDocument)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenDamagedInTurnWithTheLargest)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HeapOfTheLargestDamagedFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenPeer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenDamagedPeer)->DenseRange(0, kDamages - 1)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_HeapOfThePeer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HeapOfADamagedPeer)->DenseRange(0, kDamages - 1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenAtBoundPeer)->DenseRange(0, kMembers - 1)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_HeapOfAnAtBoundPeer)->DenseRange(0, kMembers - 1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenAndScrollBoundsInTurnWithPlain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BoxesOpenAndZoomInAFreshProgram)->Apply(BoxArguments)->Unit(benchmark::kMillisecond)->Iterations(1);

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
        const double damagedRatio = Counter("damaged_ratio");
        std::printf("open a damaged field file of %lld bytes: %.2f ms, the %d-field document %.2f ms, opened in turn: "
                    "%.2f times its time (goal <= 1)%s\n",
                    static_cast<long long>(kMaxFieldFileBytes), Counter("damaged_ms"), kLimit,
                    Counter("damaged_peer_ms"), damagedRatio, damagedRatio <= 1 ? "" : "  ** GOAL MISSED **");
        const double damagedMb = Counter("MB_held_damaged");
        std::printf("open the damaged field file: %.1f MB of heap held, %.1f MB of it the boxes' pictures; the "
                    "%d-field document %.1f MB (goal <= it)%s\n",
                    damagedMb, Counter("MB_pictures_damaged"), kLimit, heldMb, damagedMb <= heldMb ? "" : "  ** GOAL MISSED **");
        const double peer = Figure("BM_OpenPeer"), peerMb = Counter("MB_held_peer");
        const auto againstPeer = [&](const std::string& what, const std::string& row, const std::string& args,
                                     const std::string& heap) {
            if (!Has(row, args))
                return;
            const double time = Figure(row, args);
            const double mb = Counter(heap);
            const bool met = time <= 2 * peer && mb <= 2 * std::max(peerMb, 1.0);
            std::printf("open %d fields, %s: %.2f ms and %.1f MB of heap held, the sound %d fields %.2f ms and %.1f "
                        "MB: %.2f times its time, %.2f times its heap (goal <= 2)%s\n",
                        kPeer, what.c_str(), time, mb, kPeer, peer, peerMb, time / peer, mb / std::max(peerMb, 1.0),
                        met ? "" : "  ** GOAL MISSED **");
        };
        for (int d = 0; d < kDamages; ++d)
            againstPeer(kDamageNames[d], "BM_OpenDamagedPeer", std::to_string(d),
                        "MB_held_damaged_" + std::to_string(d));
        for (int m = 0; m < kMembers; ++m) {
            const std::string name = Members()[static_cast<size_t>(m)].name;
            // The heap held after the open misses what a box's drawing costs at its
            // peak and after a zoom step: the fresh-program rows below measure those.
            if (name == "anchonominal" || name == "altonominal")
                continue;
            againstPeer(name + " at its bound", "BM_OpenAtBoundPeer", std::to_string(m),
                        "MB_held_bound_" + std::to_string(m));
        }
        const double boundsRatio = Counter("bounds_ratio");
        std::printf("open and scroll %d fields at the tools' bounds: %.2f ms, %d plain fields %.2f ms, in turn: %.2f "
                    "times its time (goal <= 2)%s\n",
                    kSmall, Counter("bounds_ms"), kSmall, Counter("bounds_peer_ms"), boundsRatio,
                    boundsRatio <= 2 ? "" : "  ** GOAL MISSED **");
        for (const int records : kBoxRecords)
            for (const int kind : {BoxesOfTheirTexts, BoxesOfNoSize}) {
            const std::string peer = BoxRowName(records, kind, BoxWidth, 0);
            const auto figure = [this](const std::string& row, const char* what) {
                return Counter(row + "_" + what, -1);
            };
            if (figure(peer, "zoom_peak_kB") < 0)
                continue;
            const double peerOpen = figure(peer, "open_peak_kB") / 1024, peerZoom = figure(peer, "zoom_peak_kB") / 1024;
            const double peerCpu = figure(peer, "open_cpu_ms") + figure(peer, "zoom_cpu_ms");
            std::printf("open and zoom in %d sound fields, boxes %s, in a fresh program: peak %.1f | %.1f MB above "
                        "the idle window (open | zoom; %.1f MB the whole program), %.0f ms of processor time (open "
                        "%.0f ms)\n",
                        records, kKindNames[kind], peerOpen, peerZoom, figure(peer, "process_peak_kB") / 1024, peerCpu,
                        figure(peer, "open_cpu_ms"));
            for (const int dimension : {BoxWidth, BoxHeight})
                for (const int mm : kBoxMms) {
                    const std::string row = BoxRowName(records, kind, dimension, mm);
                    if (figure(row, "zoom_peak_kB") < 0)
                        continue;
                    const double open = figure(row, "open_peak_kB") / 1024, zoom = figure(row, "zoom_peak_kB") / 1024;
                    const double cpu = figure(row, "open_cpu_ms") + figure(row, "zoom_cpu_ms");
                    const double memory = std::max(open / std::max(peerOpen, 1.0), zoom / std::max(peerZoom, 1.0));
                    const double time = cpu / std::max(peerCpu, 1.0);
                    std::printf("  every box's %s at %d mm: peak %.1f | %.1f MB (%.1f MB the whole program), %.0f ms "
                                "of processor time: %.2f times the peer's memory, %.2f times its time (goal <= 2)%s\n",
                                kDimensionNames[dimension], mm, open, zoom, figure(row, "process_peak_kB") / 1024, cpu,
                                memory, time, memory <= 2 && time <= 2 ? "" : "  ** GOAL MISSED **");
                }
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::string path;
    if (bench::PeakRequested(argc, argv, &path) == kOpenAndZoom) {
        bench::WindowProgram program(argc, argv, Page());
        return MeasureOpenAndZoom(QString::fromStdString(path));
    }
    GoalReporter reporter;
    return bench::RunWindowBenchmarks(argc, argv, Page(), reporter, {}, [] { OpenWindows().clear(); });
}
