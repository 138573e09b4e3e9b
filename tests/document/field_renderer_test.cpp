#include "document/field_renderer.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "support/recording_device_context.h"
#include "support/scripted_services.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using testsupport::RecordingPictureBox;
using testsupport::Services;

namespace {

constexpr double kPx96 = 25.4 / 96; // one 96-dpi pixel in millimetres

// A field as the insertion tools leave it: 100 % pixel font of the box's resolution,
// natural width, black text.
Campo Field(const QString& face, double points, int dpi, Integer angle = 0)
{
    Campo c;
    c.fuente = face;
    c.altopx = -points * dpi / 72;
    c.anchopx = 0;
    c.sindeformar = true;
    c.angulo = angle;
    return c;
}

struct Ink {
    QRect bounds;
    QPointF centre;
    int pixels = 0;
};

Ink InkOf(const QImage& image, QRgb back = qRgb(255, 255, 255))
{
    Ink ink;
    double sx = 0, sy = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != back) {
                ink.bounds |= QRect(x, y, 1, 1);
                sx += x;
                sy += y;
                ++ink.pixels;
            }
    if (ink.pixels)
        ink.centre = QPointF(sx / ink.pixels, sy / ink.pixels);
    return ink;
}

class FieldRendererTest : public ::testing::Test {
protected:
    template <class Box = platform::PictureBox>
    Integer Add(const Campo& c, int dpi = 96)
    {
        return fields.Add(c, std::make_unique<Box>(dpi, dpi));
    }
    // The usual call of a new or edited field: measure, draw, stretch.
    void Render(Integer k, const QString& text, bool stretch = true, double widthPoints = 0)
    {
        const Campo& c = fields.campos[k];
        renderer.PintaCampo(stretch, true, false, k, widthPoints, c.altopx * 72 / fields.boxes[k]->DpiY(), c.angulo,
                            c.fuente, text, 0, c.compx, c.compy);
    }
    RecordingPictureBox& Recorded(Integer k) { return static_cast<RecordingPictureBox&>(*fields.boxes[k]); }

    FieldBoxList fields;
    FieldRenderer renderer{fields};
};

} // namespace

TEST(Screen, OffscreenIs96Dpi)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchX(), 96);
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96);
}

