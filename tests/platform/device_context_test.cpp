#include "platform/painter_device_context.h"
#include "platform/picture_box.h"

#include <QFontInfo>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

using namespace platform;

namespace {

LogFont Font(int height, int width = 0, int escapement = 0, const QString& face = QStringLiteral("Arial"))
{
    LogFont lf;
    lf.height = height;
    lf.width = width;
    lf.escapement = escapement;
    lf.faceName = face;
    return lf;
}

// Selects a new font for the life of the scope.
struct Selected {
    Selected(DeviceContext& dc, const LogFont& lf) : dc(dc), font(dc.CreateFontIndirect(lf))
    {
        previous = dc.SelectObject(font);
    }
    ~Selected()
    {
        dc.SelectObject(previous);
        dc.DeleteObject(font);
    }
    DeviceContext& dc;
    FontHandle font;
    FontHandle previous;
};

QRect InkBounds(const QImage& image, QRgb back = qRgb(255, 255, 255))
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != back)
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

TEST(DeviceContext, WindowsFaceNamesMeasureLikeTheirLiberationTwins)
{
    InstallFontSubstitutions();
    const struct {
        const char* face;
        const char* twin;
    } faces[] = {{"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
    for (const auto& f : faces) {
        ImageDeviceContext a(QSize(10, 10), 96, 96), b(QSize(10, 10), 96, 96);
        Selected sa(a, Font(-20, 0, 0, QString::fromLatin1(f.face)));
        Selected sb(b, Font(-20, 0, 0, QString::fromLatin1(f.twin)));
        EXPECT_EQ(a.GetTextExtentPoint32(QStringLiteral("Nº 123 Serie")), b.GetTextExtentPoint32(QStringLiteral("Nº 123 Serie")))
            << f.face;
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(f.face))).family(), QString::fromLatin1(f.twin));
    }
}

namespace {

// What a face draws through a device context: a text's extent, the font's metrics
// and the picture of the text.
struct Drawn {
    QSize extent;
    TextMetrics metrics;
    QImage picture;
};

Drawn Draw(const QString& face)
{
    const QString text = QStringLiteral("Nº 123 Serie Wmq");
    ImageDeviceContext dc(QSize(260, 40), 96, 96);
    Selected s(dc, Font(-20, 0, 0, face));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(4, 4, text);
    return {dc.GetTextExtentPoint32(text), dc.GetTextMetrics(), dc.image()};
}

void ExpectSameDrawing(const Drawn& a, const Drawn& b)
{
    EXPECT_EQ(a.extent, b.extent);
    EXPECT_EQ(a.metrics.ascent, b.metrics.ascent);
    EXPECT_EQ(a.metrics.descent, b.metrics.descent);
    EXPECT_EQ(a.metrics.aveCharWidth, b.metrics.aveCharWidth);
    EXPECT_EQ(a.metrics.maxCharWidth, b.metrics.maxCharWidth);
    EXPECT_TRUE(a.picture == b.picture) << "the same glyphs in the same places";
}

// The family the toolkit itself draws a face name with.
QString FamilyTheToolkitDraws(const QString& face)
{
    QFont font(face);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setPixelSize(20);
    return QFontInfo(font).family();
}

} // namespace

// A face name nothing answers to is drawn with the face the font system falls back
// to for any such name, and is asked as one stand-in, so that a new name costs no
// search of every installed family. A name something answers to (an installed
// family in another case or spacing, quoted or with a foundry, a substitution of
// ours, an alias or a generic family of the font system's configuration) draws the
// family the toolkit draws for it.
TEST(DeviceContext, FaceNamesNoFontAnswersToAreLookedUpAsOneAndTheOthersDrawTheirOwnFamily)
{
    InstallFontSubstitutions();
    const char* const answered[] = {
        "liberation serif", "LIBERATION MONO", "LiberationSans", "\"Liberation Serif\"", "Liberation Mono [1ASC]",
        "Arial", "times new roman", "Courier New", "Helvetica", "Times", "Courier", "Nimbus Mono",
        "serif", "monospace", "sans-serif", "Mono", "Luxi Mono",
    };
    for (const char* name : answered) {
        SCOPED_TRACE(name);
        const QString face = QString::fromUtf8(name);
        ExpectSameDrawing(Draw(face), Draw(FamilyTheToolkitDraws(face)));
    }

    const char* const unanswered[] = {"Zqxv Grotesk", "Fuente Ñandú 77", "Lucida Consola", "W#1!", "'Nada'",
                                      "Nada [fundición]"};
    TakeFacesLookedUp();
    std::vector<Drawn> drawn;
    for (const char* name : unanswered)
        drawn.push_back(Draw(QString::fromUtf8(name)));
    EXPECT_LE(TakeFacesLookedUp(), 1) << "looked up as one";
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(unanswered[i]);
        ExpectSameDrawing(drawn[i], Draw(FamilyTheToolkitDraws(QString::fromUtf8(unanswered[i]))));
    }
}

