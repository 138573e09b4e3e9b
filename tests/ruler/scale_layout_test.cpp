#include "ruler/ruler_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

using ruler::LayOutScale;
using ruler::ScaleInput;
using ruler::ScaleLayout;

namespace {

constexpr double kPixelMm = 25.4 / 96.0;

// Digits 1.06 mm wide, a minus sign 0.6 mm and a blank 0.53 mm, about 6-point
// serif figures.
constexpr double kBlank = 0.53;

double DigitsWidth(int64_t unit)
{
    const std::string text = std::to_string(unit);
    return 1.06 * static_cast<double>(text.size()) - (unit < 0 ? 0.46 : 0.0);
}

// As written: a blank in place of a plus sign; a minus sign keeps a blank clear before it.
ruler::LabelRoom WrittenRoom(int64_t unit)
{
    return unit < 0 ? ruler::LabelRoom{-kBlank, DigitsWidth(unit)} : ruler::LabelRoom{0.0, kBlank + DigitsWidth(unit)};
}

ScaleInput Input(int64_t lengthPx, int64_t originPx, double step)
{
    ScaleInput in;
    in.lengthPixels = lengthPx;
    in.originPixels = originPx;
    in.step = step;
    in.dpi = 96.0;
    in.labelExtent = DigitsWidth;
    in.labelRoom = WrittenRoom;
    return in;
}

double Origin(const ScaleInput& in)
{
    return static_cast<double>(in.originPixels) * kPixelMm;
}

double Length(const ScaleInput& in)
{
    return static_cast<double>(in.lengthPixels) * kPixelMm;
}

// Unit number of every tick inside the ruler, with how often it was drawn and its length.
std::map<int64_t, std::pair<int, double>> TicksInside(const ScaleLayout& layout, const ScaleInput& in)
{
    std::map<int64_t, std::pair<int, double>> ticks;
    for (const auto& t : layout.ticks) {
        if (t.position < -1e-3 || t.position > Length(in) + 1e-3)
            continue;
        const int64_t unit = std::llround((t.position - Origin(in)) / in.step);
        EXPECT_NEAR(t.position, Origin(in) + in.step * static_cast<double>(unit), 1e-4);
        auto& [count, length] = ticks[unit];
        ++count;
        length = t.length;
    }
    return ticks;
}

// Labels whose text reaches into the ruler, in drawing order.
std::vector<ruler::ScaleLabel> LabelsInside(const ScaleLayout& layout, const ScaleInput& in)
{
    std::vector<ruler::ScaleLabel> labels;
    for (const auto& l : layout.labels) {
        if (l.leadingEdge + DigitsWidth(l.unit) > 0 && l.leadingEdge < Length(in))
            labels.push_back(l);
    }
    return labels;
}

// The labels of the positive pass (counting up) and of the negative pass (counting
// down from 0 again), in drawing order.
std::pair<std::vector<ruler::ScaleLabel>, std::vector<ruler::ScaleLabel>> Passes(
    const std::vector<ruler::ScaleLabel>& labels)
{
    size_t split = 1;
    while (split < labels.size() && labels[split].unit > labels[split - 1].unit)
        ++split;
    split = std::min(split, labels.size());
    return {{labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(split)},
            {labels.begin() + static_cast<std::ptrdiff_t>(split), labels.end()}};
}

double ExpectedTickLength(int64_t unit)
{
    const int64_t r = ((unit % 10) + 10) % 10;
    return r == 0 ? 3.0 : r == 5 ? 2.0 : 1.0;
}

} // namespace

