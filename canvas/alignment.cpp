/*
 * Works on a copy of the boxes. AlignBoxes first spreads any axis whose code is 4 with Distribute,
 * then passes every box through Align on both axes, where only codes 0, 1 and 2 change a position.
 * An axis is therefore either distributed or aligned, never both. BoundingFrame gives the frame
 * that the callers align within.
 */
#include "canvas/alignment.h"

#include <algorithm>
#include <utility>

namespace {

// Spreads the boxes along one axis between start and end. pos and size pick the
// axis's members.
void Distribute(std::vector<AlignBox>& boxes, double start, double end, double AlignBox::*pos,
                double AlignBox::*size)
{
    const size_t n = boxes.size();
    double free = end - start;
    for (const AlignBox& b : boxes)
        free -= b.*size;
    // AlignBoxes calls this only with two boxes or more, so n - 1 is at least 1. Example: a frame
    // from 0 to 100 with widths 20 and 30 leaves 50 free, giving one gap of 50, boxes at 0 and 70,
    // and the last ending on 100.
    const double gap = free / static_cast<double>(n - 1);
    // Exchange sort on the position: boxes that start at the same place are never
    // exchanged with each other, so their order is the one this sort leaves.
    std::vector<size_t> order(n);
    for (size_t k = 0; k < n; ++k)
        order[k] = k;
    for (size_t k = 0; k < n; ++k)
        for (size_t l = k; l < n; ++l)
            if (boxes[order[k]].*pos > boxes[order[l]].*pos)
                std::swap(order[k], order[l]);
    // Positions are set in sorted order, each box following the one before it, so the first box
    // sits on start.
    boxes[order[0]].*pos = start;
    for (size_t k = 1; k < n; ++k) {
        const AlignBox& previous = boxes[order[k - 1]];
        boxes[order[k]].*pos = previous.*pos + previous.*size + gap;
    }
}

void Align(AlignBox& b, Integer code, double start, double end, double AlignBox::*pos, double AlignBox::*size)
{
    switch (code) {
    case AlignStart: b.*pos = start; break;
    // Example: start 10, end 110 and size 20 give (100 - 20) / 2 + 10 = 50.
    case AlignCentre: b.*pos = (end - start - b.*size) / 2 + start; break;
    case AlignEnd: b.*pos = end - b.*size; break;
    default: break;
    }
}

} // namespace

AlignFrame BoundingFrame(const std::vector<AlignBox>& boxes)
{
    if (boxes.empty())
        return {};
    // Seeding with the first box keeps a frame of zero out of the min and max; an empty list
    // returns a default frame instead.
    AlignFrame f{boxes[0].left, boxes[0].top, boxes[0].left + boxes[0].width, boxes[0].top + boxes[0].height};
    for (const AlignBox& b : boxes) {
        f.left = std::min(f.left, b.left);
        f.top = std::min(f.top, b.top);
        f.right = std::max(f.right, b.left + b.width);
        f.bottom = std::max(f.bottom, b.top + b.height);
    }
    return f;
}

bool AxisMoves(Integer code, size_t boxes)
{
    if (code == AlignDistribute)
        return boxes >= 2;
    return code == AlignStart || code == AlignCentre || code == AlignEnd;
}

std::vector<AlignBox> AlignBoxes(std::vector<AlignBox> boxes, const AlignFrame& frame, Integer h, Integer v)
{
    if (h == AlignDistribute && AxisMoves(h, boxes.size()))
        Distribute(boxes, frame.left, frame.right, &AlignBox::left, &AlignBox::width);
    if (v == AlignDistribute && AxisMoves(v, boxes.size()))
        Distribute(boxes, frame.top, frame.bottom, &AlignBox::top, &AlignBox::height);
    for (AlignBox& b : boxes) {
        Align(b, v, frame.top, frame.bottom, &AlignBox::top, &AlignBox::height);
        Align(b, h, frame.left, frame.right, &AlignBox::left, &AlignBox::width);
    }
    return boxes;
}
