/*
 * Tests the ruler control hosted by the RulerTest fixture: its starting state and the size it
 * keeps for itself, how property values are stored, rounded and refused through both the typed
 * calls and Invoke by dispatch id, which mouse events reach an advised sink and in what units, and
 * what the drawn scale looks like. Each test sets properties, calls VISDATA or changes the length
 * to get a drawing, then reads pixels from Shown() or entries from a recording sink. Tests that
 * inspect the scale first set posx to -100 so the dotted reference line cannot darken the pixels
 * they count.
 */
#include "ruler_fixture.h"
#include "support/screen_ratio.h"

#include "runtime/errors.h"
#include "support/paint_spy.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

using platform::InvokeKind;
using platform::Variant;
using rulertest::ErrorOf;
using rulertest::RulerTest;

namespace {

// Reads a property through the dispatch path with no arguments, so the test can compare the
// returned Variant with what the typed getter gives.
Variant Get(ruler::IUserControl1& c, int32_t id)
{
    return c.Invoke(id, InvokeKind::PropertyGet, {});
}

// Wraps the single value in a one-element span as Invoke expects; the return value is dropped, and
// a refusal is seen only by wrapping the call in ErrorOf.
void Put(ruler::IUserControl1& c, int32_t id, Variant value)
{
    c.Invoke(id, InvokeKind::PropertyPut, std::span<Variant>(&value, 1));
}

using testsupport::PaintSpy;

// Unit 0 at the initial origin of 50 pixels, in millimetres.
constexpr double kC = 50.0 / 96.0 * 25.4;

// One recorded sink callback: event holds the dispatch id of the event, button and shift the codes
// the sink received, x and y the position in millimetres. Click entries carry zeros because that
// callback has no arguments.
struct MouseCall {
    int32_t event;
    int16_t button, shift;
    float x, y;
};

} // namespace

TEST_F(RulerTest, StartsWithItsInitialisedStateAndTakesItsOwnSize)
{
    EXPECT_TRUE(control->get_Orientation());
    EXPECT_EQ(control->get_RWidth(), 500);
    // 39685 twips at 96 dpi is 39685 / 1440 * 96 = 2645.7 pixels, shown as 2646, about 700 mm; the
    // 500-twip thickness gives 33.3, shown as 33.
    EXPECT_EQ(control->get_RLongitud(), 39685);
    EXPECT_EQ(control->get_INICIx(), 50.0);
    EXPECT_EQ(control->get_pas(), 1.0);
    EXPECT_EQ(control->get_posx(), 50);
    EXPECT_EQ(control->get_SitoCerox(), 0.0);
    EXPECT_EQ(control->get_iniciox(), 0);
    // Placing it raised the size change: 700 mm x 500 twips, whatever the container says.
    EXPECT_EQ(surface()->size(), QSize(2646, 33));
    // Neither a new geometry nor a resize from outside sticks: the control puts its own size back,
    // so the size checked next is unchanged.
    surface()->setGeometry(0, 0, 300, 300);
    surface()->resize(10, 10);
    EXPECT_EQ(surface()->size(), QSize(2646, 33));

    // Vertical now: RWidth 600 twips gives 600 / 1440 * 96 = 40 pixels across and RLongitud 7200
    // twips gives 480 pixels down, so width and height swap roles.
    control->put_Orientation(false);
    control->put_RWidth(600);
    control->put_RLongitud(7200); // 5 inches
    EXPECT_EQ(surface()->size(), QSize(40, 480));
    surface()->resize(480, 40);
    EXPECT_EQ(surface()->size(), QSize(40, 480));
}

