// The page view's arithmetic without a window: zoom steps, where the page items
// lie, the viewport and scroll ranges, and the command entry's conversions.

#include "document/command_arguments.h"
#include "document/page_geometry.h"
#include "document/viewport_layout.h"
#include "runtime/errors.h"
#include "support/error_of.h"

#include <gtest/gtest.h>

using testsupport::ErrorOf;

namespace {

// Builds a preferences record whose block is H by V mm with Dh and dV divisions, a 5 by 8 mm
// indent and a 210 by 297 paper; every other field keeps the Preferencias defaults.
Preferencias Block(double H, double V, Integer Dh = 0, Integer dV = 0)
{
    Preferencias p;
    p.H = H;
    p.V = V;
    p.Dh = Dh;
    p.dV = dV;
    p.sangriaizq = 5;
    p.sangriasup = 8;
    p.anchopapel = 210;
    p.altopapel = 297;
    return p;
}

} // namespace

TEST(ZoomStep, ClampsRefusesAndKeeps)
{
    // Each row gives the inputs to ZoomStep, the zoom it must return, and whether it asks for the
    // page to be laid out again.
    struct Case {
        Integer zoom, mode;
        Single factor;
        Integer previous;
        Integer expected;
        bool layOut;
    } cases[] = {
        {160, 1, 1.6f, 160, 160, true},  // 175 is clamped silently: the factor changes
        {20, 2, 0.2f, 20, 10, true},     // 5 is raised to 10
        {160, 1, 1.75f, 25, 25, false},  // the caller already set 1.75: refused, back to 25
        {100, 0, 1.0f, 100, 100, true},  // other modes re-apply the zoom
        {100, 4, 1.0f, 100, 100, true},
        {85, 1, 1.0f, 25, 100, true},    // the preferences reader's step lands on the stored zoom
        {0, 1, 0.0f, 25, 15, true},
    };
    for (const Case& c : cases) {
        const ZoomOutcome o = ZoomStep(c.zoom, 15, c.mode, c.factor, c.previous);
        EXPECT_EQ(o.zoom, c.expected) << c.zoom << " mode " << c.mode;
        EXPECT_EQ(o.layOut, c.layOut) << c.zoom << " mode " << c.mode;
    }
    // ErrorOf runs the lambda and returns the runtime error number it raised, or 0 when none; the
    // conversion loops below rely on that 0.
    EXPECT_EQ(ErrorOf([] { ZoomStep(32760, 15, 1, 1, 100); }), rt::ErrOverflow);
}

TEST(PageGeometry, AreaPaperAndShadowsAtAZoom)
{
    const Preferencias p = Block(200, 280);
    const RectMm area = WorkArea(p, 0.5, 700, 500);
    // At zoom 0.5 the 200 by 280 block shrinks to 100 by 140 and is centred in 700 by 500: x = 350
    // − 50 = 300, y = 250 − 70 = 180.
    EXPECT_EQ(area, (RectMm{300, 180, 100, 140}));
    // The paper is 210 by 297 scaled to 105 by 148.5, starting the scaled indent before the area:
    // 300 − 5·0.5 = 297.5, 180 − 8·0.5 = 176.
    EXPECT_EQ(Paper(p, 0.5, area), (RectMm{297.5, 176, 105, 148.5}));
    // Each shadow is 2 thick and set 2 in from the paper's corner: the right one at x = 297.5 +
    // 105, y = 176 + 2; the bottom one at x = 297.5 + 2, y = 176 + 148.5.
    EXPECT_EQ(RightShadow(Paper(p, 0.5, area), 2), (RectMm{402.5, 178, 2, 148.5}));
    EXPECT_EQ(BottomShadow(Paper(p, 0.5, area), 2), (RectMm{299.5, 324.5, 105, 2}));
    // One division across: the area is half the block, the paper keeps its size.
    const RectMm half = WorkArea(Block(200, 280, 1), 1, 700, 500);
    EXPECT_EQ(half, (RectMm{300, 110, 100, 280}));
    EXPECT_EQ(Paper(Block(200, 280, 1), 1, half).Width, 210);
    // The divisor is Dh + 1, so Dh = −1 divides by zero, while Dh = 1 halves the width to 100,
    // centred at 300.
    EXPECT_EQ(ErrorOf([] { WorkArea(Block(200, 280, -1), 1, 700, 500); }), rt::ErrDivisionByZero);
}