// A text whose ink sits at its start only, so where the ink lands shows where the text starts.
TEST_F(FieldRendererTest, RotatedTextStartsAtItsCornerAndFillsTheNominalBox)
{
    const QString text = QStringLiteral("H      ");
    QFont reference(QStringLiteral("Liberation Sans"));
    reference.setPixelSize(32);
    reference.setKerning(false);
    reference.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF m(reference);
    const double cx = m.horizontalAdvance(text);
    const double cy = m.ascent() + m.descent();

    struct Case {
        Integer angle;
        bool inkLeft, inkRight, inkTop, inkBottom; // where the ink's centre lies in the box
    };
    const Case cases[] = {
        {0, true, false, false, false},  {90, false, false, false, true}, {180, false, true, false, false},
        {270, false, false, true, false}, {45, true, false, false, true},  {135, false, true, false, true},
        {225, false, true, true, false},  {315, true, false, true, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.angle);
        const Integer k = Add(Field(QStringLiteral("Arial"), 24, 96, tc.angle));
        Render(k, text, false);
        const Campo& c = fields.campos[k];
        const QSize fitted = fields.boxes[k]->SizePx();

        const double th = tc.angle * std::numbers::pi / 180;
        const double co = std::abs(std::cos(th)), si = std::abs(std::sin(th));
        EXPECT_NEAR(c.anchonominal, (cx * co + cy * si) * kPx96, 2 * kPx96);
        EXPECT_NEAR(c.altonominal, (cx * si + cy * co) * kPx96, 2 * kPx96);
        EXPECT_NEAR(fitted.width(), cx * co + cy * si, 2);
        EXPECT_NEAR(fitted.height(), cx * si + cy * co, 2);

        // The start point the angle's quadrant gives, inside the fitted box.
        const double w = fitted.width(), h = fitted.height(), ty = c.altotexto;
        const QPointF start = tc.angle == 0 ? QPointF(0, 0)
            : tc.angle <= 90                ? QPointF(0, h - ty * std::cos(th))
            : tc.angle <= 180               ? QPointF(w - ty * std::sin(th), h)
            : tc.angle <= 270               ? QPointF(w, -ty * std::cos(th))
                                            : QPointF(-ty * std::sin(th), 0);
        EXPECT_NEAR(c.despx, start.x(), 1);
        EXPECT_NEAR(c.despy, start.y(), 1);

        const Ink ink = InkOf(fields.boxes[k]->Picture());
        ASSERT_GT(ink.pixels, 20);
        if (tc.inkLeft) {
            EXPECT_LT(ink.centre.x(), w / 3);
        }
        if (tc.inkRight) {
            EXPECT_GT(ink.centre.x(), 2 * w / 3);
        }
        if (tc.inkTop) {
            EXPECT_LT(ink.centre.y(), h / 3);
        }
        if (tc.inkBottom) {
            EXPECT_GT(ink.centre.y(), 2 * h / 3);
        }

        // Stretched at a zoom, the box takes the nominal size at that zoom.
        fields.zoomFactor = 1.6f;
        renderer.PintaCampo(true, false, false, k, c.anchofuente, c.tamano, c.angulo, c.fuente, text, 0, 0, 0);
        EXPECT_NEAR(fields.boxes[k]->SizePx().width(), 1.6 * c.anchonominal / kPx96, 1);
        EXPECT_NEAR(fields.boxes[k]->SizePx().height(), 1.6 * c.altonominal / kPx96, 1);
        EXPECT_GT(InkOf(fields.boxes[k]->Picture()).pixels, ink.pixels);
        fields.zoomFactor = 1.0f;
    }
}

TEST_F(FieldRendererTest, WidthStretchesTheTextNotItsHeight)
{
    // Large enough that the whole-pixel average width hardly changes the ratio.
    const Integer natural = Add(Field(QStringLiteral("Times New Roman"), 48, 96));
    Render(natural, QStringLiteral("Nº 0012345"));
    const Campo base = fields.campos[natural];
    const QSize baseBox = fields.boxes[natural]->SizePx();

    for (double factor : {2.0, 0.5}) {
        SCOPED_TRACE(factor);
        Campo deformed = Field(QStringLiteral("Times New Roman"), 48, 96);
        deformed.sindeformar = false;
        const Integer k = Add(deformed);
        Render(k, QStringLiteral("Nº 0012345"), false, base.anchofuente * factor);
        const QSize box = fields.boxes[k]->SizePx();
        EXPECT_NEAR(box.width(), baseBox.width() * factor, baseBox.width() * factor * 0.03);
        EXPECT_NEAR(box.height(), baseBox.height(), 1);
    }

    // A deformed field whose width rounds to no pixel still gets a width of 1, and an
    // undeformed one always the natural width, whatever width is passed.
    Campo thin = Field(QStringLiteral("Arial"), 12, 96);
    thin.sindeformar = false;
    const Integer t = fields.Add(thin, std::make_unique<RecordingPictureBox>(96, 96));
    Render(t, QStringLiteral("7"), false, 0.001);
    EXPECT_EQ(Recorded(t).recorder.calls[8].args[1], 1);
    const Integer u = fields.Add(Field(QStringLiteral("Arial"), 12, 96), std::make_unique<RecordingPictureBox>(96, 96));
    Render(u, QStringLiteral("7"), false, 30);
    EXPECT_EQ(Recorded(u).recorder.calls[8].args[1], 0);
}