TEST(DeviceContext, HeightsWidthsAndMetricsFollowTheFontDescription)
{
    ImageDeviceContext dc(QSize(10, 10), 96, 96);
    TextMetrics em20, natural;
    QSize naturalExtent;
    {
        Selected s(dc, Font(-20));
        em20 = dc.GetTextMetrics();
        naturalExtent = dc.GetTextExtentPoint32(QStringLiteral("ABCDEF"));
    }
    // A negative height is the character height: the cell adds the internal leading.
    EXPECT_EQ(em20.height - em20.internalLeading, 20);
    EXPECT_GT(em20.internalLeading, 0);
    EXPECT_EQ(naturalExtent.height(), em20.height);
    {
        // A positive height is the cell height.
        Selected s(dc, Font(40));
        natural = dc.GetTextMetrics();
        EXPECT_NEAR(natural.height, 40, 1);
    }
    {
        // A width stretches the glyphs to that average width; the height stays.
        Selected s(dc, Font(-20, 2 * em20.aveCharWidth));
        EXPECT_EQ(dc.GetTextMetrics().aveCharWidth, 2 * em20.aveCharWidth);
        const QSize wide = dc.GetTextExtentPoint32(QStringLiteral("ABCDEF"));
        // The average width is whole pixels, so the stretch is 2 within that rounding.
        EXPECT_NEAR(wide.width(), 2 * naturalExtent.width(), 2 * naturalExtent.width() * 0.5 / em20.aveCharWidth + 1);
        EXPECT_EQ(wide.height(), naturalExtent.height());
        AbcWidth abc[2];
        ASSERT_TRUE(dc.GetCharABCWidths('A', 'B', abc));
        EXPECT_GT(abc[1].a, 0); // "B" starts its ink right of its origin
    }
    // A face name the description cannot hold makes no font.
    EXPECT_EQ(dc.CreateFontIndirect(Font(-20, 0, 0, QString(32, u'A'))), nullptr);
    // The empty text has no width but a line's height.
    EXPECT_EQ(dc.GetTextExtentPoint32(QString()).width(), 0);
    EXPECT_GT(dc.GetTextExtentPoint32(QString()).height(), 0);
}

TEST(DeviceContext, EscapementTurnsCounterClockwiseAboutTheCellTopLeft)
{
    struct Case {
        int escapement;
        QPoint inkFrom; // the side of the reference point the ink lies on (x, y: -1, 0, 1)
    };
    for (const Case tc : {Case{0, {1, 1}}, Case{900, {1, -1}}, Case{1800, {-1, -1}}, Case{2700, {-1, 1}}}) {
        SCOPED_TRACE(tc.escapement);
        ImageDeviceContext dc(QSize(200, 200), 96, 96);
        Selected s(dc, Font(-24, 0, tc.escapement));
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(100, 100, QStringLiteral("HHHH"));
        const QRect ink = InkBounds(dc.image());
        ASSERT_FALSE(ink.isNull());
        const QPoint c = ink.center() - QPoint(100, 100);
        EXPECT_EQ((c.x() > 0) - (c.x() < 0), tc.inkFrom.x());
        EXPECT_EQ((c.y() > 0) - (c.y() < 0), tc.inkFrom.y());
        // The ink stays within the rotated cell.
        const QSize e = dc.GetTextExtentPoint32(QStringLiteral("HHHH"));
        const bool upright = tc.escapement % 1800 == 0;
        EXPECT_LE(ink.width(), (upright ? e.width() : e.height()) + 2);
        EXPECT_LE(ink.height(), (upright ? e.height() : e.width()) + 2);
    }
}

TEST(DeviceContext, UnderlineDrawsBelowTheBaseline)
{
    int bottoms[2];
    for (bool underline : {false, true}) {
        ImageDeviceContext dc(QSize(200, 60), 96, 96);
        LogFont lf = Font(-24);
        lf.underline = underline;
        Selected s(dc, lf);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(10, 10, QStringLiteral("HHHH"));
        bottoms[underline] = InkBounds(dc.image()).bottom();
    }
    EXPECT_GT(bottoms[1], bottoms[0]);
}

