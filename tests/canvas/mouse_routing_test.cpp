// Which handler real mouse events on the page reach: the canvas, a field box, a
// grip; a drag stays with the target its press chose; a stale drag ends.

#include "canvas_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

using namespace canvastest;

namespace {

class MouseRoutingTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        main = &Instance<frmMain>();
    }

    // Sends a mouse event to `target` for the canvas point (x, y) in millimetres.
    static void Send(Form3& w, QWidget* target, QEvent::Type type, double x, double y, Qt::MouseButton button,
                     Qt::MouseButtons held, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        const QPointF onCanvas(x * w.Picture2->PxPerMmX(), y * w.Picture2->PxPerMmY());
        const QPointF local = target == w.Picture2.data() ? onCanvas : target->mapFrom(w.Picture2, onCanvas);
        QMouseEvent event(type, local, target->mapToGlobal(local), button, held, keys);
        QApplication::sendEvent(target, &event);
    }
    static void Press(Form3& w, QWidget* target, double x, double y, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        Send(w, target, QEvent::MouseButtonPress, x, y, button, button, keys);
    }
    static void Move(Form3& w, QWidget* target, double x, double y, Qt::MouseButtons held)
    {
        Send(w, target, QEvent::MouseMove, x, y, Qt::NoButton, held);
    }
    static void Release(Form3& w, QWidget* target, double x, double y, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(w, target, QEvent::MouseButtonRelease, x, y, button, Qt::NoButton);
    }
    // The widget that takes the events over box i: the canvas, which paints the boxes.
    static QWidget* BoxWidget(Form3& w, int /*i*/) { return w.Picture2; }
    static RectMm Box(const Form3& w, int i)
    {
        const FieldBox& b = (*w.PICTEXT)[i];
        return {b.Left(), b.Top(), b.Width(), b.Height()};
    }

    frmMain* main = nullptr;
};

} // namespace

