#include "document/field_renderer.h"
#include "platform/painter_device_context.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "support/recording_device_context.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using testsupport::RecordingPictureBox;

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
    std::vector<int> reported; // the numbers of the errors the renderer reported
    FieldRenderer renderer{fields, [this](const rt::RuntimeError& e) { reported.push_back(e.number()); }};
};

// The fonts a rendering created, in order: the measuring one first when it measured.
std::vector<platform::LogFont> FontsCreated(const testsupport::RecordingDeviceContext& rec)
{
    std::vector<platform::LogFont> fonts;
    for (const auto* call : rec.All("CreateFontIndirect"))
        fonts.push_back(call->font);
    return fonts;
}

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
    EXPECT_EQ(FontsCreated(Recorded(t).recorder).back().width, 1);
    const Integer u = fields.Add(Field(QStringLiteral("Arial"), 12, 96), std::make_unique<RecordingPictureBox>(96, 96));
    Render(u, QStringLiteral("7"), false, 30);
    EXPECT_EQ(FontsCreated(Recorded(u).recorder).back().width, 0);
}

// A text drawn far larger or wider than the box it is stretched to (a font taken
// well beyond the size the field was measured at) is drawn at that box's size: its
// ink spans the box as the ink of the text drawn at the measured size does, at
// every size and squeeze, turned or not.
TEST_F(FieldRendererTest, ATextDrawnFarBeyondItsBoxFillsTheBoxAsOneDrawnAtItsSize)
{
    struct Case {
        double points;  // measured at
        Integer angle;
        double higher;  // the drawn font's height, times the measured one
        double wider;   // its width, times the measured one
    };
    const Case cases[] = {
        {24, 0, 3, 3},  {24, 0, 10, 10}, {24, 0, 1, 4}, {24, 0, 4, 1}, {24, 0, 5, 0.5},
        {10, 0, 6, 6},  {10, 0, 1, 8},   {48, 0, 3, 1.5}, {24, 90, 3, 3}, {24, 90, 1, 4},
    };
    const QString text = QStringLiteral("Nº 0012345 WM");
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.points << " points at " << tc.angle << ", drawn " << tc.higher
                                        << " times higher and " << tc.wider << " times wider");
        Campo c = Field(QStringLiteral("Times New Roman"), tc.points, 96, tc.angle);
        const Integer k = Add(c);
        Render(k, text, false);
        c = fields.campos[k];
        c.sindeformar = false; // drawn at the width it is given
        fields.campos[k] = c;
        const auto draw = [&](double higher, double wider) {
            renderer.PintaCampo(true, false, false, k, c.anchofuente * wider, c.tamano * higher, c.angulo, c.fuente,
                                text, 0, 0, 0);
            return InkOf(fields.boxes[k]->Picture());
        };
        const Ink measured = draw(1, 1);
        const QSize box = fields.boxes[k]->SizePx();
        ASSERT_GT(measured.pixels, 50);
        const Ink beyond = draw(tc.higher, tc.wider);
        ASSERT_EQ(fields.boxes[k]->SizePx(), box);
        // The same glyphs at the same size in the same box: the same ink, a pixel
        // or two about, and about as much of it.
        EXPECT_NEAR(beyond.bounds.left(), measured.bounds.left(), 2);
        EXPECT_NEAR(beyond.bounds.right(), measured.bounds.right(), 2);
        EXPECT_NEAR(beyond.bounds.top(), measured.bounds.top(), 2);
        EXPECT_NEAR(beyond.bounds.bottom(), measured.bounds.bottom(), 2);
        EXPECT_NEAR(beyond.pixels, measured.pixels, measured.pixels * 0.25);
    }
}

