#pragma once
// The zoom the main window's zoom commands aim at, from what the active document
// shows. Canvas lengths are canvas millimetres at the zoom in force; page lengths
// are millimetres at 100 %. The zoom step of the document then lands on the
// target and clamps it.

#include "document/page_geometry.h"
#include "document/records.h"

// Page millimetres added to the length fitted into the view.
constexpr double kZoomFitMargin = 15;

// The largest zoom step: one step spans the whole zoom. A step of 0 leaves the
// zoom where it is; every step within the bound keeps the zoom arithmetic within
// 16 bits.
constexpr Integer kMaxZoomStep = kZoomMaximo - kZoomMinimo;

// The frame a zoom to the selection fits: grip 0 lies outside the selection's
// top-left corner, grip 3's top-left corner on its bottom-right corner. The frame
// starts a tenth of the span before the selection and ends a grip beyond it.
RectMm SelectionZoomFrame(const RectMm& grip0, double grip3Left, double grip3Top);

// The zoom at which frame (measured at zoom) fills the view along its longer side.
// Raises 11 for a frame of no length.
double ZoomToFillFrame(double zoom, double viewWidth, double viewHeight, const RectMm& frame);

// Whole page and work area fit one direction, chosen by the outline's
// proportions on the canvas: the width when it is at least as wide as high.
inline bool FitsByWidth(const RectMm& outline)
{
    return outline.Width >= outline.Height;
}

// The zoom at which a page length plus the margin spans a view length. Raises 11
// when the length plus the margin is 0.
double ZoomToFitLength(double viewLength, double pageLength);

// One area of the work block, H / (Dh + 1) by V / (dV + 1); raises 11 for a
// division count of -1.
double AreaWidth(const Preferencias& p);
double AreaHeight(const Preferencias& p);

// What a zoom command stores in the document before its step in: the target as a
// whole percent (halves to even) less the step. Raises 6 outside 16 bits.
Integer ZoomBeforeStep(double target, Integer paso);
