#pragma once
// The layout of a ruler's scale, computed without a window: which ticks and which
// labels fall on the ruler for a length, an origin and a step. Positions run along
// the ruler in millimetres from its start (left or top edge).

#include <cstdint>
#include <functional>
#include <vector>

namespace ruler {

struct LabelRoom {
    double start; // millimetres from the leading edge, negative before it
    double end;
};

struct ScaleInput {
    int64_t lengthPixels = 0; // L: the ruler's length in device pixels
    int64_t originPixels = 0; // O: unit 0 lies this many pixels from the ruler's start
    double step = 1.0;        // pas: millimetres of the ruler per unit
    double dpi = 96.0;        // pixels per inch of the ruler's device
    // Extent along the ruler, in millimetres, of the decimal text of a unit (no
    // leading blank): its width on a horizontal ruler, its height on a vertical one.
    std::function<double(int64_t unit)> labelExtent;
    // Where the label of a unit, as written, begins and ends along the ruler,
    // relative to its leading edge: the room no other label may reach into. Unset,
    // labels are spaced by the 3 mm rule alone.
    std::function<LabelRoom(int64_t unit)> labelRoom;
};

struct ScaleTick {
    double position; // along the ruler, millimetres
    double length;   // from the outer edge inwards: 3, 2 or 1 mm
};

struct ScaleLabel {
    int64_t unit;
    double leadingEdge; // left edge (horizontal) or top (vertical), millimetres
};

struct ScaleLayout {
    // Bounds of the positive and negative passes as the unclamped formulas give
    // them ((L - O) / pas and -O / pas, halves to even).
    int64_t positiveBound = 0;
    int64_t negativeBound = 0;
    // The ticks and labels that can show on the ruler, in drawing order.
    std::vector<ScaleTick> ticks;
    std::vector<ScaleLabel> labels;
};

// Lays out both passes: ticks for every unit, 3 mm every ten units, 2 mm at the
// fifth, 1 mm otherwise, and a label every ten units unless it would crowd the
// label written before it in its pass: its leading edge must lie more than 3 mm
// beyond that label's, and its room must clear that label's room. Each pass starts
// with the label of unit 0, so the decades next to the origin are labelled on
// both sides wherever the origin lies. Only the labels that lie whole within the
// ruler are given; one cut by an end still counts for the spacing. A step that is
// not a positive number gives an empty scale.
ScaleLayout LayOutScale(const ScaleInput& in);

} // namespace ruler
