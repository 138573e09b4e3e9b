// The ruler control: a full redraw of a 2,000-pixel ruler, and a move of its
// reference line, through the library loaded by ProgID. The redraw's floor,
// measured in the same run, draws the same scale into an image of the same size
// with bare calls: the tick columns and the labels' glyph runs worked out once
// (the same decades, labels 3 mm apart and clear of each other), then at every pass the
// background filled, the ticks written and the labels drawn.

#include "window_benchmarks.h"
#include "platform/class_registry.h"
#include "platform/class_registry_file.h"
#include "ruler/ruler_interface.h"
#include "runtime/text_format.h"

#include "glyph_texts.h"
#include "median_reporter.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Ruler {
    QWidget host;
    platform::ComPtr<ruler::IUserControl1> control;

    Ruler(double step)
    {
        control = platform::CreateObject<ruler::IUserControl1>(QString::fromLatin1(ruler::kProgId.data()));
        control->widget()->setParent(&host);
        host.show();
        control->put_RLongitud(30000); // 2,000 pixels at 96 dpi
        control->put_pas(step);
        control->put_INICIx(50);
    }
};

void BM_VisdataOn2000PixelRuler(benchmark::State& state)
{
    Ruler r(static_cast<double>(state.range(0)) / 100.0);
    for (auto _ : state)
        r.control->VISDATA();
    state.SetLabel("pas " + std::to_string(state.range(0) / 100.0).substr(0, 4));
}
BENCHMARK(BM_VisdataOn2000PixelRuler)->Arg(100)->Arg(25)->Arg(10)->Unit(benchmark::kMicrosecond);

// The same scale as the ruler draws it: 2,000 x 33 pixels at 96 dpi, unit 0 at 50
// pixels, a tick every step (3 mm at decades, 2 mm at fives, 1 mm otherwise) up
// from the bottom edge, and a label centred on each decade whose leading edge lies
// more than 3 mm past the last one written, 7 mm above the bottom.
class PlainScale {
public:
    explicit PlainScale(double step) : image_(2000, 33, QImage::Format_RGB32)
    {
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPointSizeF(6.0);
        const bench::GlyphTexts glyphs(font);
        const QFontMetricsF metrics(font, &image_);
        const double px = 96 / 25.4; // pixels a millimetre
        const double origin = 50 / px;
        const double length = 2000 / px;
        std::vector<int> depth(2000, 0);
        const long first = std::lround(std::floor(-origin / step)), last = std::lround(std::ceil((length - origin) / step));
        for (long u = first; u <= last; ++u) {
            const int at = static_cast<int>(std::lround((origin + step * u) * px));
            const int d = static_cast<int>(std::lround((u % 10 == 0 ? 3.0 : u % 5 == 0 ? 2.0 : 1.0) * px));
            if (at >= 0 && at < 2000)
                depth[static_cast<size_t>(at)] = std::max(depth[static_cast<size_t>(at)], std::min(33, d));
        }
        for (int i = 0; i < 2000; ++i)
            for (int k = 1; k <= depth[static_cast<size_t>(i)]; ++k)
                ticks_.push_back({i, 33 - k});
        // Decades from 0 outwards on either side, each kept when its leading edge lies
        // 3 mm past the last one's and its text clears the last one's text.
        for (int side : {1, -1}) {
            double lastEdge = side > 0 ? -10 : 1e9, lastRoom = side > 0 ? -1e9 : 1e9;
            for (long u = 0; side > 0 ? u <= last : u >= first - 10; u += 10 * side) {
                const QString text = rt::Str(static_cast<double>(u));
                const double x = origin + step * u - metrics.horizontalAdvance(QString::number(u)) / px / 2;
                const double end = x + metrics.horizontalAdvance(text) / px;
                if (side > 0 ? x <= lastEdge + 3 || x < lastRoom : x >= lastEdge - 3 || end > lastRoom)
                    continue;
                lastEdge = x;
                lastRoom = side > 0 ? end : x;
                if (x > -20 && x < length + 20)
                    labels_.push_back({QPointF(x * px, (33 / px - 7.0) * px + glyphs.ascent()), glyphs.Run(text)});
            }
        }
    }

    void Draw()
    {
        image_.fill(QColor(0xef, 0xef, 0xef));
        const QRgb ink = qRgb(0, 0, 0);
        for (const auto& [x, y] : ticks_)
            reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = ink;
        QPainter p(&image_);
        p.setPen(Qt::black);
        for (const auto& [at, run] : labels_)
            p.drawGlyphRun(at, run);
    }

private:
    QImage image_;
    std::vector<std::pair<int, int>> ticks_;
    std::vector<std::pair<QPointF, QGlyphRun>> labels_;
};

void BM_FloorPlainScale(benchmark::State& state)
{
    PlainScale scale(static_cast<double>(state.range(0)) / 100.0);
    for (auto _ : state)
        scale.Draw();
}
BENCHMARK(BM_FloorPlainScale)->Arg(100)->Arg(25)->Arg(10)->Unit(benchmark::kMicrosecond);

// Scrolling: the origin moves by 5 pixels between redraws.
void BM_VisdataWhileScrolling(benchmark::State& state)
{
    Ruler r(0.25);
    int i = 0;
    for (auto _ : state) {
        r.control->put_INICIx(50 - (i++ % 2000) * 5);
        r.control->VISDATA();
    }
}
BENCHMARK(BM_VisdataWhileScrolling)->Unit(benchmark::kMicrosecond);

void BM_PosxMoveAndRepaint(benchmark::State& state)
{
    Ruler r(1.0);
    r.control->VISDATA();
    int16_t x = 0;
    for (auto _ : state) {
        r.control->put_posx(x = static_cast<int16_t>((x + 7) % 2000));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PosxMoveAndRepaint)->Unit(benchmark::kMicrosecond);

// After the usual table, each redraw against its floor.
class FloorReporter : public bench::MedianReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [arg, visdata] : ByArgs("BM_VisdataOn2000PixelRuler")) {
            const double floor = Figure("BM_FloorPlainScale", arg);
            std::printf("redraw of a 2,000-pixel ruler, %.2f mm a unit: %.1f us, floor %.1f us, ratio %.2f\n",
                        std::stod(arg) / 100, visdata, floor, visdata / floor);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir registry;
    bench::RegisterBuiltLibrary(registry);
    FloorReporter reporter;
    return bench::RunBenchmarks(argc, argv, reporter);
}
