#include "ruler/ruler_scale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ruler {

namespace {

constexpr double kMmPerInch = 25.4;
// No label is wider than this: the units whose labels could reach into the ruler
// lie no further beyond its ends.
constexpr double kLabelMarginMm = 20.0;
// Decades walked per pass at most. Below this count a pass starts at unit 0 like
// the scale always did, so the labels it skips for crowding stay the same; only a
// step far below any zoom factor could reach it.
constexpr int64_t kMaxDecadesPerPass = 1'000'000;
constexpr double kUnitLimit = 1.0e15;

// Nearest whole number, halves to even, held inside a range the counters can step through.
int64_t Bound(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int64_t>(std::nearbyint(std::clamp(value, -kUnitLimit, kUnitLimit)));
}

// The label a pass wrote last: its leading edge, and the far side of its room
// (its end in the positive pass, its start in the negative pass).
struct LastLabel {
    double edge;
    double room;
};

struct Pass {
    const ScaleInput& in;
    double origin;   // c: unit 0, millimetres from the ruler's start
    double length;   // the ruler's length, millimetres
    double pixel;    // one device pixel, millimetres
    ScaleLayout& out;

    double Position(int64_t unit) const
    {
        // The line primitive takes single precision.
        return static_cast<float>(origin + in.step * static_cast<double>(unit));
    }

    void Tick(int64_t unit, double tickLength) const
    {
        const double p = Position(unit);
        if (p >= -pixel && p <= length + pixel)
            out.ticks.push_back({p, tickLength});
    }

    // One decade: its major tick, its label unless it crowds the last one, then
    // the minor ticks of the nine units after it.
    void Decade(int64_t unit, bool positive, LastLabel& last) const
    {
        Tick(unit, 3.0);
        const double extent = in.labelExtent(unit);
        const double x = Position(unit) - extent / 2.0;
        // The 3 mm rule compares leading edges only; a label wider than that would
        // still run into the last one, so its room must clear the last label's too.
        bool clear = positive ? x > static_cast<float>(last.edge + 3.0) : x < static_cast<float>(last.edge - 3.0);
        LabelRoom room{x, x};
        double end = x + extent; // of the text as written
        if (clear && in.labelRoom) {
            const LabelRoom r = in.labelRoom(unit);
            room = {x + r.start, x + r.end};
            end = x + r.end;
            clear = positive ? room.start >= last.room : room.end <= last.room;
        }
        if (clear) {
            last.edge = x;
            last.room = positive ? room.end : room.start;
            // Only a label that shows whole is written: one cut by an end of the
            // ruler would read as another number (the "0" of "-170").
            if (x >= 0 && end <= length)
                out.labels.push_back({unit, x});
        }
        for (int k = 1; k <= 9; ++k)
            Tick(unit + k, k == 5 ? 2.0 : 1.0);
    }
};

} // namespace

ScaleLayout LayOutScale(const ScaleInput& in)
{
    ScaleLayout out;
    const double step = in.step;
    if (!(step > 0.0) || !std::isfinite(step) || !(in.dpi > 0.0))
        return out;

    // Everything in 64 bits: the pixel distances divided by a step in millimetres
    // outgrow 16-bit counters on long rulers at small steps.
    const double lengthPx = static_cast<double>(in.lengthPixels);
    const double originPx = static_cast<double>(in.originPixels);
    out.positiveBound = Bound((lengthPx - originPx) / step);
    out.negativeBound = Bound(-originPx / step);

    const Pass pass{in, originPx / in.dpi * kMmPerInch, lengthPx * kMmPerInch / in.dpi, kMmPerInch / in.dpi, out};

    // The units that can show: a decade draws up to nine units past its own, and a
    // label reaches past the ends by less than the margin.
    const int64_t firstVisible = Bound(std::floor((-kLabelMarginMm - pass.origin) / step)) - 10;
    const int64_t lastVisible = Bound(std::ceil((pass.length + kLabelMarginMm - pass.origin) / step));

    // Positive pass: decades 0, 10, 20 ... up to the bound, clamped to what can show.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    {
        LastLabel last{-10.0, -kInfinity};
        int64_t u = 0;
        if (firstVisible / 10 > kMaxDecadesPerPass) {
            u = firstVisible / 10 * 10;
            last.edge = -kInfinity;
        }
        const int64_t end = std::min(out.positiveBound, lastVisible);
        for (int64_t n = 0; u <= end && n < kMaxDecadesPerPass; u += 10, ++n)
            pass.Decade(u, true, last);
    }
    // Negative pass: decades 0, -10, -20 ... down to the bound; each again draws
    // the nine units above it, so decade 0 is drawn a second time, its label too.
    // Nothing was written before it, wherever the origin lies, so the labels next
    // to the origin are written on this side as well.
    {
        LastLabel last{kInfinity, kInfinity};
        int64_t u = 0;
        if (-lastVisible / 10 > kMaxDecadesPerPass)
            u = lastVisible / 10 * 10;
        const int64_t end = std::max(out.negativeBound, firstVisible);
        for (int64_t n = 0; u >= end && n < kMaxDecadesPerPass; u -= 10, ++n)
            pass.Decade(u, false, last);
    }
    return out;
}

} // namespace ruler
