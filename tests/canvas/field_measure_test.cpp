// A field's text measured for its record: measured again, measured after a tool
// scaled its sizes, measured on a denser screen, it measures what its record says;
// and the paper, which spreads a text over its measured width, finds that width in
// the text it prints.

#include "canvas_fixture.h"

#include "canvas/field_transformation.h"
#include "document/field_renderer.h"
#include "printing/clone_drawer.h"
#include "support/screen_ratio.h"
#include "tools/field_editor_dialog.h"
#include "tools/transformation_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

using namespace canvastest;

namespace {

// A label long enough that a width off by a fraction of a pixel a character shows.
QString LongLabel()
{
    QString text;
    while (text.size() < 179)
        text += QStringLiteral("Sorteo extraordinario de Navidad ");
    text.truncate(179);
    return text;
}

// Measures the field k of `fields` again, as a rotation or a font change does:
// with the sizes its record holds.
void MeasureAgain(FieldRenderer& renderer, FieldBoxList& fields, Integer k, const QString& text)
{
    const Campo c = fields.campos[k];
    renderer.PintaCampo(true, true, false, k, c.anchofuente, c.tamano, c.angulo, c.fuente, text, 0, c.compx, c.compy);
}

// What the paper makes of a field measured at 96 per inch: on a page of 600 per
// inch, the text in the field's printed font, and the pixels its printing spreads
// over the blanks to reach the measured width.
struct OnPaper {
    int width = 0;   // the text's width in the printed font
    int fontWidth = 0;
    double extra = 0; // what the justification spreads
};

OnPaper Printed(const Campo& c, const QString& text)
{
    constexpr int kDpi = 600;
    platform::PictureBox page(kDpi, kDpi);
    CloneTarget target(page.hDC(), OrdenNumeracion{});
    target.resolucionX = target.resolucionY = kDpi;
    const platform::LogFont lf = FieldFont(c, target);
    platform::DeviceContext& dc = page.hDC();
    platform::FontHandle font = dc.CreateFontIndirect(lf);
    EXPECT_NE(font, nullptr);
    if (!font)
        return {};
    platform::FontHandle previous = dc.SelectObject(font);
    OnPaper out;
    out.width = dc.GetTextExtentPoint32(text).width();
    out.fontWidth = lf.width;
    out.extra = kDpi * c.anchotexto / 96.0 - out.width;
    dc.SelectObject(previous);
    dc.DeleteObject(font);
    return out;
}

} // namespace

// However a field comes to be measured, its width is what its record says: measured
// again, a field measures what it measured (a field measured at its natural width
// takes the face's own average, at which it is as wide); a field the size or scale
// tool has stretched, measured again (as a rotation does), measures what the tool
// made of its width; and the paper's font of the field writes its text within a
// pixel or two (and what the font's whole-pixel width explains) of that width, so
// the paper does not spread or squeeze its words to reach it.
TEST(FieldMeasure, AFieldMeasuresWhatItsRecordSaysWhicheverWayItIsMeasured)
{
    struct Squeeze {
        const char* name;
        QString keyword;
        double x, y; // the size tool's box, times the field's; the scale tool's percentages
    };
    const Squeeze squeezes[] = {
        {"measured again", QString(), 1, 1},
        {"sized 80 x 100 %", kTransformTamano, 0.8, 1},
        {"sized 130 x 90 %", kTransformTamano, 1.3, 0.9},
        {"sized 103 x 111 %", kTransformTamano, 1.03, 1.11},
        {"scaled 70, 100", kTransformEscala, 70, 100},
        {"scaled 150, 120", kTransformEscala, 150, 120},
    };
    int cases = 0;
    for (const QString& text : {QStringLiteral("Nº 007"), QStringLiteral("Fracción 3"), LongLabel()})
        for (const QString& face : {QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("Courier New")})
            for (const double points : {8.0, 11.0, 12.0, 24.0})
                for (const Squeeze& squeeze : squeezes) {
                    SCOPED_TRACE(testing::Message() << text.left(12).toStdString() << " in " << face.toStdString()
                                                    << " at " << points << " points, " << squeeze.name);
                    FieldBoxList fields;
                    FieldRenderer renderer(fields, [](const rt::RuntimeError& e) { ADD_FAILURE() << e.number(); });
                    Campo c;
                    c.fuente = face;
                    c.altopx = -points * 96 / 72;
                    c.tamano = c.tamanooriginal = -points;
                    c.sindeformar = true;
                    const Integer k = fields.Add(c, std::make_unique<platform::PictureBox>());
                    // Measured at its natural width, as a new or edited field is.
                    renderer.PintaCampo(true, true, false, k, 0, -points, 0, face, text, 0, 0, 0);
                    Campo expected = fields.campos[k];
                    ASSERT_GT(expected.anchotexto, 0);
                    if (!squeeze.keyword.isEmpty()) {
                        TransformInputs in;
                        in.keyword = squeeze.keyword;
                        Campo current;
                        current.persiana = squeeze.keyword;
                        if (squeeze.keyword == kTransformTamano) {
                            current.anchotexto = expected.anchonominal * squeeze.x;
                            current.altotexto = expected.altonominal * squeeze.y;
                        } else {
                            in.scaleX = squeeze.x;
                            in.scaleY = squeeze.y;
                        }
                        EXPECT_FALSE(TransformField(expected, current, in));
                        fields.campos[k] = expected;
                    }
                    MeasureAgain(renderer, fields, k, text);
                    const Campo& measured = fields.campos[k];
                    EXPECT_NEAR(measured.anchotexto, expected.anchotexto, 1e-6 * expected.anchotexto);
                    EXPECT_NEAR(measured.anchonominal, expected.anchonominal, 1e-6 * expected.anchonominal);
                    EXPECT_EQ(measured.anchopx, expected.anchopx);

                    const OnPaper paper = Printed(measured, text);
                    ASSERT_GT(paper.fontWidth, 0);
                    EXPECT_LE(std::abs(paper.extra), paper.width * 0.5 / paper.fontWidth + 2)
                        << "the paper spreads " << paper.extra << " pixels over a text " << paper.width
                        << " pixels wide in a font " << paper.fontWidth << " pixels wide";
                    ++cases;
                }
    EXPECT_EQ(cases, 3 * 3 * 4 * 6);
}

