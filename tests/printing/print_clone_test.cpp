#include "print_test_document.h"

#include "printing/clone_drawer.h"

#include <gtest/gtest.h>

using namespace printtest;
using testsupport::RecordingDeviceContext;

namespace {

// A document of one area holding a 3 x 1 grid of clones 50 mm apart, drawn at 254 dpi
// (10 pixels a millimetre).
struct CloneFixture {
    TestDocument doc;
    platform::ImageDeviceContext sheet{QSize(2100, 2970), 254, 254};
    RecordingDeviceContext dc{sheet};
    std::vector<rt::RuntimeError> errors;
    Long resolucionY = 254;

    CloneFixture()
    {
        doc.pref.H = 200;
        doc.pref.V = 280;
        doc.pref.clonesh = 2;
        doc.pref.x2h = 150;
        doc.pref.y2h = 100;
        doc.pref.x2v = 150;
        doc.pref.y2v = 100;
        doc.pref.ascendente = true;
        doc.pref.paginanormal = true;
    }

    CloneTarget Target(Long paginas = 1)
    {
        CloneTarget t{dc, OrdenDe(doc.pref, paginas, NumerosPorClon(doc.campos))};
        t.resolucionX = 254;
        t.resolucionY = resolucionY;
        t.informa = [this](const rt::RuntimeError& e) { errors.push_back(e); };
        return t;
    }

    // Draws clone h (of the first row) with the counter the caller keeps.
    std::vector<Drawn> Clone(Long& counter, Long h, Long v = 1)
    {
        dc.calls.clear();
        DibujaCamposClon({doc.pref, doc.campos, doc.fondos, doc.tabla}, Target(), counter, {1, h, v, 1, 1, 1});
        return TextsOf(dc.calls);
    }

    QStringList Texts(Long& counter, Long h, Long v = 1)
    {
        QStringList out;
        for (const Drawn& d : Clone(counter, h, v))
            out << d.text;
        return out;
    }
};

} // namespace

TEST(PrintClone, SharesTakeSeriesFractionAndKeyFromTheRowOfTheirNumber)
{
    CloneFixture f;
    f.doc.pref.aliasnumero = QStringLiteral("0000");
    f.doc.pref.aliasserifrac = QStringLiteral("000");
    f.doc.pref.aliasfrac = QStringLiteral("00");
    f.doc.Add(Field(CampoNumero, 1, 10, 10, QStringLiteral("N")));
    f.doc.Add(Field(CampoSerie, 1, 10, 20));
    f.doc.Add(Field(CampoFraccion, 1, 10, 30));
    f.doc.Add(Field(CampoClave, 1, 10, 40));
    f.doc.Add(Field(CampoNumero, 2, 30, 10, QStringLiteral("N")));
    f.doc.Add(Field(CampoSerie, 2, 30, 20));
    f.doc.Add(Field(CampoClave, 2, 30, 40));
    f.doc.tabla = Rows(6, 500);
    // A loaded table's share numbers need not be their rows: series, fraction and key
    // still come from the row the number was printed from.
    for (Long r = 1; r <= 6; ++r)
        f.doc.tabla.fila[size_t(r)].numero = 10 * r;
    Long counter = 0;
    EXPECT_EQ(f.Texts(counter, 1), (QStringList{"N0509", "101", "01", "K1", "N0519", "102", "K2"}));
    EXPECT_EQ(f.Texts(counter, 2), (QStringList{"N0529", "103", "03", "K3", "N0539", "104", "K4"}));
    EXPECT_EQ(f.Texts(counter, 3), (QStringList{"N0549", "105", "05", "K5", "N0559", "106", "K6"}));
    EXPECT_EQ(counter, 3);
    EXPECT_TRUE(f.errors.empty());
}

