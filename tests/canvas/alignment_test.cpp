// Aligning and distributing boxes inside their bounding frame.

#include "canvas/alignment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<AlignBox> Align(const std::vector<AlignBox>& boxes, Integer h, Integer v)
{
    return AlignBoxes(boxes, BoundingFrame(boxes), h, v);
}

std::vector<double> Lefts(const std::vector<AlignBox>& boxes)
{
    std::vector<double> out;
    for (const AlignBox& b : boxes)
        out.push_back(b.left);
    return out;
}

std::vector<double> Tops(const std::vector<AlignBox>& boxes)
{
    std::vector<double> out;
    for (const AlignBox& b : boxes)
        out.push_back(b.top);
    return out;
}

} // namespace

TEST(Alignment, DistributionSharesTheFreeSpaceInPageOrder)
{
    struct {
        const char* what;
        std::vector<AlignBox> boxes; // left, top, width, height
        std::vector<double> lefts;
    } cases[] = {
        // 10, 20 and 30 mm in a frame 100 wide: 40 mm free, gaps of 20.
        {"three boxes", {{0, 5, 10, 4}, {50, 8, 20, 4}, {70, 1, 30, 4}}, {0, 30, 70}},
        // Selected in another order than they lie: spread by their lefts.
        {"selection order", {{70, 1, 30, 4}, {0, 5, 10, 4}, {50, 8, 20, 4}}, {70, 0, 30}},
        // Two boxes: the first stays, the second ends on the right edge.
        {"two boxes", {{40, 0, 10, 4}, {12, 0, 8, 4}}, {40, 12}},
        // Overlapping boxes: negative free space, equal overlaps (50 - 90 = -40).
        {"overlap", {{0, 0, 30, 4}, {5, 0, 30, 4}, {20, 0, 30, 4}}, {0, 10, 20}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<AlignBox> across = Align(k.boxes, AlignDistribute, AlignNone);
        EXPECT_EQ(Lefts(across), k.lefts);
        EXPECT_EQ(Tops(across), Tops(k.boxes));

        // Down, the same with tops and heights.
        std::vector<AlignBox> turned;
        for (const AlignBox& b : k.boxes)
            turned.push_back({b.top, b.left, b.height, b.width});
        EXPECT_EQ(Tops(Align(turned, AlignNone, AlignDistribute)), k.lefts);
    }
}

TEST(Alignment, EachEdgeAndCentreMovesOneAxisOnly)
{
    // Frame 10..60 across, 20..50 down.
    const std::vector<AlignBox> boxes = {{10, 20, 10, 6}, {30, 40, 20, 10}, {52, 30, 8, 2}};
    struct {
        Integer h, v;
        std::vector<double> lefts, tops;
    } cases[] = {
        {AlignStart, AlignNone, {10, 10, 10}, {20, 40, 30}},
        {AlignCentre, AlignNone, {30, 25, 31}, {20, 40, 30}},
        {AlignEnd, AlignNone, {50, 40, 52}, {20, 40, 30}},
        {AlignNone, AlignStart, {10, 30, 52}, {20, 20, 20}},
        // Middle: boxes of different heights share one centre line at 35.
        {AlignNone, AlignCentre, {10, 30, 52}, {32, 30, 34}},
        {AlignNone, AlignEnd, {10, 30, 52}, {44, 40, 48}},
        {AlignNone, AlignNone, {10, 30, 52}, {20, 40, 30}},
        {-1, -1, {10, 30, 52}, {20, 40, 30}},
        // Spread across first, then the tops aligned.
        {AlignDistribute, AlignStart, {10, 26, 52}, {20, 20, 20}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.h << "," << k.v);
        const std::vector<AlignBox> out = Align(boxes, k.h, k.v);
        EXPECT_EQ(Lefts(out), k.lefts);
        EXPECT_EQ(Tops(out), k.tops);
    }
}

TEST(Alignment, OneBoxStaysWhereItIs)
{
    const std::vector<AlignBox> one = {{12, 7, 30, 5}};
    for (Integer code : {AlignStart, AlignCentre, AlignEnd, AlignDistribute})
        EXPECT_EQ(Align(one, code, code), one) << code;
    // Distribution needs two boxes; alignment always acts.
    EXPECT_FALSE(AxisMoves(AlignDistribute, 1));
    EXPECT_TRUE(AxisMoves(AlignDistribute, 2));
    EXPECT_TRUE(AxisMoves(AlignStart, 1));
    EXPECT_FALSE(AxisMoves(AlignNone, 5));
}