// A text's underline runs under it from its first ink to its last, just below its
// baseline, and its strike-through across it, between its baseline and its top: at
// every turn, stretch and scale of the text, on a denser picture and on a picture
// holding part of its device. The text is drawn without and with its line; the
// pixels that differ are the line, read in the text's own frame.
TEST(DeviceContext, AStylesLinesLieAgainstTheGlyphsAtEveryTurnStretchAndScale)
{
    const struct Case {
        int escapement;
        bool strike;
        int width; // 0: natural
        double sx, sy; // ScaleText
        double ratio;
        QRect window; // null: the whole device
    } cases[] = {
        {0, false, 0, 1, 1, 1, {}},
        {900, false, 0, 1, 1, 1.5, {}},
        {1800, true, 0, 1, 1, 1, {}},
        {2700, false, 8, 1, 1, 2, {}},
        {0, true, 10, 0.75, 2, 1, {}},
        {900, false, 0, 2, 0.5, 1.5, {}},
        {0, false, 0, 1, 1, 2, QRect(0, 0, 260, 400)},
        {1800, false, 5, 1.5, 1.5, 1, QRect(0, 0, 400, 280)},
    };
    const QString text = QStringLiteral("HHHHHH");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.escapement << (c.strike ? " struck" : " underlined") << " width "
                                        << c.width << " scaled " << c.sx << "x" << c.sy << " at " << c.ratio);
        QImage pictures[2];
        for (bool lined : {false, true}) {
            ImageDeviceContext dc(QSize(400, 400), 96, 96);
            dc.SetPixelRatio(c.ratio);
            dc.SetWindow(c.window);
            dc.Fill(kWhite);
            LogFont lf = Font(-24, c.width, c.escapement, QStringLiteral("Liberation Sans"));
            lf.underline = lined && !c.strike;
            lf.strikeOut = lined && c.strike;
            Selected s(dc, lf);
            dc.SetBkMode(TRANSPARENT);
            dc.ScaleText(c.sx, c.sy);
            // Scaled about the device's origin: the text starts at its middle.
            dc.TextOut(static_cast<int>(std::lround(200 / c.sx)), static_cast<int>(std::lround(200 / c.sy)), text);
            pictures[lined] = dc.image().convertToFormat(QImage::Format_RGB32);
        }
        const QImage& plain = pictures[0];
        const QImage& lined = pictures[1];
        // Along the text (u) and down from it (v), in the picture's pixels.
        const double a = c.escapement / 10.0 * std::numbers::pi / 180;
        const double cosA = std::round(std::cos(a)), sinA = std::round(std::sin(a));
        const auto u = [&](int x, int y) { return (x + 0.5) * cosA - (y + 0.5) * sinA; };
        const auto v = [&](int x, int y) { return (x + 0.5) * sinA + (y + 0.5) * cosA; };
        double from = 1e9, to = -1e9, top = 1e9, base = -1e9;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (qGray(plain.pixel(x, y)) < 128) {
                    from = std::min(from, u(x, y));
                    to = std::max(to, u(x, y));
                    top = std::min(top, v(x, y));
                    base = std::max(base, v(x, y));
                }
        ASSERT_LT(from, to);
        const double capital = base - top; // an H stands from the baseline to the capitals' height
        const double reach = 2 + 0.15 * (to - from) / text.size();
        // Where the line may lie across the text.
        const double low = c.strike ? top + 1 : base - 1;
        const double high = c.strike ? base - 1 : base + 0.35 * capital + 2;
        double lineFrom = 1e9, lineTo = -1e9, lineTop = 1e9, lineBottom = -1e9;
        std::set<long> columns;
        int strays = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                if (plain.pixel(x, y) == lined.pixel(x, y))
                    continue;
                const double pu = u(x, y), pv = v(x, y);
                if (pu < from - reach || pu > to + reach || pv < low || pv > high) {
                    ++strays;
                    continue;
                }
                lineFrom = std::min(lineFrom, pu);
                lineTo = std::max(lineTo, pu);
                lineTop = std::min(lineTop, pv);
                lineBottom = std::max(lineBottom, pv);
                columns.insert(std::lround(std::floor(pu)));
            }
        EXPECT_EQ(strays, 0) << "line drawn away from its place";
        if (!(lineFrom < lineTo)) {
            ADD_FAILURE() << "no line";
            continue;
        }
        EXPECT_NEAR(lineFrom, from, reach);
        EXPECT_NEAR(lineTo, to, reach);
        // An underline shows all along; a strike-through between the stems.
        EXPECT_GE(double(columns.size()), (c.strike ? 0.5 : 0.9) * (lineTo - lineFrom));
        if (c.strike) {
            const double middle = (base - (lineTop + lineBottom) / 2) / capital;
            EXPECT_GT(middle, 0.2);
            EXPECT_LT(middle, 0.6);
        }
    }
}

TEST(DeviceContext, OpaqueBackgroundFillsTheRotatedCell)
{
    ImageDeviceContext dc(QSize(200, 200), 96, 96);
    Selected s(dc, Font(-20, 0, 900));
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(0x0000FF);
    dc.TextOut(50, 150, QStringLiteral("MMMM"));
    const QSize e = dc.GetTextExtentPoint32(QStringLiteral("MMMM"));
    // At 90 degrees the cell runs up from the reference point and to its right.
    QRect red;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (dc.image().pixel(x, y) == qRgb(255, 0, 0))
                red |= QRect(x, y, 1, 1);
    EXPECT_NEAR(red.left(), 50, 1);
    EXPECT_NEAR(red.bottom() + 1, 150, 1);
    EXPECT_NEAR(red.width(), e.height(), 1);
    EXPECT_NEAR(red.height(), e.width(), 1);
}