// The number 0 has its digit under every mask, a short one and none included.
TEST(PrintClone, MasksPadWithZerosAndNeverCut)
{
    struct Case {
        Long value;
        const char* alias;
        const char* text;
    } cases[] = {{3, "00", "03"}, {1234, "00", "1234"}, {3, "XX", "3"},  {7, "a0b0c0", "007"}, {-5, "000", "-005"},
                 {0, "", "0"},    {0, "0", "0"},        {0, "XX", "0"}, {0, "000", "000"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormateaConMascara(c.value, QString::fromLatin1(c.alias)), QString::fromLatin1(c.text)) << c.alias;
}

// Masks of three lengths and values shorter than each: a field padded with another
// kind's mask shows.
TEST(PrintClone, EachKindIsPaddedWithItsOwnMask)
{
    Preferencias pref;
    pref.aliasnumero = QStringLiteral("0000");
    pref.aliasserifrac = QStringLiteral("000");
    pref.aliasfrac = QStringLiteral("00");
    Tabla tabla = Rows(1, 1);
    tabla.fila[1] = {5, QStringLiteral("K9"), 7, 3};
    const struct {
        Integer tipo;
        const char* text;
    } cases[] = {{CampoNumero, "N0005"}, {CampoSerie, "N007"}, {CampoFraccion, "N03"}, {CampoClave, "NK9"}};
    for (const auto& c : cases)
        EXPECT_EQ(TextoDeCampo(Field(c.tipo, 1, 10, 10, QStringLiteral("N")), tabla, pref, 1), QString::fromLatin1(c.text))
            << c.tipo;
    // A numbering from 0 prints its first number under a mask that pads nothing.
    pref.aliasnumero = QStringLiteral("#");
    tabla.base = 0;
    tabla.fila[1].numero = 1;
    EXPECT_EQ(TextoDeCampo(Field(CampoNumero, 1, 10, 10, QStringLiteral("N")), tabla, pref, 1), QStringLiteral("N0"));
}

TEST(PrintClone, ZonesDecideWhichClonesRepeatAField)
{
    // Horizontal zone 0..150 x 0..100 from the work block's corner (indents: left 5 mm,
    // top 7 mm; right and bottom differ again).
    struct Case {
        double x, y;
        bool onEveryClone;
    } cases[] = {
        {60, 50, true},    // inside
        {5, 7, true},      // on the zone's corner
        {155, 107, true},  // on the far edges
        {155.01, 50, false},
        {60, 107.01, false},
        {4.99, 50, false},
        {60, 6.99, false},
        {156, 106, false}, // inside were the two indents exchanged
    };
    for (const Case& c : cases) {
        CloneFixture f;
        f.doc.pref.sangriaizq = 5;
        f.doc.pref.sangriasup = 7;
        f.doc.Add(Field(CampoEtiqueta, 0, c.x, c.y, QStringLiteral("L")));
        Long counter = 0;
        EXPECT_EQ(f.Clone(counter, 1).size(), 1u);
        EXPECT_EQ(f.Clone(counter, 2).size(), c.onEveryClone ? 1u : 0u) << c.x << "," << c.y;
        EXPECT_EQ(counter, 2); // the counter rises whatever is drawn
    }
}

TEST(PrintClone, HeaderLabelsPrintOncePerArea)
{
    CloneFixture f;
    f.doc.pref.clonesv = 1;
    f.doc.pref.CABECERA = 12;
    f.doc.Add(Field(CampoEtiqueta, 0, 10, 11.99, QStringLiteral("cabecera")));
    f.doc.Add(Field(CampoEtiqueta, 0, 10, 12, QStringLiteral("linea")));
    Long counter = 0;
    EXPECT_EQ(f.Texts(counter, 1, 1), (QStringList{"cabecera", "linea"}));
    EXPECT_EQ(f.Texts(counter, 2, 1), (QStringList{"linea"}));
    EXPECT_EQ(f.Texts(counter, 1, 2), (QStringList{"linea"}));
}

TEST(PrintClone, ClonesPastTheTableEndDropTheirNumbersAndWhatFollows)
{
    CloneFixture f;
    f.doc.Add(Field(CampoEtiqueta, 0, 10, 5, QStringLiteral("antes")));
    f.doc.Add(Field(CampoNumero, 1, 10, 10));
    f.doc.Add(Field(CampoSerie, 1, 10, 20));
    f.doc.Add(Field(CampoEtiqueta, 0, 10, 30, QStringLiteral("despues")));
    f.doc.tabla = Rows(2);
    Long counter = 0;
    EXPECT_EQ(f.Texts(counter, 1), (QStringList{"antes", "1", "101", "despues"}));
    EXPECT_EQ(f.Texts(counter, 2), (QStringList{"antes", "2", "102", "despues"}));
    EXPECT_EQ(f.Texts(counter, 3), (QStringList{"antes"}));
    EXPECT_TRUE(f.errors.empty());
}

TEST(PrintClone, ANumberFieldWithoutANumberSkipsOnlyItsOwnGroup)
{
    CloneFixture f;
    f.doc.Add(Field(CampoSerie, 1, 10, 5));         // before any number: never drawn
    f.doc.Add(Field(CampoNumero, 1, 10, 10));
    f.doc.Add(Field(CampoNumero, 0, 10, 20));       // no number: takes no row
    f.doc.Add(Field(CampoFraccion, 0, 10, 30));     // belongs to it: not drawn
    f.doc.Add(Field(CampoEtiqueta, 0, 10, 40, QStringLiteral("sigue")));
    f.doc.Add(Field(CampoNumero, -3, 10, 50));
    f.doc.Add(Field(CampoNumero, 1, 10, 60, QStringLiteral("otra ")));
    f.doc.tabla = Rows(3);
    Long counter = 0;
    EXPECT_EQ(f.Texts(counter, 1), (QStringList{"1", "sigue", "otra 1"}));
    EXPECT_EQ(f.Texts(counter, 2), (QStringList{"2", "sigue", "otra 2"}));
}

TEST(PrintClone, PlacesFontsAndColoursTextsFromTheStoredQuantities)
{
    CloneFixture f;
    f.resolucionY = 508; // twice as fine down as across
    f.doc.pref.sangriaizq = 3; // indents only move the zones, not the texts
    Campo right = Field(CampoEtiqueta, 0, 20, 30, QStringLiteral("AB"));
    right.alineacion = 2;
    right.anchotexto = 96; // one inch at 96 per inch: 254 pixels here
    right.despx = 4;       // drawing offsets at 96 per inch
    right.despy = -8;
    right.altopx = -16;
    right.anchopx = 7;
    right.negrita = true;
    right.color = 0x0000FF;
    Campo centred = right;
    centred.alineacion = 6;
    centred.y = 40;
    Campo turned = right;
    turned.angulo = 90;
    turned.y = 50;
    f.doc.Add(right, 0x00FF00);
    f.doc.Add(centred, platform::kWhite);
    f.doc.Add(turned);
    Long counter = 0;
    const std::vector<Drawn> texts = f.Clone(counter, 2);
    ASSERT_EQ(texts.size(), 3u);
    const RecordingDeviceContext::Call* extent = f.dc.Find("GetTextExtentPoint32");
    ASSERT_NE(extent, nullptr);
    const double W = double(extent->args[0]);
    const double step = 10 * 150.0 / 3; // clone 2: one cell of the zone further
    const double x0 = 200 + step + 254.0 * 4 / 96;
    EXPECT_EQ(texts[0].x, std::lround(x0 + 254 - W));
    EXPECT_EQ(texts[0].y, std::lround(600 - 508.0 * 8 / 96));
    EXPECT_EQ(texts[1].x, std::lround(x0 + (254 - W) / 2));
    EXPECT_EQ(texts[2].x, std::lround(x0)); // rotated fields are never aligned
    EXPECT_EQ(texts[2].y, std::lround(1000 - 508.0 * 8 / 96));

    // The font: the 96-per-inch quantities at the target's resolution.
    const RecordingDeviceContext::Call* font = f.dc.Find("CreateFontIndirect");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->args[0], std::lround(-16 * 508 / 96.0));
    EXPECT_EQ(font->args[1], std::lround(7 * 254 / 96.0));
    EXPECT_EQ(font->args[2], 0);
    EXPECT_EQ(font->args[3], 700);
    EXPECT_EQ(font->text, QStringLiteral("Arial"));
    QList<long long> escapements;
    for (const auto& c : f.dc.calls)
        if (c.name == QLatin1String("CreateFontIndirect"))
            escapements << c.args[2];
    EXPECT_EQ(escapements, (QList<long long>{0, 0, 900}));

    // Colours: a coloured box paints its back colour; a white one never does.
    QStringList modes;
    for (const auto& c : f.dc.calls) {
        if (c.name == QLatin1String("SetBkMode"))
            modes << QString::number(c.args[0]);
        if (c.name == QLatin1String("SetBkColor"))
            modes << QStringLiteral("bk%1").arg(c.args[0], 0, 16);
        if (c.name == QLatin1String("SetTextColor")) {
            EXPECT_EQ(c.args[0], 0x0000FF);
        }
        if (c.name == QLatin1String("SetTextJustification") && c.args[1] != 0) {
            EXPECT_EQ(c.args, (std::vector<long long>{std::lround(254 - W), 2})); // no blanks: one per character
        }
    }
    EXPECT_EQ(modes, (QStringList{"2", "bkff00", "1", "1"}));
    // Every font made for a field is deleted after it.
    EXPECT_EQ(f.dc.liveFonts, 0);

    // The clone below: one height of the vertical zone (100 mm) further down.
    const std::vector<Drawn> below = f.Clone(counter, 1, 2);
    ASSERT_FALSE(below.empty());
    EXPECT_EQ(below[0].y, std::lround(600 + 2000 - 508.0 * 8 / 96));
}