TEST_F(MouseRoutingTest, ACanvasPressReachesTheCanvasInMillimetresWithItsButtonAndKeys)
{
    const struct {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
        bool band, keeps, coordinates, menu;
    } cases[] = {
        {"left", Qt::LeftButton, Qt::NoModifier, true, false, false, false},
        {"left with Shift", Qt::LeftButton, Qt::ShiftModifier, true, true, false, false},
        {"left with Ctrl", Qt::LeftButton, Qt::ControlModifier, true, false, true, false},
        {"middle with Shift and Ctrl", Qt::MiddleButton, Qt::ShiftModifier | Qt::ControlModifier, true, false, false,
         false},
        {"right", Qt::RightButton, Qt::NoModifier, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form3& w = OpenNumbered(1);
        w.VISUAL(1, 0);
        Press(w, w.Picture2, 300, 300.5, c.button, c.keys);
        QMenu* menu = w.ElementoMenu(QStringLiteral("mnueditar"))->menu();
        EXPECT_EQ(menu->isVisible(), c.menu);
        menu->hide();
        EXPECT_EQ(w.BandaActiva, c.band);
        if (c.band) {
            EXPECT_NEAR(w.AnclaBandaX, 300, 1e-3);
            EXPECT_NEAR(w.AnclaBandaY, 300.5, 1e-3);
        }
        EXPECT_EQ(Selected(w), (c.keeps ? std::vector<Integer>{1} : std::vector<Integer>{}));
        EXPECT_EQ(w.labelx->isVisible(), c.coordinates);
        if (c.coordinates) {
            EXPECT_EQ(w.labelx->text(), QStringLiteral("X: 055.00 -  Y: 198.50"));
        }
        Release(w, w.Picture2, 300, 300.5, c.button);
    }

    // A move over the canvas is the canvas's; one over a box, with no drag, the box's.
    Form3& w = OpenNumbered(1);
    Move(w, w.Picture2, 257.5, 105, Qt::NoButton);
    EXPECT_EQ(main->Panels.at(1)->text(), QStringLiteral("X: 12.50 -  Y: 3.00"));
    const RectMm b = Box(w, 1);
    Move(w, BoxWidget(w, 1), b.Left + 1, b.Top + 1, Qt::NoButton);
    EXPECT_NE(main->Panels.at(1)->text(), QStringLiteral("X: 21.00 -  Y: 31.00")); // the canvas's text there
}

TEST_F(MouseRoutingTest, APressOnAShownGripGoesToTheGripNotTheCanvas)
{
    Form3& w = OpenNumbered(2);
    w.VISUAL(1, 0);
    const CanvasShape& grip = *w.Picture7.at(3);
    const double x = grip.Left + grip.Width / 2;
    const double y = grip.Top + grip.Height / 2;

    // Over the grip the canvas shows the grip's pointer, and its own again after.
    const Qt::CursorShape own = w.Picture2->cursor().shape();
    Move(w, w.Picture2, x, y, Qt::NoButton);
    EXPECT_EQ(w.Picture2->cursor().shape(), Qt::SizeFDiagCursor);
    Move(w, w.Picture2, x + 5, y + 5, Qt::NoButton);
    EXPECT_EQ(w.Picture2->cursor().shape(), own);

    Press(w, w.Picture2, x, y);
    EXPECT_FALSE(w.BandaActiva);
    EXPECT_EQ(Selected(w), std::vector<Integer>{1});
    Release(w, w.Picture2, x, y);

    // A hidden grip is not hit: the press is the canvas's.
    w.OcultaTiradores();
    Press(w, w.Picture2, x, y);
    EXPECT_TRUE(w.BandaActiva);
    EXPECT_EQ(Selected(w), std::vector<Integer>{});
    Release(w, w.Picture2, x, y);
}

TEST_F(MouseRoutingTest, ACanvasDragStaysWithTheCanvasOverTheBoxesUntilItsRelease)
{
    Form3& w = OpenNumbered(3);
    const RectMm a = Box(w, 1);
    const RectMm b = Box(w, 2);
    const double x0 = a.Left - 1, y0 = a.Top - 1;
    Press(w, w.Picture2, x0, y0);
    ASSERT_TRUE(w.BandaActiva);
    // The pointer crosses box 2: Qt reports the move to the box under it.
    const double x1 = b.Left + b.Width / 2, y1 = b.Top + b.Height / 2;
    Move(w, BoxWidget(w, 2), x1, y1, Qt::LeftButton);
    EXPECT_NEAR(w.GRID->Width, x1 - x0, 1e-3);
    EXPECT_NEAR(w.GRID->Height, y1 - y0, 1e-3);
    const double x2 = b.Left + b.Width + 1, y2 = b.Top + b.Height + 1;
    Move(w, BoxWidget(w, 2), x2, y2, Qt::LeftButton);
    EXPECT_NEAR(w.GRID->Width, x2 - x0, 1e-3);
    Release(w, BoxWidget(w, 2), x2, y2);
    EXPECT_FALSE(w.BandaActiva);
    EXPECT_EQ(Selected(w), (std::vector<Integer>{1, 2}));
}

TEST_F(MouseRoutingTest, AMoveWithNoButtonHeldEndsAStaleDrag)
{
    Form3& w = OpenNumbered(3);
    const RectMm a = Box(w, 1);
    const RectMm b = Box(w, 2);
    Press(w, w.Picture2, a.Left - 1, a.Top - 1);
    ASSERT_TRUE(w.BandaActiva);
    // The release went elsewhere; the next move comes with no button held.
    Move(w, w.Picture2, a.Left - 1, a.Top - 1, Qt::NoButton);
    // A left drag over box 2 is now the box's own, not the band's.
    Move(w, BoxWidget(w, 2), b.Left + 2, b.Top + 2, Qt::LeftButton);
    EXPECT_EQ(w.GRID->Width, 0);
    EXPECT_EQ(w.GRID->Height, 0);
    Release(w, BoxWidget(w, 2), b.Left + 2, b.Top + 2);
    EXPECT_TRUE(w.BandaActiva);
    EXPECT_EQ(Selected(w), std::vector<Integer>{});
}

TEST_F(MouseRoutingTest, ALeftPressAndReleaseOverTheSameBoxIsAClick)
{
    const struct {
        const char* name;
        Qt::MouseButton button;
        bool press;
        double releaseDx; // from the press point, mm
        bool click;
    } cases[] = {
        {"left press and release", Qt::LeftButton, true, 0, true},
        {"right press and release", Qt::RightButton, true, 0, false},
        {"released off the box", Qt::LeftButton, true, 60, false},
        {"a release with no press", Qt::LeftButton, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form3& w = OpenNumbered(2);
        main->Combo1->setCurrentText(QStringLiteral("x"));
        const RectMm b = Box(w, 2);
        const double x = b.Left + 1, y = b.Top + 1;
        if (c.press)
            Press(w, BoxWidget(w, 2), x, y, c.button);
        Release(w, BoxWidget(w, 2), x + c.releaseDx, y, c.button);
        EXPECT_EQ(main->Combo1->currentText(), c.click ? QStringLiteral("12") : QStringLiteral("x"));
        EXPECT_FALSE(w.BandaActiva); // the box's, never the canvas's
    }
}
