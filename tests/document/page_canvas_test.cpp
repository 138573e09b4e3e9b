#include "document/page_canvas.h"
#include "runtime/errors.h"
#include "support/paint_spy.h"
#include "support/screen_mirror.h"

#include <QApplication>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace {

QPoint Pixels(const PageCanvas& canvas, double left, double top)
{
    return {static_cast<int>(std::lround(left * canvas.PxPerMmX())), static_cast<int>(std::lround(top * canvas.PxPerMmY()))};
}

} // namespace

TEST(PageCanvas, AHiddenBoxTakesThePlaceItWasMovedToWhenShown)
{
    PageCanvas canvas;
    FieldBoxArray boxes(&canvas);
    FieldBox& box = boxes.Load(1);
    box.show();
    box.Move(10, 20);
    EXPECT_EQ(box.pos(), Pixels(canvas, 10, 20));

    box.hide();
    box.Move(30, 40);
    box.Move(35, 45);
    EXPECT_EQ(box.Left(), 35);
    EXPECT_EQ(box.Top(), 45);
    box.show();
    EXPECT_EQ(box.pos(), Pixels(canvas, 35, 45));
}

// The errors of an element array reach the user through the error reporter, in Spanish.
TEST(PageCanvas, ElementArrayErrorsAreDescribedInSpanish)
{
    PageCanvas canvas;
    ItemArray<CanvasLine> lines(&canvas);
    lines.LoadDesign();
    lines.Load(1);
    struct Case {
        const char* what;
        std::function<void()> call;
        int number;
        QString description;
    };
    const Case cases[] = {
        {"an element not loaded", [&] { static_cast<void>(lines[2]); }, 340,
         QStringLiteral("El elemento de la matriz de controles no existe")},
        {"an element loaded twice", [&] { lines.Load(1); }, 360,
         QStringLiteral("El elemento de la matriz de controles ya está cargado")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no error raised";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.description(), c.description);
        }
    }
}

namespace {

constexpr platform::ColorRef kRed = 0x0000FF;
constexpr platform::ColorRef kGreen = 0x00FF00;
constexpr platform::ColorRef kBlue = 0xFF0000;

// A canvas with a red shape under two boxes: green box 1 at (1, 1) mm and blue box 2,
// loaded after it, at (3, 3) mm, each 20 pixels square, so they overlap.
struct TwoBoxes {
    TwoBoxes()
    {
        canvas.resize(120, 120);
        CanvasShape& shape = canvas.Add<CanvasShape>();
        shape.Left = shape.Top = 0;
        shape.Width = shape.Height = 30;
        shape.BackOpaque = true;
        shape.BackColor = kRed;
        shape.Visible = true;
        Paint(boxes.Load(1), kGreen, 1);
        Paint(boxes.Load(2), kBlue, 3);
    }
    static void Paint(FieldBox& box, platform::ColorRef colour, Single at)
    {
        box.SetBackColor(colour);
        box.SetSizePx(QSize(20, 20));
        box.Cls();
        box.Move(at, at);
        box.show();
    }
    QPoint Overlap() const { return (*this)[2].pos() + QPoint(2, 2); }
    QPoint FirstAlone() const { return (*this)[1].pos() + QPoint(1, 1); }
    QPoint Outside() const { return (*this)[2].geometry().bottomRight() + QPoint(5, 5); }
    FieldBox& operator[](int i) const { return boxes[i]; }

    PageCanvas canvas;
    FieldBoxArray boxes{&canvas};
};

using testsupport::PaintSpy;

} // namespace