TEST_F(RulerTest, OriginIsStoredAsA16BitWholeNumberHalvesToEven)
{
    // Halves go to the even neighbour: 12.5 becomes 12, 13.5 becomes 14, -0.5 becomes 0. -32768.4
    // still rounds into range, while 32767.5 would round to 32768 and is refused below.
    const std::pair<double, double> cases[] = {{12.5, 12.0}, {13.5, 14.0}, {-0.5, 0.0}, {-32768.4, -32768.0},
                                               {32767.0, 32767.0}};
    for (const auto& [value, stored] : cases) {
        control->put_INICIx(value);
        EXPECT_EQ(control->get_INICIx(), stored) << value;
    }
    // A known value first, so each refused put can be seen to leave the stored origin untouched.
    control->put_INICIx(77);
    for (double bad : {32767.5, 40000.0, -32768.6, 1e300}) {
        EXPECT_EQ(ErrorOf([&] { control->put_INICIx(bad); }), rt::ErrOverflow) << bad;
        EXPECT_EQ(control->get_INICIx(), 77.0);
    }
}

TEST_F(RulerTest, ReferenceLineFollowsPosxOnEitherOrientation)
{
    // posx is returned as set, including negative values and values past the control's 33-pixel
    // thickness.
    for (int16_t p : {50, 0, 123, -7, 2000}) {
        control->put_posx(p);
        EXPECT_EQ(control->get_posx(), p);
    }
    // A vertical ruler whose posx was never set keeps the line's design Y (from 0):
    // its posx reads 0 until it is set.
    const auto fresh = platform::CreateObject<ruler::IUserControl1>(QString::fromLatin1(ruler::kProgId.data()));
    // Made directly rather than through the fixture, so its posx has never been written before the
    // orientation changes.
    fresh->put_Orientation(false);
    EXPECT_EQ(fresh->get_posx(), 0);
    fresh->put_posx(321);
    EXPECT_EQ(fresh->get_posx(), 321);
}

TEST_F(RulerTest, CallsByDispatchIdEqualTheTypedCalls)
{
    // One value per property, each of the type that property takes; INICIx gets 13.5 to show that
    // the dispatch path rounds it as well.
    const std::vector<std::pair<int32_t, Variant>> values = {
        {ruler::dispid::Orientation, false}, {ruler::dispid::RWidth, int16_t(420)},
        {ruler::dispid::RLongitud, int32_t(14400)}, {ruler::dispid::INICIx, 13.5},
        {ruler::dispid::SitoCerox, 1.25}, {ruler::dispid::SitoCeroY, -2.5},
        {ruler::dispid::pas, 0.25}, {ruler::dispid::WALTO, 3.5},
        {ruler::dispid::WANCHO, 4.5}, {ruler::dispid::iniciox, int16_t(-3)},
        {ruler::dispid::inicioy, int16_t(9)}, {ruler::dispid::posx, int16_t(77)},
    };
    for (const auto& [id, value] : values)
        Put(*control, id, value);
    EXPECT_FALSE(control->get_Orientation());
    EXPECT_EQ(control->get_RWidth(), 420);
    EXPECT_EQ(control->get_RLongitud(), 14400);
    // 13.5 was stored as 14 by the half-to-even rule, which is why the dispatch read-back below
    // expects 14 for INICIx and the written value for the rest.
    EXPECT_EQ(control->get_INICIx(), 14.0);
    EXPECT_EQ(control->get_SitoCerox(), 1.25);
    EXPECT_EQ(control->get_SitoCeroY(), -2.5);
    EXPECT_EQ(control->get_pas(), 0.25);
    EXPECT_EQ(control->get_WALTO(), 3.5);
    EXPECT_EQ(control->get_WANCHO(), 4.5);
    EXPECT_EQ(control->get_iniciox(), -3);
    EXPECT_EQ(control->get_inicioy(), 9);
    EXPECT_EQ(control->get_posx(), 77);
    for (const auto& [id, value] : values) {
        const Variant expected = id == ruler::dispid::INICIx ? Variant(14.0) : value;
        EXPECT_EQ(Get(*control, id), expected) << std::hex << id;
    }
    EXPECT_EQ(surface()->size(), QSize(28, 960)); // RLongitud through dispatch resized the vertical ruler

    // Arguments convert as automation values: True is -1, numbers round halves to even.
    Put(*control, ruler::dispid::Orientation, int16_t(-1));
    EXPECT_TRUE(control->get_Orientation());
    // 250.5 rounds to the even 250 when converted to the 16-bit width.
    Put(*control, ruler::dispid::RWidth, 250.5);
    EXPECT_EQ(control->get_RWidth(), 250);
    // A million pixels is outside the 16-bit origin range; the stored 14 must survive the refusal.
    EXPECT_EQ(ErrorOf([&] { Put(*control, ruler::dispid::INICIx, 1e6); }), rt::ErrOverflow);
    EXPECT_EQ(control->get_INICIx(), 14.0);
    // An id the control does not know is refused with 438, the same code used below for a member
    // called as the wrong kind.
    EXPECT_EQ(ErrorOf([&] { Put(*control, 0x68030042, 1.0); }), 438);
    EXPECT_EQ(ErrorOf([&] { control->Invoke(ruler::dispid::pas, InvokeKind::Method, {}); }), 438);
    // A put with no value is refused with 450, the code used for a wrong argument count.
    EXPECT_EQ(ErrorOf([&] { control->Invoke(ruler::dispid::pas, InvokeKind::PropertyPut, {}); }), 450);
    // VISDATA called as a method returns an empty Variant.
    EXPECT_EQ(control->Invoke(ruler::dispid::VISDATA, InvokeKind::Method, {}), Variant());
}