// A box that holds only part of its picture (a large one, of which the view shows a
// part) holds there what the whole picture has, whether the text is drawn larger or
// smaller than the box it is stretched to, and turned or not.
TEST_F(FieldRendererTest, APartOfAStretchedFieldHoldsWhatTheWholeHasThere)
{
    struct Case {
        double drawnPoints; // the field is measured at 40 points
        Integer angle;
    };
    for (const Case c : {Case{80, 0}, Case{20, 0}, Case{80, 90}, Case{60, 30}}) {
        SCOPED_TRACE(testing::Message() << c.drawnPoints << " points at " << c.angle);
        Campo field = Field(QStringLiteral("Times New Roman"), 40, 96, c.angle);
        const auto render = [&](Integer k) {
            renderer.PintaCampo(true, true, false, k, 0, -c.drawnPoints, c.angle, field.fuente,
                                QStringLiteral("Nº 0012345"), 0, 0, 0);
        };
        const Integer whole = Add(field);
        render(whole);
        const QImage all = fields.boxes[whole]->Picture();
        const QSize size = fields.boxes[whole]->SizePx();
        ASSERT_GT(size.width(), 40);
        const QRect part(size.width() / 2, size.height() / 3, size.width() / 3, size.height() / 2);

        const Integer k = Add(field);
        fields.boxes[k]->SetWindow(part);
        render(k);
        ASSERT_EQ(fields.boxes[k]->SizePx(), size);
        ASSERT_EQ(fields.boxes[k]->PictureWindow(), part);
        const QImage held = fields.boxes[k]->Picture();
        ASSERT_EQ(held.size(), part.size());
        int differing = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                differing += held.pixel(x, y) != all.pixel(part.x() + x, part.y() + y);
        EXPECT_EQ(differing, 0) << "of " << part.width() * part.height() << " pixels, "
                                << InkOf(all.copy(part)).pixels << " of them ink";
    }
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
        const int leading = static_cast<int>(rec.All("GetTextMetrics").back()->args[3]); // the drawing pass's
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
        "CreateFontIndirect", "SelectObject", "MeasureText", "SelectObject", "DeleteObject",
        // drawing: fit the box, then place and draw the text
        "CreateFontIndirect", "SelectObject", "GetTextExtentPoint32", "SelectObject", "GetCharABCWidths",
        "SetTextAlign", "SetTextColor", "GetTextExtentPoint32", "GetTextMetrics", "TextOut", "SelectObject",
        "DeleteObject",
        // the stretched picture comes back from the buffer
        "BitBlt"};
    EXPECT_EQ(rec.Names(), expected);
    EXPECT_EQ(rec.liveFonts, 0);
    // Measured with the 100 % font, drawn with the zoomed one, both turned.
    const auto fonts = FontsCreated(rec);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].height, -16);
    EXPECT_EQ(fonts[1].height, rt::CLng(-12 * 1.6 * 96 / 72));
    EXPECT_EQ(fonts[0].escapement, 900);
    EXPECT_EQ(fonts[1].escapement, 900);
    EXPECT_EQ(fonts[1].faceName, QStringLiteral("Arial"));
    // The box's own font is back, and both created fonts were deleted.
    const auto selections = rec.All("SelectObject");
    const long long boxFont = selections.front()->args[1];
    EXPECT_EQ(selections.back()->args[0], boxFont);
    const auto created = rec.All("CreateFontIndirect");
    const auto deleted = rec.All("DeleteObject");
    ASSERT_EQ(deleted.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(deleted[i]->args[0], created[i]->args[4]);
        EXPECT_TRUE(deleted[i]->args[1]);
    }
    EXPECT_EQ(rec.Find("SetTextColor")->args[0], 0x0000FF);
    // Red ink on the box.
    bool red = false;
    const QImage& p = fields.boxes[k]->Picture();
    for (int y = 0; y < p.height() && !red; ++y)
        for (int x = 0; x < p.width() && !red; ++x)
            red = qRed(p.pixel(x, y)) > 200 && qGreen(p.pixel(x, y)) < 60;
    EXPECT_TRUE(red);
}