TEST(DeviceContext, JustificationSpreadsTheExtraOverTheBlanksDrawn)
{
    ImageDeviceContext dc(QSize(400, 60), 96, 96);
    Selected s(dc, Font(-20));
    dc.SetBkMode(TRANSPARENT);
    const QString spaced = QStringLiteral("12 34 56");
    const int plain = dc.GetTextExtentPoint32(spaced).width();
    const int solid = dc.GetTextExtentPoint32(QStringLiteral("123456")).width();
    dc.TextOut(0, 0, spaced);
    const int inkPlain = InkBounds(dc.image()).right();

    dc.SetTextJustification(30, 2);
    EXPECT_EQ(dc.GetTextExtentPoint32(spaced).width(), plain + 30);
    EXPECT_EQ(dc.GetTextExtentPoint32(QStringLiteral("123456")).width(), solid); // no blank takes nothing
    dc.Fill(kWhite);
    dc.TextOut(0, 0, spaced);
    EXPECT_NEAR(InkBounds(dc.image()).right(), inkPlain + 30, 1);

    dc.SetTextJustification(-4, 2);
    EXPECT_EQ(dc.GetTextExtentPoint32(spaced).width(), plain - 4);
    dc.SetTextJustification(0, 0);
    EXPECT_EQ(dc.GetTextExtentPoint32(spaced).width(), plain);
}

TEST(DeviceContext, PictureCopiesStretchAndCopy)
{
    ImageDeviceContext src(QSize(10, 10), 96, 96);
    src.SetBrush(0x00FF00, false);
    src.SetPen(0x00FF00, 1);
    src.Rectangle(0, 0, 5, 10); // left half green
    ImageDeviceContext dst(QSize(40, 20), 96, 96);
    ASSERT_TRUE(dst.StretchBlt(0, 0, 40, 20, src, 0, 0, 10, 10, SRCCOPY));
    EXPECT_EQ(dst.image().pixel(19, 10), qRgb(0, 255, 0));
    EXPECT_EQ(dst.image().pixel(20, 10), qRgb(255, 255, 255));
    ImageDeviceContext copy(QSize(40, 20), 96, 96, 0);
    ASSERT_TRUE(copy.BitBlt(0, 0, 30, 20, dst, 0, 0, SRCCOPY));
    EXPECT_EQ(copy.image().pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(copy.image().pixel(25, 0), qRgb(255, 255, 255));
    EXPECT_EQ(copy.image().pixel(35, 0), qRgb(0, 0, 0)); // outside the copy
    EXPECT_FALSE(copy.BitBlt(0, 0, 10, 10, dst, 0, 0, 0x00EE0086)); // only plain copies
}

// Two pictures drawn in turn, each drawing begun before the other's has ended, read
// and copied between drawings: each holds what was drawn on it, pixel for pixel
// what a picture too large to share the drawing surface holds there.
TEST(DeviceContext, PicturesDrawnInTurnHoldWhatEachDrew)
{
    const auto picture = [](QSize size, double ratio, const QRect& window) {
        auto dc = std::make_unique<ImageDeviceContext>(size, 96, 96);
        dc->SetPixelRatio(ratio);
        dc->SetWindow(window);
        dc->Fill(kWhite);
        return dc;
    };
    const auto draw = [](ImageDeviceContext& dc, int step) {
        Selected s(dc, Font(-16 - 4 * step, 0, 450 * step));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(step % 2 ? 0x0000FF : 0x00AA00);
        dc.TextOut(30 + 10 * step, 50, QStringLiteral("Nº %1").arg(step));
    };
    const QSize small(160, 90), large(1100, 1000);
    ASSERT_GT(qint64(large.width()) * large.height(), kMostSurfacePixels);
    const QRect part(20, 10, 120, 70);
    const qint64 engines = PaintEnginesHeld();
    auto a = picture(small, 1, QRect()), b = picture(small, 2, part);
    auto largeA = picture(large, 1, QRect()), largeB = picture(large, 2, QRect(part.topLeft(), QSize(600, 500)));
    draw(*a, 0);
    draw(*b, 1);
    const QImage early = a->image();
    draw(*a, 2);
    draw(*b, 3);
    auto copy = picture(small, 2, part);
    ASSERT_TRUE(copy->BitBlt(0, 0, small.width(), small.height(), *b, 0, 0, SRCCOPY));
    EXPECT_TRUE(copy->image() == b->image()) << "a copy of a picture being drawn holds what was drawn";

    draw(*largeA, 0);
    EXPECT_TRUE(early == largeA->image().copy(QRect(QPoint(), early.size())));
    draw(*largeA, 2);
    EXPECT_TRUE(a->image() == largeA->image().copy(QRect(QPoint(), a->image().size())));
    draw(*largeB, 1);
    draw(*largeB, 3);
    EXPECT_TRUE(b->image() == largeB->image().copy(QRect(QPoint(), b->image().size())));
    EXPECT_EQ(PaintEnginesHeld(), engines + 2) << "the two large pictures alone";
}

namespace {

// A picture whose painter is looked at while it draws.
class WatchedPicture : public ImageDeviceContext {
public:
    using ImageDeviceContext::ImageDeviceContext;
    // The pixels the painter may still draw on, in those of what it draws on.
    QRect Reach()
    {
        QPainter* p = ActivePainter();
        if (!p)
            return QRect();
        if (!p->hasClipping())
            return QRect(0, 0, p->device()->width(), p->device()->height());
        return p->deviceTransform().mapRect(p->clipBoundingRect()).toAlignedRect();
    }
};

} // namespace

// A small picture drawn on the shared surface after a larger one grew it draws on
// its own pixels alone, at any ratio and window: a text far larger than the picture
// costs what the picture holds, not what the surface holds.
TEST(DeviceContext, APictureOnTheSharedSurfaceDrawsOnItsOwnPixelsAlone)
{
    const QSize grown(1000, 1000);
    ASSERT_LE(qint64(grown.width()) * grown.height(), kMostSurfacePixels);
    ImageDeviceContext large(grown, 96, 96);
    large.Fill(kWhite);
    {
        Selected s(large, Font(-16));
        large.TextOut(10, 10, QStringLiteral("N001"));
    }
    large.LetGo();
    struct Case {
        double ratio;
        QRect window;
    };
    for (const Case& c : {Case{1, QRect()}, Case{1.5, QRect(20, 10, 120, 70)}, Case{2, QRect(7, 3, 51, 33)}}) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio);
        WatchedPicture small(QSize(160, 90), 96, 96);
        small.SetPixelRatio(c.ratio);
        small.SetWindow(c.window);
        small.Fill(kWhite);
        Selected s(small, Font(-400));
        small.TextOut(-100, -200, QStringLiteral("W"));
        const QRect reach = small.Reach();
        EXPECT_EQ(reach, QRect(QPoint(), small.image().size()));
    }
}