TEST_F(RulerTest, MouseEventsReachTheSinkInMillimetres)
{
    std::vector<MouseCall> calls;
    ruler::UserControl1Events sink;
    // Builds one recording callback per event id, so each entry notes which event reached the
    // sink.
    const auto record = [&calls](int32_t event) {
        return [&calls, event](int16_t& b, int16_t& s, float& x, float& y) { calls.push_back({event, b, s, x, y}); };
    };
    sink.MouseDown = record(ruler::dispid::MouseDown);
    sink.MouseUp = record(ruler::dispid::MouseUp);
    sink.MouseMove = record(ruler::dispid::MouseMove);
    sink.Click = [&calls] { calls.push_back({ruler::dispid::Click, 0, 0, 0, 0}); };
    control->Advise(&sink);

    // At 96 dpi, 96 pixels is 25.4 mm and 24 pixels is 6.35 mm, the values expected in the first
    // entry.
    const QPointF at(96.0, 24.0); // one inch, a quarter inch
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers mods) {
        QMouseEvent e(type, at, surface()->mapToGlobal(at), button, held, mods);
        QApplication::sendEvent(surface(), &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Ctrl plus Alt must arrive as shift code 6, and the right button as 2.
    send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier);
    send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Qt::NoModifier);

    // Five mouse events give six calls because the left release over the control adds a Click
    // after its MouseUp; the right release adds none.
    ASSERT_EQ(calls.size(), 6u);
    const int32_t order[] = {ruler::dispid::MouseDown, ruler::dispid::MouseMove, ruler::dispid::MouseUp,
                             ruler::dispid::Click, ruler::dispid::MouseDown, ruler::dispid::MouseUp};
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].event, order[i]) << i;
    EXPECT_EQ(calls[0].button, 1);
    EXPECT_EQ(calls[0].shift, 1);
    EXPECT_FLOAT_EQ(calls[0].x, 25.4f);
    EXPECT_FLOAT_EQ(calls[0].y, 6.35f);
    EXPECT_EQ(calls[1].button, 1); // buttons held while moving
    EXPECT_EQ(calls[4].button, 2);
    EXPECT_EQ(calls[4].shift, 6);

    // Detaching the sink stops delivery: the press that follows adds no entry.
    control->Advise(nullptr);
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(calls.size(), 6u);
}