TEST(PrintClone, TransparentPrintingNeverPaintsABackground)
{
    CloneFixture f;
    f.doc.pref.fonttransp = true;
    f.doc.Add(Field(CampoEtiqueta, 0, 10, 10, QStringLiteral("a b c")), 0x00FF00);
    Long counter = 0;
    f.Clone(counter, 1);
    EXPECT_EQ(f.dc.Find("SetBkMode")->args[0], platform::TRANSPARENT);
    EXPECT_EQ(f.dc.Find("SetBkColor"), nullptr);
    EXPECT_EQ(f.dc.Find("SetTextJustification")->args[1], 2); // two blanks
}

TEST(PrintClone, AnErrorInAFieldIsReportedAndEndsOnlyThatClone)
{
    CloneFixture f;
    f.doc.Add(Field(CampoEtiqueta, 0, 10, 10, QStringLiteral("uno")));
    Campo bad = Field(CampoEtiqueta, 0, 10, 20, QStringLiteral("dos"));
    bad.angulo = 4000; // tenths beyond 16 bits
    f.doc.Add(bad);
    f.doc.Add(Field(CampoEtiqueta, 0, 10, 30, QStringLiteral("tres")));
    Long counter = 0;
    EXPECT_EQ(f.Texts(counter, 1), (QStringList{"uno"}));
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_EQ(f.errors[0].number(), rt::ErrOverflow);
    EXPECT_EQ(f.dc.liveFonts, 0);
}