// A picture drawn denser than its device (for a denser screen) measures and takes
// coordinates in the device's pixels; its copies, stretches and marks cover the same
// part of the picture as at 1.
TEST(DeviceContext, ADenserPictureMeasuresInTheDevicesPixels)
{
    ImageDeviceContext plain(QSize(80, 30), 96, 96);
    ImageDeviceContext dense(QSize(80, 30), 96, 96);
    dense.SetPixelRatio(1.25);
    dense.Fill(kWhite);
    EXPECT_EQ(dense.size(), QSize(80, 30));
    EXPECT_EQ(dense.image().size(), QSize(100, 38));
    EXPECT_DOUBLE_EQ(dense.image().devicePixelRatio(), 1.25);
    EXPECT_EQ(dense.GetDeviceCaps(LOGPIXELSY), 96);
    for (ImageDeviceContext* dc : {&plain, &dense}) {
        Selected s(*dc, Font(-16));
        dc->SetBkMode(TRANSPARENT);
        dc->TextOut(2, 2, QStringLiteral("N001"));
        EXPECT_EQ(dc->GetTextExtentPoint32(QStringLiteral("N001")),
                  plain.GetTextExtentPoint32(QStringLiteral("N001")));
    }
    const QRect ink = InkBounds(plain.image());
    const QRect denseInk = InkBounds(dense.image());
    EXPECT_NEAR(denseInk.left(), ink.left() * 1.25, 2);
    EXPECT_NEAR(denseInk.right(), ink.right() * 1.25, 2);
    EXPECT_NEAR(denseInk.height(), ink.height() * 1.25, 2);

    // A mark inverts the picture's rows under the device's row, and inverted again they are back.
    const QImage before = dense.image().copy();
    dense.InvertRect(QRect(0, 3, 80, 1));
    EXPECT_EQ(dense.image().pixel(0, 4), qRgb(0, 0, 0));
    EXPECT_EQ(dense.image().pixel(0, 3), qRgb(255, 255, 255));
    EXPECT_EQ(dense.image().pixel(0, 5), qRgb(255, 255, 255));
    dense.InvertRect(QRect(0, 3, 80, 1));
    EXPECT_EQ(dense.image(), before);

    // Left half green, stretched and copied in part between dense pictures.
    ImageDeviceContext src(QSize(10, 10), 96, 96);
    src.SetPixelRatio(1.25);
    src.Fill(kWhite);
    src.SetBrush(0x00FF00, false);
    src.SetPen(0x00FF00, 1);
    src.Rectangle(0, 0, 5, 10);
    ImageDeviceContext stretched(QSize(40, 20), 96, 96);
    stretched.SetPixelRatio(1.25);
    stretched.Fill(kWhite);
    ASSERT_TRUE(stretched.StretchBlt(0, 0, 40, 20, src, 0, 0, 10, 10, SRCCOPY));
    EXPECT_EQ(stretched.image().size(), QSize(50, 25));
    EXPECT_EQ(stretched.image().pixel(20, 12), qRgb(0, 255, 0));
    EXPECT_EQ(stretched.image().pixel(30, 12), qRgb(255, 255, 255));
    ImageDeviceContext part(QSize(40, 20), 96, 96, 0);
    part.SetPixelRatio(1.25);
    part.Fill(0);
    ASSERT_TRUE(part.BitBlt(0, 0, 30, 20, stretched, 10, 0, SRCCOPY));
    EXPECT_EQ(part.image().pixel(8, 12), qRgb(0, 255, 0));
    EXPECT_EQ(part.image().pixel(15, 12), qRgb(255, 255, 255));
    EXPECT_EQ(part.image().pixel(38, 12), qRgb(0, 0, 0)); // beyond the copy

    // Beyond the largest picture that can be made, the picture is drawn at 1.
    const ScopedPictureLimit limit({60, 60 * 60});
    dense.Resize(QSize(50, 50), kWhite);
    EXPECT_EQ(dense.image().size(), QSize(50, 50));
    EXPECT_DOUBLE_EQ(dense.PixelRatio(), 1.0);
}