TEST_F(RulerTest, DrawsTheScaleAtTheUsualZoom)
{
    control->put_posx(-100); // keep the reference line off the scale
    control->VISDATA();
    const QImage shown = Shown();
    ASSERT_EQ(shown.size(), QSize(2646, 33));
    const int bottom = shown.height() - 1;
    // Counts dark pixels upward from the bottom row in one column, which gives that tick's height
    // in pixels.
    const auto tickHeight = [&](int x) {
        int h = 0;
        while (h < shown.height() && Dark(shown.pixel(x, bottom - h)))
            ++h;
        return h;
    };
    // c = 13.229 mm: unit u lies at 50 + 3.78 u pixels; ticks from -13 to 686.
    for (int u = -13; u <= 686; ++u) {
        const double pos = kC + u;
        const int x = Px(pos);
        // Major, half and minor ticks are 3, 2 and 1 mm: Px gives 11, 8 and 4 pixels, checked to
        // within one. C++ remainders of negative units are 0 only at multiples, so -10 is major
        // and -13 minor.
        const int expected = (u % 10 == 0) ? Px(3) : (u % 5 == 0) ? Px(2) : Px(1);
        EXPECT_NEAR(tickHeight(x), expected, 1) << u;
        // Halfway to the next unit the bottom row is clear.
        EXPECT_FALSE(Dark(shown.pixel(Px(pos + 0.5), bottom))) << u;
    }
    // Labels sit above the ticks; 10 mm apart at this step, each one is written.
    for (int u : {0, 10, 20, 100, 680})
        EXPECT_GT(LabelInk(shown, kC + u - 0.3, kC + u + 1.7), 3) << u;

    // At a quarter millimetre per unit only every other label is written.
    control->put_pas(0.25);
    control->VISDATA();
    const QImage quarter = Shown();
    // For u = 10 the window runs from kC + 2.2 to kC + 3.0 mm, clear of the 0 label ending near kC
    // + 0.53 and the 20 label starting near kC + 3.94, so unwritten labels show no ink.
    const auto quarterInk = [&](int u) { return LabelInk(quarter, kC + 0.25 * u - 0.3, kC + 0.25 * u + 0.5); };
    for (int u : {20, 40, 60, 200, 220, 1000, 1020, 2000})
        EXPECT_GT(quarterInk(u), 3) << u;
    for (int u : {10, 30, 50})
        EXPECT_EQ(quarterInk(u), 0) << u;
}

// On a screen of 1.25 pixels to the pixel the scale is drawn at the screen's
// density: every tick is one screen pixel wide, as at 1, not a picture of the
// control's pixels scaled up (ticks of one and two pixels, blurred labels).
TEST_F(RulerTest, DrawsAtTheScreensPixelRatio)
{
    // Passes without checking anything when no screen of ratio 1.25 is available.
    if (!testsupport::OnScreenOfRatio(1.25))
        return;
    control->put_posx(-100);
    control->VISDATA();
    const QImage shown = Shown();
    ASSERT_DOUBLE_EQ(shown.devicePixelRatio(), 1.25);
    // 2646 * 1.25 = 3307.5, which qRound makes 3308 device pixels.
    ASSERT_EQ(shown.width(), qRound(2646 * 1.25));
    const int bottom = shown.height() - 1;
    int ticks = 0;
    // Walks the bottom row and measures each run of dark pixels; every run must be one device
    // pixel wide, and x skips past the run so each tick is counted once.
    for (int x = 0; x < shown.width(); ++x) {
        if (!Dark(shown.pixel(x, bottom)))
            continue;
        int run = 1;
        while (x + run < shown.width() && Dark(shown.pixel(x + run, bottom)))
            ++run;
        EXPECT_EQ(run, 1) << x;
        ++ticks;
        x += run;
    }
    EXPECT_EQ(ticks, 700); // units -13 to 686
}