TEST(PageGeometry, MarginsCloneLinesAndZones)
{
    Preferencias p = Block(200, 280);
    EXPECT_FALSE(HasMargins(p));
    p.PIE = 5;
    EXPECT_TRUE(HasMargins(p));
    const RectMm area{250, 110, 200, 280};
    const auto m = MarginLines(p, 1, area);
    EXPECT_EQ(m[0], (LineMm{250, 110, 450, 110})); // a zero margin lies on the area's edge
    // The bottom margin line lies PIE above the area's bottom edge: 110 + 280 − 5 = 385.
    EXPECT_EQ(m[1], (LineMm{250, 385, 450, 385}));
    EXPECT_EQ(m[2], (LineMm{250, 110, 250, 385}));
    EXPECT_EQ(m[3], (LineMm{450, 110, 450, 385}));

    p.clonesv = 2;
    p.x1v = 10, p.x2v = 190, p.y1v = 40, p.y2v = 100;
    p.clonesh = 1;
    p.x1h = 20, p.x2h = 80, p.y1h = 150, p.y2h = 200;
    // Clone lines split y1v..y2v into clonesv + 1 parts: 110 + 40 + 60/3 = 170 for the first line
    // and 190 for the second, spanning x1v..x2v from the area's left edge.
    EXPECT_EQ(HorizontalCloneLine(p, 1, area, 1), (LineMm{260, 170, 440, 170}));
    EXPECT_EQ(HorizontalCloneLine(p, 1, area, 2), (LineMm{260, 190, 440, 190}));
    // At zoom 0.5 the vertical line sits at 300 + (20 + 60/2)·0.5 = 325 and runs from 180 +
    // 150·0.5 to 180 + 200·0.5.
    EXPECT_EQ(VerticalCloneLine(p, 0.5, RectMm{300, 180, 100, 140}, 1), (LineMm{325, 255, 325, 280}));
    // The horizontal zone is built from the h fields and the vertical zone from the v fields, each
    // offset from the area's corner.
    EXPECT_EQ(HorizontalCloneZone(p, 1, area), (RectMm{270, 260, 60, 50}));
    EXPECT_EQ(VerticalCloneZone(p, 1, area), (RectMm{260, 150, 180, 60}));
    p.clonesv = -1;
    // As with divisions, a count of −1 makes the divisor clonesv + 1 zero.
    EXPECT_EQ(ErrorOf([&] { HorizontalCloneLine(p, 1, area, 1); }), rt::ErrDivisionByZero);
}

TEST(ViewportLayout, FirstLayoutCentresTheBarsAndSizesTheRulers)
{
    ViewportInput in;
    in.clientWidth = 320;
    in.clientHeight = 230;
    in.panelWidth = kPanelPlegado;
    in.vScrollWidth = 4;
    in.hScrollHeight = 4;
    in.first = true;
    const ViewportLayout out = LayOutViewport(in);
    EXPECT_TRUE(out.fitted);
    EXPECT_DOUBLE_EQ(out.left, 8.731);
    EXPECT_DOUBLE_EQ(out.top, 8.731);
    EXPECT_NEAR(out.width, 300.479, 1e-4);
    EXPECT_NEAR(out.height, 217.269, 1e-4);
    EXPECT_EQ(out.hMax, 400);
    EXPECT_EQ(out.vMax, 283);
    // On a first layout each scroll value starts at half its maximum.
    EXPECT_EQ(out.hValue, 200);
    EXPECT_EQ(out.vValue, 142); // 141.5 to the even neighbour
    EXPECT_EQ(out.rulerHLength, 17035);
    EXPECT_TRUE(out.hVisible);
    EXPECT_TRUE(out.vVisible);

    // Hiding the rulers gives their 8.731 back to the width and height and moves the view to the
    // client's left edge.
    in.rulersVisible = false;
    const ViewportLayout bare = LayOutViewport(in);
    EXPECT_EQ(bare.left, 0);
    EXPECT_NEAR(bare.width, 300.479 + 8.731, 1e-4);
    EXPECT_NEAR(bare.height, 217.269 + 8.731, 1e-4);
}