// A box done drawing keeps its pixels alone, whether its picture is stretched to its
// box (as the page's boxes are), drawn at its text's size (as the table's sample
// texts are) or held only in part, and whether it is small or too large to be drawn
// on the shared drawing surface: no paint engine stays while the boxes live.
TEST_F(FieldRendererTest, ABoxDoneDrawingKeepsNoPaintEngine)
{
    ASSERT_EQ(platform::PaintEnginesHeld(), 0);
    for (const double points : {40, 400})
        for (const bool stretch : {true, false})
            for (const bool inPart : {false, true}) {
                SCOPED_TRACE(testing::Message() << points << " pt, " << (stretch ? "stretched" : "at its text's size")
                                                << (inPart ? ", in part" : ""));
                const Integer k = Add(Field(QStringLiteral("Times New Roman"), points, 96));
                const int scale = static_cast<int>(points / 40);
                const QRect part = inPart ? QRect(10 * scale, 5 * scale, 40 * scale, 20 * scale) : QRect();
                fields.boxes[k]->SetWindow(part);
                Render(k, QStringLiteral("Nº 0012345"), stretch);
                const QImage& picture = fields.boxes[k]->Picture();
                EXPECT_GT(InkOf(picture).pixels, 0);
                if (points > 100 && part.isNull()) {
                    EXPECT_GT(qint64(picture.width()) * picture.height(), platform::kMostSurfacePixels);
                }
                EXPECT_EQ(platform::PaintEnginesHeld(), 0);
            }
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

TEST_F(FieldRendererTest, StyleReachesBothFonts)
{
    struct Case {
        bool bold, italic, underline;
    };
    int regularInk = 0;
    for (const Case tc : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                          Case{false, false, true}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << tc.bold << tc.italic << tc.underline);
        Campo c = Field(QStringLiteral("Arial"), 24, 96);
        c.negrita = tc.bold;
        c.cursiva = tc.italic;
        c.subrayado = tc.underline;
        const Integer k = fields.Add(c, std::make_unique<RecordingPictureBox>(96, 96));
        Render(k, QStringLiteral("Serie 45"), false);
        const auto fonts = FontsCreated(Recorded(k).recorder);
        ASSERT_EQ(fonts.size(), 2u); // measuring and drawing
        for (const platform::LogFont& f : fonts) {
            EXPECT_EQ(f.weight, tc.bold ? 700 : 400);
            EXPECT_EQ(f.italic, tc.italic);
            EXPECT_EQ(f.underline, tc.underline);
            EXPECT_FALSE(f.strikeOut);
        }
        const int ink = InkOf(fields.boxes[k]->Picture()).pixels;
        if (!tc.bold && !tc.italic && !tc.underline) {
            regularInk = ink;
        } else if (tc.bold || tc.underline) {
            EXPECT_GT(ink, regularInk * 1.1);
        }
    }
}

// Printing places the text from despx and despy at 100 %, whatever zoom the box
// was last drawn at: they are the drawn start point divided by the zoom.
TEST_F(FieldRendererTest, OffsetsAreStoredAtFullSizeWhateverTheZoom)
{
    struct Case {
        Single zoom;
        Integer angle;
        Single comp;
    };
    const Case cases[] = {{1.6f, 0, 1}, {0.25f, 0, 1}, {1.6f, 180, 0}, {0.4f, 180, 0},
                          {1.6f, 90, 0}, {0.1f, 270, 0}, {1.6f, 300, 0}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.zoom << " " << tc.angle);
        Campo c = Field(QStringLiteral("Arial"), 36, 96, tc.angle);
        c.compx = c.compy = tc.comp;
        const Integer k = fields.Add(c, std::make_unique<RecordingPictureBox>(96, 96));
        fields.zoomFactor = tc.zoom;
        Render(k, QStringLiteral("Nº 12"));
        const auto* out = Recorded(k).recorder.Find("TextOut");
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(out->args[0] != 0 || out->args[1] != 0);
        EXPECT_NEAR(fields.campos[k].despx, out->args[0] / tc.zoom, 0.5 / tc.zoom + 0.5);
        EXPECT_NEAR(fields.campos[k].despy, out->args[1] / tc.zoom, 0.5 / tc.zoom + 0.5);
    }
}

// A box whose vertical resolution differs from its horizontal one shows which
// resolution each measured value is taken in.
TEST_F(FieldRendererTest, MeasuringSetsTheNaturalWidthAndSizeOnlyWhenTheWidthIsUnknown)
{
    Campo c = Field(QStringLiteral("Times New Roman"), 24, 192); // altopx -64
    const Integer k = fields.Add(c, std::make_unique<RecordingPictureBox>(96, 192));
    renderer.PintaCampo(true, true, false, k, 0, -24, 0, c.fuente, QStringLiteral("Fracción 7"), 0, 0, 0);
    ASSERT_TRUE(reported.empty());
    const auto& rec = Recorded(k).recorder;
    const double average = rec.Find("MeasureText")->args[1] / 1000.0; // the measuring font's, unrounded
    ASSERT_GT(average, 0);
    const Campo& m = fields.campos[k];
    EXPECT_NEAR(m.anchopx, average, 1e-3);
    EXPECT_DOUBLE_EQ(m.anchofuente, m.anchopx * 72.0 / 96);
    EXPECT_DOUBLE_EQ(m.tamano, -24.0);

    // Known already: the three stay as they are, the extents are measured again.
    Campo known = c;
    known.anchopx = 9;
    known.anchofuente = 5.5;
    known.tamano = -30;
    const Integer j = fields.Add(known, std::make_unique<RecordingPictureBox>(96, 192));
    renderer.PintaCampo(true, true, false, j, 5.5, -30, 0, known.fuente, QStringLiteral("Fracción 7"), 0, 0, 0);
    const Campo& n = fields.campos[j];
    EXPECT_EQ(n.anchopx, 9);
    EXPECT_EQ(n.anchofuente, 5.5);
    EXPECT_EQ(n.tamano, -30);
    EXPECT_GT(n.anchotexto, 0);
    EXPECT_EQ(FontsCreated(Recorded(j).recorder).front().width, 9); // measured with the stored width
}

