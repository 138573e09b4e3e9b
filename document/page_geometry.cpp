/*
 * Turns a document's page preferences and a zoom factor z into canvas-millimetre rectangles and
 * lines, and settles where a zoom step lands. The work area comes first: it is centred on the
 * canvas, and the paper, its margin lines and its clone lines and zones are all placed from that
 * area's corner. Each length is a preference scaled by z. The shadow offsets are the exception and
 * stay fixed. Every function works only on its arguments and keeps no state of its own.
 */
#include "document/page_geometry.h"

#include "runtime/errors.h"
#include "runtime/numbers.h"

namespace {

// The divisor for any division or clone count: n divisions make n + 1 parts, so 2 gives 3. Only a
// count of -1 gives zero parts and raises instead of dividing.
double Parts(Integer divisions)
{
    const int parts = divisions + 1;
    if (parts == 0)
        rt::Raise(rt::ErrDivisionByZero);
    return parts;
}

} // namespace

// One part of the block, not the whole block. For example, H = 300, Dh = 2 and z = 1.5 give a
// width of 150; on a 700 mm canvas that puts Left at 350 - 75 = 275.
RectMm WorkArea(const Preferencias& pref, double z, double canvasWidth, double canvasHeight)
{
    RectMm r;
    r.Width = z * pref.H / Parts(pref.Dh);
    r.Height = z * pref.V / Parts(pref.dV);
    r.Left = canvasWidth / 2 - r.Width / 2;
    r.Top = canvasHeight / 2 - r.Height / 2;
    return r;
}

// The paper starts at the area's corner minus the scaled left and top indents. A negative indent
// therefore puts the paper's corner inside the area.
RectMm Paper(const Preferencias& pref, double z, const RectMm& area)
{
    return {area.Left - z * pref.sangriaizq, area.Top - z * pref.sangriasup, z * pref.anchopapel, z * pref.altopapel};
}

RectMm RightShadow(const RectMm& paper, double thickness)
{
    // Each bar is set 2 mm down (or across) from the paper's corner, and that offset does not
    // scale with z.
    return {paper.Left + paper.Width, paper.Top + 2, thickness, paper.Height};
}

RectMm BottomShadow(const RectMm& paper, double thickness)
{
    return {paper.Left + 2, paper.Top + paper.Height, paper.Width, thickness};
}

bool HasMargins(const Preferencias& pref)
{
    return pref.CABECERA != 0 || pref.PIE != 0 || pref.MARGEND != 0 || pref.MARGENI != 0;
}

std::array<LineMm, 4> MarginLines(const Preferencias& pref, double z, const RectMm& a)
{
    const double left = a.Left + z * pref.MARGENI;
    const double right = a.Left + a.Width - z * pref.MARGEND;
    const double top = a.Top + z * pref.CABECERA;
    const double bottom = a.Top + a.Height - z * pref.PIE;
    return {LineMm{left, top, right, top}, LineMm{left, bottom, right, bottom}, LineMm{left, top, left, bottom},
            LineMm{right, top, right, bottom}};
}

LineMm HorizontalCloneLine(const Preferencias& p, double z, const RectMm& a, int i)
{
    // The rows use the vertical zone's y1v and y2v. With y1v = 10, y2v = 40, clonesv = 2, z = 1
    // and i = 1, the zone of 30 is split into 3 rows, so the line lies at 10 + 10 = 20 below the
    // area's top.
    const double y = (z * p.y2v - z * p.y1v) * i / Parts(p.clonesv) + z * p.y1v + a.Top;
    return {a.Left + z * p.x1v, y, a.Left + z * p.x2v, y};
}

LineMm VerticalCloneLine(const Preferencias& p, double z, const RectMm& a, int i)
{
    // The columns use the horizontal zone's x and y values. The line runs the zone's full scaled
    // height, starting at y1h.
    const double x = (p.x2h - p.x1h) * z / Parts(p.clonesh) * i + z * p.x1h + a.Left;
    const double y1 = a.Top + z * p.y1h;
    return {x, y1, x, y1 + (p.y2h - p.y1h) * z};
}

RectMm HorizontalCloneZone(const Preferencias& p, double z, const RectMm& a)
{
    return {a.Left + z * p.x1h, a.Top + z * p.y1h, (p.x2h - p.x1h) * z, (p.y2h - p.y1h) * z};
}

RectMm VerticalCloneZone(const Preferencias& p, double z, const RectMm& a)
{
    return {a.Left + z * p.x1v, a.Top + z * p.y1v, (p.x2v - p.x1v) * z, (p.y2v - p.y1v) * z};
}

ZoomOutcome ZoomStep(Integer zoom, Integer step, Integer mode, Single factor, Integer previous)
{
    Integer z = zoom;
    if (mode == 1)
        z = rt::CheckedInt16(static_cast<long long>(z) + step);
    else if (mode == 2)
        z = rt::CheckedInt16(static_cast<long long>(z) - step);
    // Example: zoom 150 plus a step of 20 gives 170. If the factor is still 1.5, the zoom is
    // clamped to 160 and accepted. If the caller has already set the factor to 1.7, nothing is
    // clamped and the step is refused below.
    if (static_cast<Single>(z / 100.0) != factor && z > kZoomMaximo)
        z = kZoomMaximo;
    if (z < kZoomMinimo)
        z = kZoomMinimo;
    // Only reached when the upper clamp was skipped, because the factor already matched.
    if (z > kZoomMaximo)
        return {previous, false};
    return {z, true};
}