TEST(DeviceContext, CapsOfPicturesAndPrinters)
{
    ImageDeviceContext picture(QSize(300, 200), 600, 600);
    EXPECT_EQ(picture.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(picture.GetDeviceCaps(PHYSICALWIDTH), 300);
    EXPECT_EQ(picture.GetDeviceCaps(PHYSICALOFFSETY), 0);

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("caps.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPainter painter(&printer);
    PrinterDeviceContext dc(printer, painter);
    const int res = printer.resolution();
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), res);
    const double halfMm = res / 25.4 / 2; // page sizes and margins are kept in points
    EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALWIDTH), 210 * res / 25.4, halfMm);
    EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALOFFSETX), 10 * res / 25.4, halfMm);
    {
        Selected s(dc, Font(-res / 6));
        dc.SetBkMode(TRANSPARENT);
        EXPECT_TRUE(dc.TextOut(res, res, QStringLiteral("Fracción 07")));
    }
    painter.end();

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QProcess p;
    p.start(pdftotext, {dir.filePath(QStringLiteral("caps.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Fracción 07")));
}

TEST(PictureBox, WidgetShowsItsPictureAtItsSize)
{
    PictureBoxWidget box;
    box.SetBackColor(0x00FFFF); // yellow
    box.SetSizeMm(25.4, 12.7);
    EXPECT_EQ(box.SizePx(), QSize(96, 48));
    EXPECT_EQ(box.size(), QSize(96, 48));
    box.Cls();
    box.hDC().SetPen(0xFF0000, 1);
    box.hDC().MoveToEx(0, 10);
    box.hDC().LineTo(96, 10);
    box.Refresh();
    const QImage shown = box.grab().toImage();
    EXPECT_EQ(shown.pixel(50, 10), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(50, 30), qRgb(255, 255, 0));
}