TEST_F(RulerTest, DrawsAVerticalScaleFromTheRightEdge)
{
    control->put_Orientation(false);
    // 14400 twips is exactly 960 pixels at 96 dpi.
    control->put_RLongitud(14400); // 10 inches = 960 px
    control->put_posx(-100);
    control->VISDATA();
    const QImage shown = Shown();
    ASSERT_EQ(shown.size(), QSize(33, 960));
    const int right = shown.width() - 1;
    // Ticks grow leftward from the right edge, so the dark run is measured from the last column
    // inward at each decade's row.
    for (int u = 0; u <= 240; u += 10) {
        const int y = Px(kC + u);
        int w = 0;
        while (w < shown.width() && Dark(shown.pixel(right - w, y)))
            ++w;
        EXPECT_NEAR(w, Px(3), 1) << u;
    }
}

TEST_F(RulerTest, ALongRulerAtATenthOfAMillimetrePerUnitDrawsWithoutOverflow)
{
    control->put_posx(-100);
    // At 0.1 mm per unit a decade spans 1 mm, so a major tick falls on every millimetre from the
    // origin.
    control->put_pas(0.1);
    control->put_RLongitud(60000); // 4,000 pixels
    for (double origin : {-32768.0, -5000.0, 0.0, 2000.0, 32767.0}) {
        SCOPED_TRACE(origin);
        control->put_INICIx(origin);
        control->VISDATA();
        const QImage shown = Shown();
        ASSERT_EQ(shown.width(), 4000);
        // A major tick on every millimetre from the origin, wherever it lies, and
        // only there: between 2 and 3 mm from the bottom only major ticks reach.
        const int row = shown.height() - Px(2.5);
        std::vector<int> expected, drawn;
        // Starts one millimetre before the one holding pixel 0 and steps 3.78 pixels a millimetre
        // until past the right edge, keeping only positions inside the image.
        for (long k = std::lround(std::floor(-origin / 96 * 25.4)) - 1;; ++k) {
            const long x = std::lround(origin + k * 96 / 25.4);
            if (x >= shown.width())
                break;
            if (x >= 0)
                expected.push_back(static_cast<int>(x));
        }
        for (int x = 0; x < shown.width(); ++x)
            if (Dark(shown.pixel(x, row)))
                drawn.push_back(x);
        // Every dark column is one expected tick, matched in order to within a pixel, so a wider
        // or missing major tick fails the count.
        ASSERT_EQ(drawn.size(), expected.size());
        for (size_t i = 0; i < drawn.size(); ++i)
            ASSERT_NEAR(drawn[i], expected[i], 1) << i;
        // Labels all along: some ink in the label band of every 10 mm.
        for (double mm = 0; mm + 10 <= shown.width() * 25.4 / 96; mm += 10)
            EXPECT_GT(LabelInk(shown, mm, mm + 10), 3) << mm;
    }
}

// At zooms where decades lie 3 to 4 mm apart, labels of three and four digits are
// wider than that: the ones written stay apart, and those that would touch are left out.
TEST_F(RulerTest, LabelsNeverRunTogetherAtSmallSteps)
{
    control->put_posx(-100);
    const QFont font(QStringLiteral("Liberation Serif"), 6);
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(qRound(96 / 0.0254));
    probe.setDotsPerMeterY(qRound(96 / 0.0254));
    // The advance of a minus sign and four digits, measured on a probe image set to 96 dpi so it
    // matches the control's drawing density.
    const double widest = QFontMetricsF(font, &probe).horizontalAdvance(QStringLiteral("-0000"));
    // Ink columns of the label band, in runs separated by at least one clear column.
    const auto labelRuns = [](const QImage& shown) {
        std::vector<std::pair<int, int>> runs;
        for (int x = 0; x < shown.width(); ++x) {
            const double mm = x * 25.4 / 96;
            // A window from one millimetre position to the same one covers exactly column x, since
            // Px of x * 25.4 / 96 rounds back to x.
            if (LabelInk(shown, mm, mm) == 0)
                continue;
            if (!runs.empty() && runs.back().second == x - 1)
                runs.back().second = x;
            else
                runs.push_back({x, x});
        }
        return runs;
    };
    // Each run must be no wider than that text; two labels drawn touching would merge into one
    // longer run.
    for (double step : {0.30, 0.31, 0.33, 0.35, 0.4, 0.55}) {
        for (double origin : {0.0, 1000.0, 2646.0}) {
            SCOPED_TRACE(testing::Message() << step << " " << origin);
            control->put_pas(step);
            control->put_INICIx(origin);
            control->VISDATA();
            const auto runs = labelRuns(Shown());
            ASSERT_GT(runs.size(), 40u);
            for (const auto& [first, last] : runs)
                ASSERT_LE(last - first + 1, widest) << first;
        }
    }
}