TEST(ViewportLayout, LaterLayoutsKeepTheRelativePosition)
{
    ViewportInput in;
    in.clientWidth = 400.479 + 8.731 + kPanelPlegado + 4; // the maximum goes from 400 to 300
    in.clientHeight = 230;
    in.panelWidth = kPanelPlegado;
    in.vScrollWidth = 4;
    in.hScrollHeight = 4;
    in.hMaxBefore = 400;
    in.vMaxBefore = 283;
    // Each scroll value is rescaled by the new maximum over the old one: 200·300/400 = 150, and
    // 199·300/400 = 149.25 becomes 149.
    for (const auto& [before, after] : {std::pair{200, 150}, std::pair{199, 149}, std::pair{0, 0}}) {
        in.hValue = static_cast<Integer>(before);
        const ViewportLayout out = LayOutViewport(in);
        EXPECT_EQ(out.hMax, 300);
        EXPECT_EQ(out.hValue, after) << before;
    }
    EXPECT_EQ(RescaleScroll(120, 300, 0), 0); // a previous maximum of 0 divides nothing
}

TEST(ViewportLayout, TooSmallAndTooLargeWindowsKeepValidRanges)
{
    ViewportInput in;
    in.clientWidth = 10;
    in.clientHeight = 5;
    in.panelWidth = kPanelPlegado;
    in.vScrollWidth = 4;
    in.hScrollHeight = 4;
    in.first = true;
    // A client smaller than the bars leaves no view: width and height clamp to 0, and the bars
    // cover the whole 700 by 500 canvas, centred at 350.
    const ViewportLayout small = LayOutViewport(in);
    EXPECT_FALSE(small.fitted);
    EXPECT_EQ(small.width, 0);
    EXPECT_EQ(small.height, 0);
    EXPECT_EQ(small.hMax, 700);
    EXPECT_EQ(small.vMax, 500);
    EXPECT_EQ(small.hValue, 350);
    EXPECT_EQ(small.rulerHLength, 0); // the rulers keep their lengths

    in.clientWidth = 900;
    in.clientHeight = 700;
    // A client larger than the canvas needs no scrolling, so both maxima are 0 and both bars are
    // hidden.
    const ViewportLayout large = LayOutViewport(in);
    EXPECT_EQ(large.hMax, 0);
    EXPECT_EQ(large.vMax, 0);
    EXPECT_FALSE(large.hVisible);
    EXPECT_FALSE(large.vVisible);
    EXPECT_TRUE(PanelMustFold(kPanelAbierto, 100));
    EXPECT_FALSE(PanelMustFold(kPanelPlegado, 100));
}

TEST(ViewportLayout, CentringScrollsAndRulerOrigins)
{
    // Each expectation equals the third argument less half the fourth, clamped to 0..400 and
    // rounded half to even: 351 − 150.5 = 200.5, which becomes 200.
    EXPECT_EQ(ScrollToCentre(200, 400, 0, 300), 0);
    EXPECT_EQ(ScrollToCentre(200, 400, 700, 300), 400);
    EXPECT_EQ(ScrollToCentre(0, 400, 350, 300), 200);
    EXPECT_EQ(ScrollToCentre(0, 400, 350, 301), 200); // 199.5 and 200.5 both go to the even 200
    EXPECT_EQ(ScrollToCentre(0, 400, 351, 301), 200);
    // The expectations convert (first − second) millimetres at 96 per inch: 254/25.4·96 = 960, and
    // −127/25.4·96 = −480.
    EXPECT_DOUBLE_EQ(RulerOrigin(254, 0, 96), 960);
    EXPECT_DOUBLE_EQ(RulerOrigin(254, 254, 96), 0);
    EXPECT_DOUBLE_EQ(RulerOrigin(0, 127, 96), -480);
}

