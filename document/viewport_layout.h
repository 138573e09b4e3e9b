#pragma once
// The document window's client area: where the viewport, the scroll bars and the
// rulers go for a window size, and what the scroll bars hold. Plain arithmetic in
// millimetres of the window; the window applies it.

#include "document/records.h"

// The band the rulers take along the top and left edges.
inline constexpr double kBandaReglas = 8.731;
// Widths of the table side panel, open and folded.
inline constexpr double kPanelAbierto = 86.519;
inline constexpr double kPanelPlegado = 6.79;

struct ViewportInput {
    double clientWidth = 0, clientHeight = 0; // the window's inner size
    double panelWidth = 0;
    double vScrollWidth = 0, hScrollHeight = 0;
    bool rulersVisible = true;
    double canvasWidth = 700, canvasHeight = 500;
    bool first = false; // the first layout centres both bars
    Integer hValue = 0, vValue = 0;
    Integer hMaxBefore = 0, vMaxBefore = 0;
};

struct ViewportLayout {
    double left = 0, top = 0, width = 0, height = 0; // the viewport
    bool fitted = false; // false: the window is too small and the viewport is empty
    Long rulerHLength = 0, rulerVLength = 0;             // twips; set only when fitted
    Integer hMax = 0, vMax = 0;                          // never negative
    Integer hValue = 0, vValue = 0;
    bool hVisible = false, vVisible = false;
};

// True when the open panel leaves too little room and must be folded first.
bool PanelMustFold(double panelWidth, double clientWidth);

ViewportLayout LayOutViewport(const ViewportInput& in);

// A scroll value kept at the same relative position when the maximum changes;
// a previous maximum of 0 gives 0.
Integer RescaleScroll(Integer value, Integer max, Integer maxBefore);

// The scroll value that brings canvas position q to the middle of a viewport of
// the given length, from the canvas's current offset (minus the value), clamped
// to 0..max.
Integer ScrollToCentre(Integer value, Integer max, double q, double viewportLength);

// The scroll value, along one direction, that shows a page as a document opens:
// where the paper fits, the work area in the middle of the view and the whole paper
// in view; where it does not, the work area's start at the view's start. Within
// 0..max. Canvas millimetres.
Integer ScrollToShowPage(Integer max, double areaStart, double areaLength, double paperStart, double paperLength,
                         double viewLength);

// A ruler's origin: the page origin's distance from the viewport's edge, in
// screen pixels.
double RulerOrigin(double pageOrigin, Integer scrollValue, double dpi);
