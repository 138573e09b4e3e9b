// The ruler control: a full redraw of a 2,000-pixel ruler, and a move of its
// reference line, through the library loaded by ProgID.

#include "window_benchmarks.h"
#include "platform/class_registry.h"
#include "platform/class_registry_file.h"
#include "ruler/ruler_interface.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir registry;
    bench::RegisterBuiltLibrary(registry);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