TEST(PageCanvas, BoxesArePaintedInFrontOfTheItemsInTheirOwnOrderAndTheFrontShownOneTakesThePointer)
{
    const struct {
        const char* name;
        std::function<void(TwoBoxes&)> change;
        platform::ColorRef overlap, first, outside;
        int indexAtOverlap, indexAtFirst;
    } cases[] = {
        {"both shown: the later in front", [](TwoBoxes&) {}, kBlue, kGreen, kRed, 2, 1},
        {"the front one hidden", [](TwoBoxes& t) { t[2].hide(); }, kGreen, kGreen, kRed, 1, 1},
        {"the front one sent back", [](TwoBoxes& t) { t[2].lower(); }, kGreen, kGreen, kRed, 1, 1},
        {"sent back, then brought forward", [](TwoBoxes& t) { t[2].lower(); t[2].raise(); }, kBlue, kGreen, kRed, 2, 1},
        {"the back one brought forward", [](TwoBoxes& t) { t[1].raise(); }, kGreen, kGreen, kRed, 1, 1},
        {"both hidden", [](TwoBoxes& t) { t[1].hide(); t[2].hide(); }, kRed, kRed, kRed, 0, 0},
        {"the front one unloaded", [](TwoBoxes& t) { t.boxes.Unload(2); }, kGreen, kGreen, kRed, 1, 1},
        {"the back one removed: the front one is box 1 now", [](TwoBoxes& t) { t.boxes.Remove({1}); }, kBlue, kRed,
         kRed, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoBoxes t;
        const QPoint overlap = t.Overlap(), first = t.FirstAlone(), outside = t.Outside();
        c.change(t);
        const QImage shown = t.canvas.grab().toImage();
        EXPECT_EQ(shown.pixelColor(overlap), platform::ToQColor(c.overlap));
        EXPECT_EQ(shown.pixelColor(first), platform::ToQColor(c.first));
        EXPECT_EQ(shown.pixelColor(outside), platform::ToQColor(c.outside));
        EXPECT_EQ(t.boxes.IndexAt(overlap), c.indexAtOverlap);
        EXPECT_EQ(t.boxes.IndexAt(first), c.indexAtFirst);
        EXPECT_EQ(t.boxes.IndexAt(outside), 0);
    }
}

// The screen keeps what was painted until the canvas asks for a part of it again:
// after each change, the parts asked for, painted over what the screen kept, give
// the same picture as a paint of the whole canvas.
TEST(PageCanvas, WhatAChangeRepaintsLeavesTheScreenAsAWholePaintWould)
{
    const struct {
        const char* name;
        std::function<void(TwoBoxes&, testsupport::ScreenMirror&)> change;
    } cases[] = {
        // Where the front box stood, the back box and the shape show again, each
        // only partly inside that place.
        {"the front one hidden", [](TwoBoxes& t, testsupport::ScreenMirror&) { t[2].hide(); }},
        {"the front one moved away", [](TwoBoxes& t, testsupport::ScreenMirror&) { t[2].Move(20, 20); }},
        {"the front one unloaded", [](TwoBoxes& t, testsupport::ScreenMirror&) { t.boxes.Unload(2); }},
        {"the back one removed", [](TwoBoxes& t, testsupport::ScreenMirror&) { t.boxes.Remove({1}); }},
        {"the shape taken away", [](TwoBoxes& t, testsupport::ScreenMirror&) { t.canvas.Remove(*t.canvas.Items().front()); }},
        // More changes than the canvas marks one by one before a paint, then one more.
        {"many changes, then one more",
         [](TwoBoxes& t, testsupport::ScreenMirror& screen) {
             for (int i = 0; i < 300; ++i)
                 t[2].Move(static_cast<Single>(3 + 0.07 * i), 3);
             screen.Settle();
             t[1].Move(15, 12);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoBoxes t;
        t.canvas.show();
        testsupport::ScreenMirror screen(&t.canvas);
        c.change(t, screen);
        screen.Settle();
        EXPECT_EQ(screen.Stale(), 0);
    }
}

TEST(PageCanvas, AChangedBoxRepaintsWhereItStoodAndWhereItStandsAndAHiddenOneNothing)
{
    const struct {
        const char* name;
        std::function<void(FieldBox&)> change;
    } cases[] = {
        {"moved", [](FieldBox& b) { b.Move(20, 20); }},
        {"redrawn", [](FieldBox& b) { b.Refresh(); }},
        {"grown", [](FieldBox& b) { b.SetSizePx(QSize(30, 25)); }},
        {"sent back", [](FieldBox& b) { b.lower(); }},
        {"hidden", [](FieldBox& b) { b.hide(); }},
        {"hidden and moved", [](FieldBox& b) { b.hide(); b.Move(20, 20); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoBoxes t;
        t[2].hide();
        t.canvas.show();
        QApplication::processEvents();
        PaintSpy spy(&t.canvas);
        const QRect stood = t[1].geometry();
        c.change(t[1]);
        QApplication::processEvents();
        EXPECT_EQ(spy.painted, QRegion(stood) + (t[1].isHidden() ? QRegion() : QRegion(t[1].geometry())));

        spy.painted = QRegion();
        t[2].Move(25, 25);
        t[2].SetSizePx(QSize(5, 5));
        QApplication::processEvents();
        EXPECT_TRUE(spy.painted.isEmpty());
    }
}

// A box larger than a few sound fields' is drawn as the canvas paints it, only where
// the view shows it: whatever a change uncovers of it is drawn then, so the screen
// stays as a whole paint would leave it. A drawing that puts nothing in the picture
// is not tried again at every paint, and is tried again once the box is drawn anew.
TEST(PageCanvas, ALargeBoxIsDrawnWhereAChangeUncoversIt)
{
    const struct {
        const char* name;
        std::function<void(PageCanvas&, FieldBoxArray&)> change;
        QPoint at; // on the canvas
        platform::ColorRef shows;
    } cases[] = {
        {"the front one hidden", [](PageCanvas&, FieldBoxArray& b) { b[2].hide(); }, {100, 100}, kGreen},
        {"the front one moved away", [](PageCanvas&, FieldBoxArray& b) { b[2].Move(70, 70); }, {100, 100}, kGreen},
        {"the front one sent back", [](PageCanvas&, FieldBoxArray& b) { b[2].lower(); }, {100, 100}, kGreen},
        {"the canvas moved under its view", [](PageCanvas& c, FieldBoxArray&) { c.MoveMm(-20, -20); }, {350, 350},
         kBlue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget view;
        view.resize(300, 300);
        PageCanvas canvas(&view);
        canvas.resize(600, 600);
        FieldBoxArray boxes(&canvas);
        bool draws = true;
        std::map<int, int> drawn;
        canvas.SetRenderAgain([&](int i) {
            ++drawn[i];
            if (draws)
                boxes[i].Cls();
        });
        // Green box 1 at the corner, blue box 2 over most of it: 400 pixels square each.
        const std::tuple<int, platform::ColorRef, Single> laid[] = {{1, kGreen, 0}, {2, kBlue, 10}};
        for (const auto& [i, colour, at] : laid) {
            FieldBox& box = boxes.Load(i);
            box.SetBackColor(colour);
            box.SetSizePx(QSize(400, 400));
            box.Move(at, at);
            box.show();
        }
        view.show();
        testsupport::ScreenMirror screen(&canvas);
        const int shown = 300 - boxes[2].pos().x();
        EXPECT_EQ(boxes[2].PictureWindow(), QRect(0, 0, shown + 8, shown + 8)) << "what the view shows, and 8 pixels";
        c.change(canvas, boxes);
        screen.Settle();
        EXPECT_EQ(screen.Stale(), 0);
        EXPECT_EQ(canvas.grab().toImage().pixelColor(c.at), platform::ToQColor(c.shows));

        // A drawing that fails is tried once for the part it must hold.
        draws = false;
        drawn.clear();
        for (FieldBox* box : {&boxes[1], &boxes[2]}) {
            box->Cls();
            box->Refresh();
        }
        screen.Settle();
        canvas.repaint();
        const std::map<int, int> once = drawn;
        // The box that shows where the change uncovered the canvas is among those tried.
        const int uncovered = boxes.IndexAt(c.at);
        ASSERT_GT(uncovered, 0);
        EXPECT_EQ(once.count(uncovered), 1u) << "box " << uncovered << " tried";
        EXPECT_LE(once.size(), 2u);
        for (const auto& [i, n] : once)
            EXPECT_EQ(n, 1) << "box " << i;
        draws = true;
        for (FieldBox* box : {&boxes[1], &boxes[2]}) {
            box->Cls();
            box->Refresh();
        }
        screen.Settle();
        for (const auto& [i, n] : once)
            EXPECT_EQ(drawn[i], 2) << "box " << i;
        EXPECT_EQ(screen.Stale(), 0);
        EXPECT_EQ(screen.Kept().pixelColor(c.at), platform::ToQColor(c.shows)) << "drawn again where it shows";
    }
}