// A 700 mm ruler at 96 dpi, origin 50 pixels, one unit per millimetre.
TEST(ScaleLayout, ASevenHundredMillimetreRuler)
{
    const ScaleInput in = Input(2646, 50, 1.0);
    const ScaleLayout layout = LayOutScale(in);
    EXPECT_EQ(layout.positiveBound, 2596);
    EXPECT_EQ(layout.negativeBound, -50);
    EXPECT_NEAR(Origin(in), 13.229, 1e-3);

    const auto ticks = TicksInside(layout, in);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.begin()->first, -13);
    EXPECT_EQ(ticks.rbegin()->first, 686);
    EXPECT_EQ(ticks.size(), 700u); // every unit from -13 to 686
    for (const auto& [unit, drawn] : ticks) {
        EXPECT_EQ(drawn.second, ExpectedTickLength(unit)) << unit;
        // Decade 0 is drawn by both passes.
        EXPECT_EQ(drawn.first, unit >= 0 && unit <= 9 ? 2 : 1) << unit;
    }

    const auto labels = LabelsInside(layout, in);
    std::multiset<int64_t> units;
    for (const auto& l : labels) {
        units.insert(l.unit);
        EXPECT_NEAR(l.leadingEdge, Origin(in) + static_cast<double>(l.unit) - DigitsWidth(l.unit) / 2, 1e-4);
    }
    EXPECT_EQ(units.count(0), 2u);
    EXPECT_EQ(units.count(-10), 1u);
    for (int64_t u = 10; u <= 680; u += 10)
        EXPECT_EQ(units.count(u), 1u) << u;
    EXPECT_EQ(units.size(), 2u + 1u + 68u);
}

// At a quarter millimetre per unit ten units take 2.5 mm: every other label would
// crowd the one before it and is skipped.
TEST(ScaleLayout, CrowdedLabelsAreSkippedAgainstTheLastOneWritten)
{
    const ScaleInput in = Input(2646, 50, 0.25);
    const auto labels = LabelsInside(LayOutScale(in), in);
    std::vector<int64_t> positive, negative;
    for (const auto& l : labels)
        (l.unit >= 0 ? positive : negative).push_back(l.unit);
    std::sort(positive.begin(), positive.end());
    ASSERT_GT(positive.size(), 100u);
    EXPECT_EQ(positive[0], 0);
    EXPECT_EQ(positive[1], 0); // the negative pass writes 0 once more
    for (size_t i = 2; i < positive.size(); ++i)
        EXPECT_EQ(positive[i], positive[i - 1] + 20) << i;
    // Left of the origin the negative pass measures -10 against 0, then every
    // other one against the last written; -50 would be cut by the ruler's start.
    EXPECT_EQ(negative, (std::vector<int64_t>{-10, -30}));
}

// Origins at both ends of the 16-bit range on a 4,000-pixel ruler at a tenth of a
// millimetre per unit: the bounds and unit numbers outgrow 16 bits, the scale is
// still complete and correctly numbered across the whole ruler.
TEST(ScaleLayout, LongRulerAtSmallStepNeitherOverflowsNorLosesTheScale)
{
    for (int64_t origin : {-32768, -4000, 0, 2000, 4000, 32767}) {
        SCOPED_TRACE(origin);
        const ScaleInput in = Input(4000, origin, 0.1);
        const ScaleLayout layout = LayOutScale(in);
        EXPECT_EQ(layout.positiveBound, static_cast<int64_t>(std::nearbyint((4000.0 - origin) / 0.1)));
        EXPECT_EQ(layout.negativeBound, static_cast<int64_t>(std::nearbyint(-origin / 0.1)));

        const auto ticks = TicksInside(layout, in);
        ASSERT_FALSE(ticks.empty());
        const int64_t first = std::llround(std::ceil((0 - Origin(in)) / 0.1 - 1e-6));
        const int64_t last = std::llround(std::floor((Length(in) - Origin(in)) / 0.1 + 1e-6));
        EXPECT_EQ(ticks.begin()->first, first);
        EXPECT_EQ(ticks.rbegin()->first, last);
        EXPECT_EQ(static_cast<int64_t>(ticks.size()), last - first + 1);
        for (const auto& [unit, drawn] : ticks)
            ASSERT_EQ(drawn.second, ExpectedTickLength(unit)) << unit;
        // Only what can show is laid out.
        EXPECT_LT(layout.ticks.size(), 2 * static_cast<size_t>(Length(in) / 0.1) + 2000);
        const auto labels = LabelsInside(layout, in);
        ASSERT_FALSE(labels.empty());
        for (const auto& l : labels)
            EXPECT_NEAR(l.leadingEdge + DigitsWidth(l.unit) / 2, Origin(in) + 0.1 * static_cast<double>(l.unit), 1e-3);
    }
}

