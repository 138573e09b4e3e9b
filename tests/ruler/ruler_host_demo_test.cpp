// A small demo host: it uses the two rulers the way a document window does, with
// REGH along the top and REGV along the left, following the view's size, zoom,
// scroll and pointer. Set VELANTRIO_RULER_DEMO to a .png path to keep a picture.

#include "ruler_fixture.h"

#include "runtime/numbers.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

constexpr double kBandMm = 8.731;

class RulerHost : public QWidget {
public:
    RulerHost()
    {
        const QString progId = QString::fromLatin1(ruler::kProgId.data());
        REGH = platform::CreateObject<ruler::IUserControl1>(progId);
        REGV = platform::CreateObject<ruler::IUserControl1>(progId);
        REGH->widget()->setParent(this);
        REGV->widget()->setParent(this);
        REGH->widget()->move(Pixels(kBandMm), 0);
        REGV->widget()->move(0, Pixels(kBandMm));
        REGH->put_Orientation(true);
        REGV->put_Orientation(false);
        REGH->put_pas(0.25);
        REGV->put_pas(0.25);
        reghEvents.MouseDown = [this](int16_t&, int16_t&, float&, float&) { guideFrom = QStringLiteral("REGH"); };
        regvEvents.MouseDown = [this](int16_t&, int16_t&, float&, float&) { guideFrom = QStringLiteral("REGV"); };
        REGH->Advise(&reghEvents);
        REGV->Advise(&regvEvents);
    }

    int Pixels(double mm) const { return static_cast<int>(std::lround(mm * logicalDpiX() / 25.4)); }

    // Every layout: the rulers run the length of the view.
    void LayOutView(double widthMm, double heightMm)
    {
        REGH->put_RLongitud(rt::CLng(widthMm * 1440 / 25.4));
        REGV->put_RLongitud(rt::CLng(heightMm * 1440 / 25.4));
    }

    // Every zoom: the step and the page origin on screen, then a redraw.
    void Zoom(double factor, double originXMm, double originYMm, double scrollXMm, double scrollYMm)
    {
        REGH->put_pas(factor);
        REGV->put_pas(factor);
        REGH->put_INICIx((originXMm - scrollXMm) * logicalDpiX() / 25.4);
        REGV->put_INICIx((originYMm - scrollYMm) * logicalDpiY() / 25.4);
        REGH->VISDATA();
        REGV->VISDATA();
    }

    // The pointer over the page, in the view's millimetres.
    void PointerAt(double xMm, double yMm)
    {
        REGH->put_posx(rt::CInt(xMm * logicalDpiX() / 25.4));
        REGV->put_posx(rt::CInt(yMm * logicalDpiY() / 25.4));
    }

    QString guideFrom;
    // The sinks are declared before the rulers, so the rulers go first.
    ruler::UserControl1Events reghEvents, regvEvents;
    platform::ComPtr<ruler::IUserControl1> REGH, REGV;
};

} // namespace

TEST(RulerHostDemo, TwoRulersFollowTheViewAndStartGuides)
{
    rulertest::TemporaryRegistry registry;
    RulerHost host;
    host.resize(host.Pixels(220), host.Pixels(170));
    host.show();
    host.LayOutView(200, 150);
    host.Zoom(0.5, 20, 15, 0, 0);
    host.PointerAt(60, 40);

    // The rulers keep a band of about 8.7 mm at the top and the left.
    QWidget* h = host.REGH->widget();
    QWidget* v = host.REGV->widget();
    EXPECT_EQ(h->geometry(), QRect(host.Pixels(kBandMm), 0, host.Pixels(200), 33));
    EXPECT_EQ(v->geometry(), QRect(0, host.Pixels(kBandMm), 33, host.Pixels(150)));
    EXPECT_EQ(host.REGH->get_posx(), host.Pixels(60));
    EXPECT_EQ(host.REGV->get_posx(), host.Pixels(40));

    // A press on a ruler reaches the host's handler, which starts a guide from it.
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, v->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(v, &press);
    EXPECT_EQ(host.guideFrom, QStringLiteral("REGV"));

    // The rulers' visibility belongs to the host.
    h->hide();
    v->hide();
    EXPECT_FALSE(h->isVisible());
    h->show();
    v->show();

    const QImage picture = host.grab().toImage();
    const QString keep = qEnvironmentVariable("VELANTRIO_RULER_DEMO");
    if (!keep.isEmpty())
        picture.save(keep);
    // Ink on both rulers: the scales were drawn.
    int ink = 0;
    for (int x = h->x(); x < h->x() + 200; ++x)
        ink += qGray(picture.pixel(x, 30)) < 160 ? 1 : 0;
    for (int y = v->y(); y < v->y() + 200; ++y)
        ink += qGray(picture.pixel(30, y)) < 160 ? 1 : 0;
    EXPECT_GT(ink, 40);
}