TEST_F(FieldRendererTest, CompensationMovesAnUnrotatedStartByBearingAndLeading)
{
    struct Case {
        Integer angle;
        Single compX, compY;
        bool compensated;
    };
    const Case cases[] = {{0, 0, 0, true}, {0, 1, 1, true}, {0, 0.5f, 2, true}, {360, 1, 1, true}, {90, 1, 1, false}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.angle << " " << tc.compX << " " << tc.compY);
        Campo c = Field(QStringLiteral("Arial"), 48, 96, tc.angle);
        c.compx = tc.compX;
        c.compy = tc.compY;
        const Integer k = fields.Add(c, std::make_unique<RecordingPictureBox>(96, 96));
        Render(k, QStringLiteral("1234"), false);
        const auto& rec = Recorded(k).recorder;
        const int a = static_cast<int>(rec.Find("GetCharABCWidths")->args[3]);
        const int leading = static_cast<int>(rec.calls[16].args[3]); // the drawing pass's metrics
        ASSERT_EQ(rec.calls[16].name, "GetTextMetrics");
        ASSERT_GT(a, 0);
        ASSERT_GT(leading, 0);
        const auto* out = rec.Find("TextOut");
        ASSERT_NE(out, nullptr);
        if (tc.compensated) {
            EXPECT_EQ(out->args[0], rt::CLng(-(tc.compX * a)));
            EXPECT_EQ(out->args[1], rt::CLng(-(tc.compY * leading)));
        } else {
            EXPECT_EQ(out->args[0], 0);
            EXPECT_EQ(out->args[1], fields.boxes[k]->SizePx().height());
        }
        EXPECT_EQ(fields.campos[k].despx, out->args[0]);
        EXPECT_EQ(fields.campos[k].despy, out->args[1]);
    }
}

// Printing rescales the stored pixels from 96 per inch: a box at another resolution
// must store the same offsets in its own pixels.
TEST_F(FieldRendererTest, OffsetsAndSizesScaleWithTheBoxResolution)
{
    struct Case {
        Integer angle;
        Single comp;
    };
    for (const Case tc : {Case{0, 1}, Case{45, 0}, Case{90, 0}, Case{180, 0}, Case{270, 0}, Case{300, 0}}) {
        SCOPED_TRACE(tc.angle);
        const QString text = QStringLiteral("Serie 0042");
        Campo c96 = Field(QStringLiteral("Courier New"), 24, 96, tc.angle);
        Campo c600 = Field(QStringLiteral("Courier New"), 24, 600, tc.angle);
        c96.compx = c96.compy = c600.compx = c600.compy = tc.comp;
        const Integer k96 = Add(c96, 96);
        const Integer k600 = Add(c600, 600);
        Render(k96, text);
        Render(k600, text);
        const Campo& a = fields.campos[k96];
        const Campo& b = fields.campos[k600];
        const double ratio = 600.0 / 96;
        EXPECT_NEAR(b.despx, a.despx * ratio, 1.5 * ratio);
        EXPECT_NEAR(b.despy, a.despy * ratio, 1.5 * ratio);
        EXPECT_NEAR(b.anchotexto, a.anchotexto * ratio, 1.5 * ratio);
        EXPECT_NEAR(b.anchonominal, a.anchonominal, 2 * kPx96);
        EXPECT_NEAR(b.altonominal, a.altonominal, 2 * kPx96);
        EXPECT_TRUE(tc.angle == 0 || a.despx != 0 || a.despy != 0);
    }
}