TEST(ViewportLayout, AnOpenedPageShowsItsWorkAreaCentredWhereThePaperFitsAndItsStartWhereNot)
{
    const struct {
        const char* what;
        double areaStart, areaLength, paperStart, paperLength, view;
        Integer expected;
    } cases[] = {
        {"centred, the paper in view", 300, 100, 290, 125, 200, 250},
        {"centred, the paper's end would not show", 200, 100, 195, 200, 210, 185},
        {"centred, the paper's start would not show", 300, 100, 100, 300, 310, 100},
        {"a paper larger than the view: the area's start", 300, 100, 100, 400, 300, 300},
        {"the area's start, within the millimetre before it", 250.6, 420, 245.4, 440, 300, 250},
        {"the area's start, at most the canvas's end", 650, 100, 640, 120, 100, 400},
        {"at the canvas's start", 0, 100, -5, 110, 300, 0},
        {"at the canvas's end", 650, 50, 600, 120, 200, 400},
    };
    // The first case centres the area 300..400 in a view of 200: 350 − 100 = 250. In the second
    // the paper ends at 395, so the start becomes 395 − 210 = 185 to keep that end in view.
    for (const auto& c : cases)
        EXPECT_EQ(ScrollToShowPage(400, c.areaStart, c.areaLength, c.paperStart, c.paperLength, c.view), c.expected)
            << c.what;
}

TEST(CommandArguments, ConversionsAndTheirErrors)
{
    using namespace command_args;
    struct IntCase {
        QVariant in;
        int expected; // or an error number below 0
    } integers[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {QStringLiteral("3.5"), 4}, {QStringLiteral(" 7 "), 7},
        {true, -1}, {32767.4, 32767}, {32767.5, -rt::ErrOverflow}, {-32768.6, -rt::ErrOverflow},
        {QStringLiteral("abc"), -rt::ErrTypeMismatch}, {QVariant(), 0},
    };
    // Rounding is half to even (2.5 gives 2, 3.5 gives 4, −2.5 gives −2) within the 16-bit range,
    // so 32767.5 rounds to 32768 and overflows; True reads as −1 and an empty QVariant as 0.
    for (const IntCase& c : integers) {
        int got = 0;
        const int error = ErrorOf([&] { got = ToInteger(c.in); });
        // A raised error is stored as its negative in the same column, so one table checks both
        // values and errors.
        EXPECT_EQ(error ? -error : got, c.expected) << c.in.toString().toStdString();
    }
    struct BoolCase {
        QVariant in;
        int expected; // 1 True, 0 False, -13 mismatch
    } booleans[] = {
        {0, 0}, {2, 1}, {-1, 1}, {0.4, 1}, {QStringLiteral("True"), 1}, {QStringLiteral("false"), 0},
        {QStringLiteral("0"), 0}, {QStringLiteral("5"), 1}, {QStringLiteral("si"), -rt::ErrTypeMismatch},
    };
    // Any nonzero number, even 0.4, is True; text is read as a True or False word in either case,
    // or as a number, and any other word is a mismatch.
    for (const BoolCase& c : booleans) {
        int got = 0;
        const int error = ErrorOf([&] { got = ToBoolean(c.in) ? 1 : 0; });
        EXPECT_EQ(error ? -error : got, c.expected) << c.in.toString().toStdString();
    }
    EXPECT_EQ(ToLong(2.5), 2);
    // 2147483647.5 rounds up past the 32-bit top and overflows; ToIntegerByReference stays within
    // 16 bits, so 40000 overflows while 45.5 rounds to the even 46.
    EXPECT_EQ(ErrorOf([] { ToLong(2147483647.5); }), rt::ErrOverflow);
    EXPECT_EQ(ToIntegerByReference(45.5), 46);
    EXPECT_EQ(ErrorOf([] { ToIntegerByReference(40000); }), rt::ErrOverflow);
    EXPECT_EQ(ErrorOf([] { ToSingle(1e300); }), rt::ErrOverflow);
    EXPECT_EQ(ToText(QStringLiteral("/a/b.dv0")), QStringLiteral("/a/b.dv0"));
}