// The origin 600 pixels (159 mm) into the ruler: the decades left of it are
// labelled from the origin on, not only below 100 mm.
TEST_F(RulerTest, LabelsTheDecadesLeftOfAnOriginFarIntoTheRuler)
{
    control->put_posx(-100);
    control->put_INICIx(600);
    control->VISDATA();
    const QImage shown = Shown();
    // 600 pixels is 158.75 mm, where unit 0 lies.
    const double c = 600 / 96.0 * 25.4;
    const auto inkAround = [&](double mm) { return LabelInk(shown, mm - 1.5, mm + 1.5); };
    for (int u = 0; u >= -150; u -= 10)
        EXPECT_GT(inkAround(c + u), 3) << u;
    // Between two decades there is no label.
    for (int u = -5; u >= -155; u -= 10)
        EXPECT_EQ(inkAround(c + u), 0) << u;
}

TEST_F(RulerTest, ALengthThatIsNegativeOrBeyond16BitPixelsIsRefused)
{
    const QSize before = surface()->size();
    struct Case {
        int32_t twips;
        int error;
    };
    // Negative lengths are refused with 380. 491513 twips is 32767.53 pixels, which rounds past
    // the 16-bit limit and overflows; in every case the length and size stay as they were.
    const Case cases[] = {
        {-1, 380}, {-15, 380}, {-7200, 380}, {INT32_MIN, 380},
        {491513, rt::ErrOverflow}, // 32767.53 pixels
        {INT32_MAX, rt::ErrOverflow},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(ErrorOf([&] { control->put_RLongitud(tc.twips); }), tc.error) << tc.twips;
        EXPECT_EQ(control->get_RLongitud(), 39685) << tc.twips;
        EXPECT_EQ(surface()->size(), before) << tc.twips;
    }
    // The limits themselves are lengths.
    control->put_RLongitud(491512); // 32767.47 pixels
    EXPECT_EQ(surface()->size(), QSize(32767, 33));
    control->put_RLongitud(0);
    EXPECT_EQ(control->get_RLongitud(), 0);
}

TEST_F(RulerTest, TheScaleChangesOnlyAtARedrawOrAnActualSizeChange)
{
    control->put_posx(-100);
    const QImage before = Shown();
    control->put_pas(0.5);
    control->put_INICIx(300);
    control->put_RWidth(400);
    // Writing the current length again counts as no size change and draws nothing.
    control->put_RLongitud(control->get_RLongitud()); // same length: no size change, no drawing
    EXPECT_EQ(Shown(), before);
    // 30000 twips is 2000 pixels and RWidth 400 gives 26.7, shown as 27; the real size change
    // redraws with the step and origin set above.
    control->put_RLongitud(30000);
    const QImage redrawn = Shown();
    EXPECT_EQ(redrawn.size(), QSize(2000, 27));
    // The size change already drew from this state, so VISDATA gives the same picture.
    control->VISDATA();
    EXPECT_EQ(Shown(), redrawn);
}

