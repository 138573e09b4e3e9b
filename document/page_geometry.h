#pragma once
// Where the page items lie on the canvas for a zoom, and which zoom a step ends
// on. Plain arithmetic over a document's preferences: the page view calls it and
// places its items, tests check it without a window. Canvas lengths are in
// canvas millimetres; page lengths (the preferences, field positions) at 100 %.

#include "document/records.h"

#include <array>

struct RectMm {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const RectMm&) const = default;
};

struct LineMm {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool operator==(const LineMm&) const = default;
};

// One area of the work block at zoom factor z, centred on a canvas of the given
// size. Raises 11 for a division count of -1.
RectMm WorkArea(const Preferencias& pref, double z, double canvasWidth, double canvasHeight);
// The paper around an area, placed by the block's indents.
RectMm Paper(const Preferencias& pref, double z, const RectMm& area);
// The right and bottom shadow bars of the paper (their thickness does not scale).
RectMm RightShadow(const RectMm& paper, double thickness);
RectMm BottomShadow(const RectMm& paper, double thickness);

// True when at least one area margin is not 0: only then are the margin lines shown.
bool HasMargins(const Preferencias& pref);
// Top, bottom, left and right margin lines of an area.
std::array<LineMm, 4> MarginLines(const Preferencias& pref, double z, const RectMm& area);

// Clone line i (1-based) dividing the vertical clone zone into clonesv + 1 rows,
// and the horizontal zone into clonesh + 1 columns. Raise 11 for a count of -1.
LineMm HorizontalCloneLine(const Preferencias& pref, double z, const RectMm& area, int i);
LineMm VerticalCloneLine(const Preferencias& pref, double z, const RectMm& area, int i);
// The hatched clone zones.
RectMm HorizontalCloneZone(const Preferencias& pref, double z, const RectMm& area);
RectMm VerticalCloneZone(const Preferencias& pref, double z, const RectMm& area);

// A page length p at zoom factor z from an origin, on the canvas, and back.
inline double CanvasFromPage(double p, double z, double origin) { return z * p + origin; }

// What a zoom step ends on. The upper clamp applies only when the factor changes
// (a caller that has already put the new factor in place gets the refusal); below
// 10 the zoom is raised to 10. A refused zoom falls back to the previous one.
struct ZoomOutcome {
    Integer zoom = 0;
    bool layOut = false; // false: refused (above 160), zoom is the previous one
};
// mode 1 adds step, 2 subtracts it, any other value keeps zoom. Raises 6 when the
// sum leaves the 16-bit range.
ZoomOutcome ZoomStep(Integer zoom, Integer step, Integer mode, Single factor, Integer previous);

inline constexpr Integer kZoomMinimo = 10;
inline constexpr Integer kZoomMaximo = 160;