TEST(PrintClone, AJobCacheMakesEachFontOnceAndDrawsTheSame)
{
    CloneFixture f;
    f.doc.Add(Field(CampoEtiqueta, 0, 10, 10, QStringLiteral("uno")));
    f.doc.Add(Field(CampoEtiqueta, 0, 10, 20, QStringLiteral("dos")));
    Long counter = 0;
    const std::vector<Drawn> plain = f.Clone(counter, 1);
    {
        CloneFontCache cache(f.dc);
        f.dc.calls.clear();
        CloneTarget t = f.Target();
        t.fuentes = &cache;
        counter = 0;
        DibujaCamposClon({f.doc.pref, f.doc.campos, f.doc.fondos, f.doc.tabla}, t, counter, {1, 1, 1, 1, 1, 1});
        DibujaCamposClon({f.doc.pref, f.doc.campos, f.doc.fondos, f.doc.tabla}, t, counter, {1, 1, 1, 1, 1, 1});
        EXPECT_EQ(f.dc.Names().count(QStringLiteral("CreateFontIndirect")), 1);
        const std::vector<Drawn> cached = TextsOf(f.dc.calls);
        ASSERT_EQ(cached.size(), 4u);
        EXPECT_EQ(std::vector<Drawn>(cached.begin(), cached.begin() + 2), plain);
    }
    EXPECT_EQ(f.dc.liveFonts, 0);
}