// A picture holding part of its device (as a box larger than the view holds what
// the view shows) takes there the pixels the whole picture has, drawn or stretched,
// at any density, and what it makes is no larger than that part; where a stretch
// reaches beyond the part its source holds, the picture takes its own back colour.
TEST(DeviceContext, APictureOfPartOfItsDeviceHoldsWhatTheWholeHasThere)
{
    constexpr ColorRef kYellow = 0x00FFFF;
    int margins = 0;
    const struct {
        double ratio;
        QRect window;
    } cases[] = {
        {1.0, QRect(37, 11, 90, 40)}, {1.0, QRect(0, 0, 60, 25)}, {1.0, QRect(150, 50, 200, 200)},
        {2.0, QRect(37, 11, 90, 40)}, {2.0, QRect(120, 0, 80, 64)},
        // At a fractional ratio a part begins on whole pixels of the whole picture,
        // wherever it was asked to begin.
        {1.25, QRect(37, 11, 90, 40)}, {1.5, QRect(37, 11, 90, 40)}, {1.5, QRect(121, 3, 61, 50)},
        {1.75, QRect(3, 5, 150, 41)},
    };
    const QSize device(200, 64);
    const QSize stretchedDevice(260, 90);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio << " " << c.window.x() << "," << c.window.y());
        ImageDeviceContext whole(device, 96, 96);
        ImageDeviceContext part(device, 96, 96);
        part.SetWindow(c.window);
        for (ImageDeviceContext* dc : {&whole, &part}) {
            dc->SetPixelRatio(c.ratio);
            dc->Fill(kWhite);
            Selected s(*dc, Font(-48, 0, 0, QStringLiteral("Liberation Sans")));
            dc->SetBkMode(TRANSPARENT);
            dc->TextOut(3, 2, QStringLiteral("N0W1"));
            dc->SetBrush(0x00FF00, false);
            dc->SetPen(0x0000FF, 1);
            dc->Rectangle(150, 30, 190, 60);
        }
        const QRect asked = c.window.intersected(QRect(QPoint(), device));
        const QRect held = part.Window();
        EXPECT_TRUE(held.contains(asked));
        EXPECT_LE(held.width() - asked.width(), 2 * 4) << "at most a step of whole pixels more each side";
        EXPECT_DOUBLE_EQ(held.x() * c.ratio, std::round(held.x() * c.ratio));
        EXPECT_DOUBLE_EQ(held.y() * c.ratio, std::round(held.y() * c.ratio));
        EXPECT_EQ(part.image().offset(), held.topLeft());
        const auto pixels = [&](const QRect& r) { return QRect(r.topLeft() * c.ratio, r.size() * c.ratio); };
        EXPECT_EQ(part.image(), whole.image().copy(pixels(held)).convertToFormat(QImage::Format_RGB32));

        // Stretched into a buffer that holds the part of its larger device the window
        // scales to, and some pixels beyond it, on a yellow ground.
        const QRect stretchedWindow =
            QRect(c.window.x() * 13 / 10, c.window.y() * 14 / 10, c.window.width(), c.window.height())
                .adjusted(-24, -24, 24, 24);
        ImageDeviceContext wholeStretch(stretchedDevice, 96, 96);
        ImageDeviceContext partStretch(stretchedDevice, 96, 96);
        partStretch.SetWindow(stretchedWindow);
        for (ImageDeviceContext* dc : {&wholeStretch, &partStretch}) {
            dc->SetPixelRatio(c.ratio);
            dc->Fill(kYellow);
        }
        ASSERT_TRUE(wholeStretch.StretchBlt(0, 0, stretchedDevice.width(), stretchedDevice.height(), whole, 0, 0,
                                            device.width(), device.height(), SRCCOPY));
        ASSERT_TRUE(partStretch.StretchBlt(0, 0, stretchedDevice.width(), stretchedDevice.height(), part, 0, 0,
                                           device.width(), device.height(), SRCCOPY));
        // Where the source's part reaches, the pixels are the whole stretch's.
        const QRect got = partStretch.Window();
        const QImage expected = wholeStretch.image().copy(pixels(got));
        const QRect from(held.x() * 13 / 10 + 1, held.y() * 14 / 10 + 1, held.width() * 13 / 10 - 2,
                         held.height() * 14 / 10 - 2);
        const QRect inside = pixels(from.intersected(got).translated(-got.topLeft()));
        ASSERT_FALSE(inside.isEmpty());
        EXPECT_EQ(partStretch.image().copy(inside), expected.copy(inside));
        EXPECT_EQ(partStretch.image().size(), pixels(got).size());
        // Beyond where the source's part reaches, the yellow ground; the whole source
        // has no yellow, so each other pixel is the whole stretch's.
        const QImage partImage = partStretch.image();
        int wrong = 0;
        for (int y = 0; y < partImage.height(); ++y)
            for (int x = 0; x < partImage.width(); ++x) {
                const QRgb pixel = partImage.pixel(x, y);
                if (pixel == ToQColor(kYellow).rgb())
                    wrong += inside.contains(x, y) ? 1 : (++margins, 0);
                else
                    wrong += pixel != expected.pixel(x, y);
            }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_GT(margins, 0) << "some stretch reaches beyond its source's part";
}

// A long text on a picture holding a small part of its device draws the glyphs that
// reach that part, not the whole text's, and shows there what the whole picture has
// (an underlined one too, its line with it).
TEST(DeviceContext, ALongTextDrawsOnlyTheGlyphsThatReachThePartItsPictureHolds)
{
    QString text;
    while (text.size() < 300)
        text += QStringLiteral("Nº 0123456789 WMil ");
    for (bool underline : {false, true}) {
        SCOPED_TRACE(underline);
        LogFont lf = Font(-20, 0, 0, QStringLiteral("Liberation Sans"));
        lf.underline = underline;
        ImageDeviceContext whole(QSize(4000, 40), 96, 96);
        ImageDeviceContext part(QSize(4000, 40), 96, 96);
        const QRect window(1500, 0, 60, 40);
        part.SetWindow(window);
        qint64 glyphs[2] = {0, 0};
        int k = 0;
        for (ImageDeviceContext* dc : {&whole, &part}) {
            dc->Fill(kWhite);
            Selected s(*dc, lf);
            dc->SetBkMode(TRANSPARENT);
            TakeGlyphsDrawn();
            dc->TextOut(2, 4, text);
            glyphs[k++] = TakeGlyphsDrawn();
        }
        EXPECT_EQ(glyphs[0], text.size());
        EXPECT_LE(glyphs[1], 20) << "a 60-pixel part of a text of glyphs some 10 pixels wide";
        EXPECT_EQ(part.image(), whole.image().copy(window).convertToFormat(QImage::Format_RGB32));
    }
}