TEST(ScaleLayout, BoundsRoundHalvesToEven)
{
    struct Case {
        int64_t length, origin;
        double step;
        int64_t positive, negative;
    };
    const Case cases[] = {
        {10, 0, 4.0, 2, 0},   // 2.5 -> 2
        {14, 0, 4.0, 4, 0},   // 3.5 -> 4
        {20, 10, 4.0, 2, -2}, // 2.5 -> 2, -2.5 -> -2
        {20, 6, 4.0, 4, -2},  // 3.5 -> 4, -1.5 -> -2
        {10, 20, 4.0, -2, -5}, // -2.5 -> -2
        {10, 18, 4.0, -2, -4}, // -2 exactly, -4.5 -> -4
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.length << " " << tc.origin);
        const ScaleLayout layout = LayOutScale(Input(tc.length, tc.origin, tc.step));
        EXPECT_EQ(layout.positiveBound, tc.positive);
        EXPECT_EQ(layout.negativeBound, tc.negative);
    }
}

// Labels wider than the 3 mm between their leading edges: each one written clears
// the one before it in its pass, by the blank that stands before its digits.
TEST(ScaleLayout, WideLabelsNeverRunIntoTheLastOneWritten)
{
    { // Labels 4 mm wide, decades 3.5 mm apart: every other decade is labelled.
        ScaleInput in = Input(3780, 1890, 0.35); // a 1000 mm ruler, origin halfway
        in.labelExtent = [](int64_t) { return 2.0; };
        in.labelRoom = [](int64_t unit) { return ruler::LabelRoom{unit < 0 ? -0.5 : 0.0, 4.0}; };
        const auto [positive, negative] = Passes(LabelsInside(LayOutScale(in), in));
        ASSERT_GT(positive.size(), 50u);
        ASSERT_GT(negative.size(), 50u);
        for (size_t i = 0; i < positive.size(); ++i)
            EXPECT_EQ(positive[i].unit, 20 * static_cast<int64_t>(i)) << i;
        for (size_t i = 0; i < negative.size(); ++i) // from 0 again
            EXPECT_EQ(negative[i].unit, -20 * static_cast<int64_t>(i)) << i;
    }
    // Three-digit labels of about 3.7 mm at steps whose decades lie 3 to 3.7 mm
    // apart, and four- and five-digit ones further on: no two labels written one
    // after the other in a pass share a point.
    for (double step : {0.301, 0.31, 0.35, 0.36, 0.45, 0.5}) {
        for (int64_t origin : {-20000, 0, 1500, 3000}) {
            SCOPED_TRACE(testing::Message() << step << " " << origin);
            const ScaleInput in = Input(3000, origin, step);
            const ScaleLayout layout = LayOutScale(in);
            const auto passes = Passes(layout.labels);
            int written = 0;
            for (int pass = 0; pass < 2; ++pass) {
                const auto& labels = pass == 0 ? passes.first : passes.second;
                for (size_t i = 1; i < labels.size(); ++i) {
                    const auto& before = labels[i - 1];
                    const auto& l = labels[i];
                    const ruler::LabelRoom a = WrittenRoom(before.unit), b = WrittenRoom(l.unit);
                    if (pass == 0)
                        EXPECT_GE(l.leadingEdge + b.start, before.leadingEdge + a.end - 1e-9) << l.unit;
                    else
                        EXPECT_LE(l.leadingEdge + b.end, before.leadingEdge + a.start + 1e-9) << l.unit;
                }
                written += static_cast<int>(labels.size());
            }
            EXPECT_GT(written, 40);
        }
    }
}