// Each failure ends the rendering: errors go to the report, a font that cannot be
// made ends it silently; no font stays behind, nothing more is drawn and the
// offsets printing uses keep their values.
TEST_F(FieldRendererTest, BadInputIsReportedAndEndsTheRendering)
{
    const Integer k = fields.Add(Field(QStringLiteral("Arial"), 12, 96), std::make_unique<RecordingPictureBox>(96, 96));
    Render(k, QStringLiteral("123")); // measures the natural width
    Render(k, QStringLiteral("123")); // and draws as every later rendering does
    ASSERT_TRUE(reported.empty());
    const QImage before = fields.boxes[k]->Picture().copy();
    const QString wide(400, u'W');

    struct Case {
        const char* what;
        Integer index;
        Integer angle;
        QString face;
        QString text;
        double height; // points
        Single zoom;
        int error;     // 0: ends silently
        bool boxKept;  // the error came before the box was cleared
    };
    const Case cases[] = {
        {"no such field", 99, 0, QStringLiteral("Arial"), QStringLiteral("456"), -12, 1, 9, true},
        {"angle overflows", k, 3277, QStringLiteral("Arial"), QStringLiteral("456"), -12, 1, 6, true},
        {"face too long", k, 0, QString(33, u'A'), QStringLiteral("456"), -12, 1, 9, true},
        {"face without terminator", k, 0, QString(32, u'A'), QStringLiteral("456"), -12, 1, 0, true},
        {"font beyond the cap", k, 0, QStringLiteral("Arial"), QStringLiteral("456"), -12288.75, 1, 0, true},
        {"font at the cap, picture too large", k, 0, QStringLiteral("Arial"), QStringLiteral("456"), -12288, 1, 480,
         false},
        {"picture too wide", k, 0, QStringLiteral("Arial"), wide, -100, 1.6f, 480, false},
        {"zoom 0", k, 0, QStringLiteral("Arial"), QStringLiteral("456"), -12, 0, 11, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        auto& rec = Recorded(k).recorder;
        rec.calls.clear();
        reported.clear();
        fields.zoomFactor = tc.zoom;
        fields.campos[k].despx = 1234;
        fields.campos[k].despy = -4321;
        renderer.PintaCampo(true, false, false, tc.index, 0, tc.height, tc.angle, tc.face, tc.text, 0, 0, 0);
        fields.zoomFactor = 1;
        EXPECT_EQ(reported, tc.error ? std::vector<int>{tc.error} : std::vector<int>{});
        EXPECT_EQ(rec.liveFonts, 0);
        EXPECT_EQ(rec.Find("TextOut"), nullptr);
        EXPECT_EQ(fields.campos[k].despx, 1234);
        EXPECT_EQ(fields.campos[k].despy, -4321);
        if (tc.boxKept) {
            EXPECT_EQ(fields.boxes[k]->Picture(), before);
        }
        // Renders again afterwards.
        Render(k, QStringLiteral("123"));
        EXPECT_EQ(fields.boxes[k]->Picture(), before);
    }
    // Fonts up to the cap are made, beyond it none.
    auto& rec = Recorded(k).recorder;
    rec.calls.clear();
    renderer.PintaCampo(false, false, false, k, 0, -12288, 0, QStringLiteral("Arial"), QStringLiteral("1"), 0, 0, 0);
    ASSERT_FALSE(FontsCreated(rec).empty());
    EXPECT_EQ(FontsCreated(rec).front().height, -16384);
    EXPECT_NE(rec.Find("CreateFontIndirect")->args[4], 0);
}
