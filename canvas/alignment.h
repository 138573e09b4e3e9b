#pragma once
// Aligning and distributing selected boxes inside their common frame, without any
// window. Positions are canvas millimetres.

#include "document/records.h"

#include <vector>

struct AlignBox {
    double left = 0, top = 0, width = 0, height = 0;
    bool operator==(const AlignBox&) const = default;
};

// The frame the boxes are aligned on: their bounding box.
struct AlignFrame {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Codes across (h) and down (v).
enum AlignCode : Integer { AlignStart = 0, AlignCentre = 1, AlignEnd = 2, AlignNone = 3, AlignDistribute = 4 };

AlignFrame BoundingFrame(const std::vector<AlignBox>& boxes);

// True when code moves the boxes along its axis: 0, 1 and 2 always, 4 only with
// two boxes or more (one box has no gap to share).
bool AxisMoves(Integer code, size_t boxes);

// The boxes, in the same order, after distributing (4) and then aligning (0 start,
// 1 centre, 2 end) within frame, across by h and down by v; any other code leaves
// that axis alone. Distribution sorts the boxes by their left (top) and places
// them left to right with equal gaps (negative when they overlap), the first on
// the frame's edge.
std::vector<AlignBox> AlignBoxes(std::vector<AlignBox> boxes, const AlignFrame& frame, Integer h, Integer v);