// With the origin far into the ruler the negative pass labels every decade from
// the origin back to the ruler's start.
TEST(ScaleLayout, DecadesLeftOfTheOriginAreLabelledWhereverItLies)
{
    for (int64_t origin : {50, 378, 600, 2000}) { // 13, 100, 159 and 529 mm
        SCOPED_TRACE(origin);
        const ScaleInput in = Input(2646, origin, 1.0);
        std::multiset<int64_t> units;
        for (const auto& l : LabelsInside(LayOutScale(in), in))
            units.insert(l.unit);
        EXPECT_EQ(units.count(0), 2u);
        // Down to the last decade whose label shows whole.
        int64_t leftmost = 0;
        while (Origin(in) + static_cast<double>(leftmost - 10) - DigitsWidth(leftmost - 10) / 2 >= 0)
            leftmost -= 10;
        ASSERT_LE(leftmost, -10);
        for (int64_t u = -10; u >= leftmost; u -= 10)
            EXPECT_EQ(units.count(u), 1u) << u;
    }
}

TEST(ScaleLayout, OriginPositionsAtAndBeyondTheEnds)
{
    { // Origin at the start: decade 0 twice, nothing left of the start.
        const ScaleInput in = Input(1000, 0, 1.0);
        const ScaleLayout layout = LayOutScale(in);
        EXPECT_EQ(layout.negativeBound, 0);
        for (const auto& t : layout.ticks)
            EXPECT_GE(t.position, 0.0);
        EXPECT_EQ(TicksInside(layout, in).at(0).first, 2);
    }
    { // 0 < O / pas < 9.5: the negative pass draws decade 0 only; the units
      // between the start and the origin (2.4 mm) stay empty.
        const ScaleInput in = Input(1000, 9, 1.0);
        const ScaleLayout layout = LayOutScale(in);
        EXPECT_EQ(layout.negativeBound, -9);
        EXPECT_GE(TicksInside(layout, in).begin()->first, 0);
    }
    { // Origin left of the start: the negative pass draws nothing.
        const ScaleInput in = Input(1000, -100, 1.0);
        const ScaleLayout layout = LayOutScale(in);
        EXPECT_GT(layout.negativeBound, 0);
        for (const auto& l : layout.labels)
            EXPECT_GE(l.unit, 0);
        EXPECT_EQ(TicksInside(layout, in).begin()->first, 27); // 100 px = 26.46 mm
    }
    { // Origin beyond the end: the positive pass draws nothing.
        const ScaleInput in = Input(1000, 1200, 1.0);
        const ScaleLayout layout = LayOutScale(in);
        EXPECT_LT(layout.positiveBound, 0);
        for (const auto& l : layout.labels)
            EXPECT_LE(l.unit, 0);
        EXPECT_EQ(TicksInside(layout, in).rbegin()->first, -53); // 200 px = 52.92 mm
    }
}

// A label cut by either end of the ruler would read as another number (the "0" of
// "-170" at the start, "18" of "180" at the end): every label written shows whole,
// wherever the origin lies, and the cut ones still space the others.
TEST(ScaleLayout, OnlyLabelsThatShowWholeAreWritten)
{
    for (double step : {0.25, 0.4, 1.0, 1.6}) {
        for (int64_t origin = -300; origin <= 1300; origin += 11) {
            const ScaleInput in = Input(1000, origin, step);
            for (const auto& l : LayOutScale(in).labels) {
                EXPECT_GE(l.leadingEdge, 0.0) << step << " " << origin << " " << l.unit;
                EXPECT_LE(l.leadingEdge + WrittenRoom(l.unit).end, Length(in)) << step << " " << origin << " " << l.unit;
            }
        }
    }
    // The label of 0 half cut at the start is not written, and still keeps 10 from
    // crowding it at a quarter millimetre per unit.
    const ScaleInput in = Input(1000, 0, 0.25);
    std::vector<int64_t> units;
    for (const auto& l : LayOutScale(in).labels)
        units.push_back(l.unit);
    ASSERT_GE(units.size(), 2u);
    EXPECT_EQ(units[0], 20);
    EXPECT_EQ(units[1], 40);
}

TEST(ScaleLayout, AStepThatIsNotPositiveGivesAnEmptyScale)
{
    for (double step : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        const ScaleLayout layout = LayOutScale(Input(2000, 50, step));
        EXPECT_TRUE(layout.ticks.empty());
        EXPECT_TRUE(layout.labels.empty());
    }
}
