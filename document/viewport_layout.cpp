#include "document/viewport_layout.h"

#include "runtime/numbers.h"

#include <algorithm>
#include <cmath>

bool PanelMustFold(double panelWidth, double clientWidth)
{
    return static_cast<Single>(panelWidth + 20) > clientWidth;
}

ViewportLayout LayOutViewport(const ViewportInput& in)
{
    ViewportLayout out;
    const double c = in.rulersVisible ? kBandaReglas : 0;
    const Single w = static_cast<Single>(in.clientWidth - in.panelWidth - in.vScrollWidth - c);
    const Single h = static_cast<Single>(in.clientHeight - in.hScrollHeight - c);
    out.left = c;
    out.top = c;
    out.fitted = w > 0 && h > 0;
    if (out.fitted) {
        out.width = w;
        out.height = h;
        out.rulerHLength = rt::CLng(out.width * 1440 / 25.4);
        out.rulerVLength = rt::CLng(out.height * 1440 / 25.4);
    }
    // The part of the canvas that does not fit, in whole millimetres; a canvas
    // that fits has nothing to scroll.
    out.hMax = std::max<Integer>(0, rt::CInt(in.canvasWidth - out.width));
    out.vMax = std::max<Integer>(0, rt::CInt(in.canvasHeight - out.height));
    if (in.first) {
        out.hValue = rt::CInt(out.hMax / 2.0);
        out.vValue = rt::CInt(out.vMax / 2.0);
    } else {
        out.hValue = RescaleScroll(in.hValue, out.hMax, in.hMaxBefore);
        out.vValue = RescaleScroll(in.vValue, out.vMax, in.vMaxBefore);
    }
    out.vVisible = out.height < in.canvasHeight;
    out.hVisible = out.width < in.canvasWidth;
    return out;
}

Integer RescaleScroll(Integer value, Integer max, Integer maxBefore)
{
    if (maxBefore == 0)
        return 0;
    const double scaled = rt::Int(value * (static_cast<double>(max) / maxBefore));
    return static_cast<Integer>(std::clamp<double>(scaled, 0, max));
}

Integer ScrollToCentre(Integer value, Integer max, double q, double viewportLength)
{
    const Integer d = rt::CInt(-static_cast<double>(value) + q - viewportLength / 2);
    const long long v = static_cast<long long>(value) + d;
    if (v < 0)
        return 0;
    if (v > max)
        return max;
    return static_cast<Integer>(v);
}

Integer ScrollToShowPage(Integer max, double areaStart, double areaLength, double paperStart, double paperLength,
                         double viewLength)
{
    // A paper longer than the view shows from the work area's start on, as a page
    // is read from its top; the middle of it would show blank paper.
    double v = std::floor(areaStart);
    if (paperLength <= viewLength) {
        v = std::nearbyint(areaStart + areaLength / 2 - viewLength / 2);
        // Scroll values are whole millimetres: any between these two shows the whole
        // paper.
        const double first = std::ceil(paperStart + paperLength - viewLength);
        const double last = std::floor(paperStart);
        if (first <= last)
            v = std::clamp(v, first, last);
    }
    if (!std::isfinite(v))
        v = 0;
    return static_cast<Integer>(std::clamp(v, 0.0, static_cast<double>(std::max<Integer>(max, 0))));
}

double RulerOrigin(double pageOrigin, Integer scrollValue, double dpi)
{
    return (pageOrigin - scrollValue) * dpi / 25.4;
}