TEST_F(FieldRendererTest, CallsFollowMeasureFitDrawStretchAndLeaveNoFontBehind)
{
    fields.zoomFactor = 1.6f;
    Campo c = Field(QStringLiteral("Arial"), 12, 96, 90);
    c.color = 0x0000FF; // red
    const Integer k = fields.Add(c, std::make_unique<RecordingPictureBox>(96, 96));
    Render(k, QStringLiteral("Clave"));
    const auto& rec = Recorded(k).recorder;
    const QStringList expected = {
        "GetDeviceCaps", "GetDeviceCaps",
        // measuring
        "CreateFontIndirect", "SelectObject", "GetTextExtentPoint32", "GetTextMetrics", "SelectObject", "DeleteObject",
        // drawing: fit the box, then place and draw the text
        "CreateFontIndirect", "SelectObject", "GetTextExtentPoint32", "SelectObject", "GetCharABCWidths",
        "SetTextAlign", "SetTextColor", "GetTextExtentPoint32", "GetTextMetrics", "TextOut", "SelectObject",
        "DeleteObject",
        // the stretched picture comes back from the buffer
        "BitBlt"};
    EXPECT_EQ(rec.Names(), expected);
    EXPECT_EQ(rec.liveFonts, 0);
    // Measured with the 100 % font, drawn with the zoomed one; the box's own font is back.
    EXPECT_EQ(rec.calls[2].args[0], -16);
    EXPECT_EQ(rec.calls[8].args[0], rt::CLng(-12 * 1.6 * 96 / 72));
    EXPECT_EQ(rec.calls[2].args[2], 900);
    const long long boxFont = rec.calls[3].args[1];
    EXPECT_EQ(rec.calls[18].args[0], boxFont);
    EXPECT_EQ(rec.calls[14].args[0], 0x0000FF);
    EXPECT_TRUE(rec.calls[7].args[1] && rec.calls[19].args[1]);
    // Red ink on the box.
    bool red = false;
    const QImage& p = fields.boxes[k]->Picture();
    for (int y = 0; y < p.height() && !red; ++y)
        for (int x = 0; x < p.width() && !red; ++x)
            red = qRed(p.pixel(x, y)) > 200 && qGreen(p.pixel(x, y)) < 60;
    EXPECT_TRUE(red);
}

TEST_F(FieldRendererTest, EmptyTextDrawsNothingAndKeepsAMinimalBox)
{
    for (Integer angle : {0, 90}) {
        const Integer k = fields.Add(Field(QStringLiteral("Arial"), 12, 96, angle),
                                     std::make_unique<RecordingPictureBox>(96, 96));
        Render(k, QString()); // no message: an unexpected one fails the test
        const auto& rec = Recorded(k).recorder;
        EXPECT_FALSE(rec.Names().contains("TextOut"));
        EXPECT_FALSE(rec.Names().contains("GetCharABCWidths"));
        EXPECT_EQ(rec.liveFonts, 0);
        const Campo& c = fields.campos[k];
        EXPECT_EQ(c.anchotexto, 0);
        EXPECT_GT(c.altotexto, 0);
        const QSize box = fields.boxes[k]->SizePx();
        EXPECT_GE(box.width(), 1);
        EXPECT_GE(box.height(), 1);
        EXPECT_EQ(InkOf(fields.boxes[k]->Picture()).pixels, 0);
    }
}

TEST_F(FieldRendererTest, BadInputIsReportedAndLeavesTheBoxAsItWas)
{
    const Integer k = Add(Field(QStringLiteral("Arial"), 12, 96));
    Render(k, QStringLiteral("123"));
    const QImage before = fields.boxes[k]->Picture().copy();

    struct Case {
        Integer index;
        Integer angle;
        QString face;
        int error; // 0: ends silently
    };
    const Case cases[] = {
        {99, 0, QStringLiteral("Arial"), 9},
        {k, 3277, QStringLiteral("Arial"), 6},
        {k, 0, QString(33, u'A'), 9},
        {k, 0, QString(32, u'A'), 0}, // no terminator left: no font can be made
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.error);
        const size_t shown = Services().messages->shown.size();
        if (tc.error)
            Services().messages->expect(platform::vbOK);
        renderer.PintaCampo(true, true, false, tc.index, 0, -12, tc.angle, tc.face, QStringLiteral("456"), 0, 0, 0);
        ASSERT_EQ(Services().messages->shown.size(), shown + (tc.error ? 1 : 0));
        if (tc.error) {
            EXPECT_TRUE(Services().messages->shown.back().text.startsWith(rt::Str(tc.error) + ":"));
        }
        EXPECT_EQ(fields.boxes[k]->Picture(), before);
    }
}