// A text squeezed so narrow that several glyphs share each pixel draws no glyph one
// by one: each pixel shows the ink its glyphs put over it, in the text's colour, as
// the text drawn at its own size and taken down to that size shows there, at any
// density.
TEST(DeviceContext, ATextSoNarrowThatItsGlyphsSharePixelsShowsTheirInkWhereItIs)
{
    QString text;
    while (text.size() < 256)
        text += QStringLiteral("Nº 0123456789 WMil.., ");
    constexpr int kSqueeze = 64;
    const LogFont lf = Font(-20, 0, 0, QStringLiteral("Liberation Sans"));
    ImageDeviceContext wide(QSize(1, 1), 96, 96);
    QSize extent;
    {
        Selected s(wide, lf);
        extent = wide.GetTextExtentPoint32(text);
    }
    wide.Resize(QSize(extent.width() + kSqueeze, extent.height()), kWhite);
    {
        Selected s(wide, lf);
        wide.SetBkMode(TRANSPARENT);
        TakeGlyphsDrawn();
        wide.TextOut(0, 0, text);
        EXPECT_EQ(TakeGlyphsDrawn(), text.size());
    }
    const QImage reference = wide.image();
    const int columns = reference.width() / kSqueeze;
    // Black, red, green, blue and a dark purple (colours with red in the low byte).
    for (const ColorRef colour : {0x000000, 0x0000FF, 0x00A000, 0xFF0000, 0x600040})
        for (double ratio : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << std::hex << colour << std::dec << " at " << ratio);
            ImageDeviceContext narrow(QSize(columns, extent.height()), 96, 96);
            narrow.SetPixelRatio(ratio);
            narrow.Fill(kWhite);
            Selected s(narrow, lf);
            narrow.SetBkMode(TRANSPARENT);
            narrow.SetTextColor(colour);
            narrow.ScaleText(1.0 / kSqueeze, 1.0);
            narrow.TextOut(0, 0, text);
            narrow.ScaleText(1, 1);
            EXPECT_EQ(TakeGlyphsDrawn(), 0);
            const QImage got = narrow.image();
            // Ink of a pixel of the reference: how far it is from white to black.
            const auto ink = [](QRgb c) { return (255 - qGray(c)) / 255.0; };
            // Ink of a pixel drawn in the colour: how far it is from white towards the
            // colour, taken on the channel the colour is farthest from white in; every
            // other channel must lie as far along, or the pixel is not of the colour.
            const QColor q = ToQColor(colour);
            const int away[3] = {255 - q.red(), 255 - q.green(), 255 - q.blue()};
            const int most = std::max({away[0], away[1], away[2]});
            int offColour = 0;
            const auto colourInk = [&](QRgb c) {
                const int channels[3] = {255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)};
                const int k = static_cast<int>(std::max_element(away, away + 3) - away);
                const double a = channels[k] / static_cast<double>(most);
                for (int i = 0; i < 3; ++i)
                    offColour += std::abs(channels[i] - a * away[i]) > 3;
                return a;
            };
            double total = 0, totalGot = 0, worst = 0;
            for (int y = 0; y < extent.height(); ++y)
                for (int c = 0; c < columns; ++c) {
                    double expected = 0;
                    for (int x = c * kSqueeze; x < (c + 1) * kSqueeze; ++x)
                        expected += ink(reference.pixel(x, y));
                    expected /= kSqueeze;
                    double shown = 0;
                    for (int py = 0; py < int(ratio); ++py)
                        for (int px = 0; px < int(ratio); ++px)
                            shown += colourInk(got.pixel(int(c * ratio) + px, int(y * ratio) + py));
                    shown /= ratio * ratio;
                    total += expected;
                    totalGot += shown;
                    worst = std::max(worst, std::abs(shown - expected));
                }
            ASSERT_GT(total, columns); // a text that inks its rows
            EXPECT_NEAR(totalGot / total, 1.0, 0.1) << "the ink the text has";
            EXPECT_LT(worst, 0.2) << "each pixel as inked as the text's pixels there";
            EXPECT_EQ(offColour, 0) << "pixels not of the text's colour";
        }
}