TEST_F(RulerTest, MovingTheReferenceLineRepaintsOnlyAStrip)
{
    control->put_posx(100);
    // Flushes the pending paint first, so the spy records only the repaint caused by moving the
    // line.
    QApplication::processEvents();
    PaintSpy spy(surface());
    control->put_posx(220);
    QApplication::processEvents();
    ASSERT_FALSE(spy.painted.isEmpty());
    // Only narrow strips are repainted, one covering the old position at 100 and one the new at
    // 220, not the whole ruler.
    for (const QRect& r : spy.painted)
        EXPECT_LE(r.width(), 8) << r.x();
    EXPECT_TRUE(spy.painted.contains(QPoint(100, 5)));
    EXPECT_TRUE(spy.painted.contains(QPoint(220, 5)));
    const QImage shown = Shown();
    int dots = 0;
    for (int y = 0; y < 20; ++y) // above the ticks, between two labels
        dots += Dark(shown.pixel(220, y)) ? 1 : 0;
    EXPECT_GE(dots, 4); // the dotted line
}

TEST_F(RulerTest, DispatchRefusesAMemberCalledTheWrongWayOrWithTheWrongArguments)
{
    Variant one = 1.0;
    Variant two[2] = {1.0, 2.0};
    const struct {
        const char* name;
        int32_t id;
        InvokeKind kind;
        std::span<Variant> args;
        int error;
    } cases[] = {
        {"VISDATA read as a property", ruler::dispid::VISDATA, InvokeKind::PropertyGet, {}, 438},
        {"VISDATA written as a property", ruler::dispid::VISDATA, InvokeKind::PropertyPut, {&one, 1}, 438},
        {"VISDATA with an argument", ruler::dispid::VISDATA, InvokeKind::Method, {&one, 1}, 450},
        {"a property read with an argument", ruler::dispid::posx, InvokeKind::PropertyGet, {&one, 1}, 450},
        {"a property written with two", ruler::dispid::posx, InvokeKind::PropertyPut, {two, 2}, 450},
        {"a property called as a method", ruler::dispid::RWidth, InvokeKind::Method, {}, 438},
        {"no such member", 0x7fff, InvokeKind::PropertyGet, {}, 438},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf([&] { control->Invoke(c.id, c.kind, c.args); }), c.error);
        EXPECT_EQ(control->get_posx(), 50); // nothing was written
    }
}

// The middle button is 4; a left button released off the control is no click.
TEST_F(RulerTest, OnlyALeftReleaseOverTheControlIsAClick)
{
    std::vector<MouseCall> calls;
    ruler::UserControl1Events sink;
    sink.MouseUp = [&calls](int16_t& b, int16_t& s, float& x, float& y) {
        calls.push_back({ruler::dispid::MouseUp, b, s, x, y});
    };
    sink.Click = [&calls] { calls.push_back({ruler::dispid::Click, 0, 0, 0, 0}); };
    control->Advise(&sink);
    // (96, 40) lies below the 33-pixel-tall control and (-3, 24) left of it; those releases, and
    // those of the middle and right buttons, still give a MouseUp but no Click.
    const struct {
        QPointF at;
        Qt::MouseButton button;
        int16_t code;
        bool click;
    } cases[] = {
        {{96, 24}, Qt::LeftButton, 1, true},   {{96, 40}, Qt::LeftButton, 1, false},
        {{-3, 24}, Qt::LeftButton, 1, false},  {{96, 24}, Qt::MiddleButton, 4, false},
        {{96, 24}, Qt::RightButton, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y() << " " << c.code);
        calls.clear();
        QMouseEvent e(QEvent::MouseButtonRelease, c.at, surface()->mapToGlobal(c.at), c.button, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(surface(), &e);
        // A Click, when there is one, follows the MouseUp, so entry 0 is always the MouseUp.
        ASSERT_EQ(calls.size(), c.click ? 2u : 1u);
        EXPECT_EQ(calls[0].button, c.code);
        // The position is converted even off the control: 40 pixels gives 10.58 mm.
        EXPECT_FLOAT_EQ(calls[0].y, static_cast<float>(c.at.y() * 25.4 / 96));
    }
    control->Advise(nullptr);
}