namespace {

class FieldMeasureOnScreen : public CanvasTest {
protected:
    // One document's fields through the user's tools on a screen of some pixel
    // ratio: what each step stores is what the same record measures on a picture
    // of 96 per inch and no other density, and a rotation at 0 degrees after the
    // size tool keeps the width the size tool gave the field.
    void MeasuredAsOnAPlainPicture()
    {
        Campo number = NumberField(7, 20, 30);
        number.fuente = QStringLiteral("Arial");
        Campo fraction = NumberField(3, 60, 30);
        fraction.tipo = CampoFraccion;
        fraction.anterior = QStringLiteral("Fracción ");
        fraction.fuente = QStringLiteral("Times New Roman");
        fraction.altopx = -10.0 * 96 / 72;
        fraction.tamano = fraction.tamanooriginal = -10;
        Campo label = LabelField(LongLabel(), 10, 60);
        label.fuente = QStringLiteral("Arial");
        Form3& w = Open({StoredField{}, Stored(number), Stored(fraction), Stored(label)});
        MakeActive(w);

        // What the record measures on a plain picture of 96 per inch.
        const auto expectAsOnAPlainPicture = [&](Integer i, const char* step) {
            SCOPED_TRACE(testing::Message() << "field " << i << " after " << step);
            const Campo& stored = w.Campos.at(static_cast<size_t>(i));
            FieldBoxList plain;
            FieldRenderer renderer(plain, [](const rt::RuntimeError& e) { ADD_FAILURE() << e.number(); });
            const Integer k = plain.Add(stored, std::make_unique<platform::PictureBox>());
            MeasureAgain(renderer, plain, k, (*w.PICTEXT)[i].Tag);
            const Campo& again = plain.campos[k];
            EXPECT_NEAR(stored.anchotexto, again.anchotexto, 1e-6 * again.anchotexto);
            EXPECT_DOUBLE_EQ(stored.altotexto, again.altotexto);
            EXPECT_NEAR(stored.anchonominal, again.anchonominal, 1e-6 * again.anchonominal);
            EXPECT_DOUBLE_EQ(stored.altonominal, again.altonominal);
            EXPECT_EQ(stored.anchopx, again.anchopx);
        };

        // Each field's text edited in the editor and accepted: measured at its natural
        // width (an untouched Aceptar leaves the record as it was and measures nothing).
        for (int i = 1; i <= 3; ++i) {
            w.VISUAL(i, 0);
            services().dialogs->expect([](QWidget* d) {
                Form4& f = *static_cast<Form4*>(d);
                f.anterior->setText(f.anterior->text() + QStringLiteral("N."));
                f.Command2->click();
            });
            Integer index = i;
            w.PICTEXT_DblClick(index);
            expectAsOnAPlainPicture(i, "the editor");
        }

        // The label through the panel's tools, as the user applies them.
        Form2& panel = Instance<Form2>();
        panel.show();
        w.VISUAL(3, 0);
        const auto apply = [&](const QString& keyword, const QString& first, const QString& second = QString()) {
            CampoActual = w.Campos.at(3);
            panel.selecciona(keyword);
            panel.Text1->setText(first);
            panel.Text2->setText(second);
            panel.Command2_Click();
        };
        apply(QStringLiteral("ESCALA"), QStringLiteral("80"), QStringLiteral("100"));
        apply(QStringLiteral("REESCALAR"), QStringLiteral("11"));
        expectAsOnAPlainPicture(3, "a new font size");
        apply(QStringLiteral("TAMAÑO"), QStringLiteral("330"), QStringLiteral("5"));
        const Campo sized = w.Campos.at(3);
        ASSERT_DOUBLE_EQ(sized.anchonominal, 330);
        // Turned and back: an Aplicar of the angle the field already has changes nothing.
        apply(QStringLiteral("ROTACION"), QStringLiteral("90"));
        apply(QStringLiteral("ROTACION"), QStringLiteral("0"));
        const Campo& turned = w.Campos.at(3);
        EXPECT_NEAR(turned.anchotexto, sized.anchotexto, 1e-6 * sized.anchotexto);
        EXPECT_NEAR(turned.anchonominal, 330, 1e-6 * 330);
        expectAsOnAPlainPicture(3, "a rotation");
    }
};

} // namespace

TEST_F(FieldMeasureOnScreen, AFieldStoresWhatAPlainPictureMeasuresAtOnePixelToThePixel)
{
    ASSERT_TRUE(testsupport::OnScreenOfRatio(1));
    MeasuredAsOnAPlainPicture();
}

TEST_F(FieldMeasureOnScreen, AFieldStoresWhatAPlainPictureMeasuresAtOneAndAHalfPixelsToThePixel)
{
    if (testsupport::OnScreenOfRatio(1.5))
        MeasuredAsOnAPlainPicture();
}

TEST_F(FieldMeasureOnScreen, AFieldStoresWhatAPlainPictureMeasuresAtTwoPixelsToThePixel)
{
    if (testsupport::OnScreenOfRatio(2))
        MeasuredAsOnAPlainPicture();
}
