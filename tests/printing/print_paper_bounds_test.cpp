// What of a sheet falls beyond its paper, found before a job: the fields and the
// pictures placed as the job places them, on the pages the job prints them.

#include "print_test_document.h"

#include "platform/painter_device_context.h"
#include "printing/print_page.h"
#include "printing/print_paper_bounds.h"
#include "support/scripted_services.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace printtest;

void PrintTo(const BeyondPaper& f, std::ostream* os)
{
    *os << "{" << f.fields << " fields, " << f.beyond << " beyond, pages";
    for (const PageRun& r : f.pages)
        *os << " " << r.first << ".." << r.last;
    *os << "}";
}

void PrintTo(const PicturesBeyond& p, std::ostream* os)
{
    *os << "{" << p.pictures << " pictures, " << p.beyond << " beyond}";
}

namespace {

// A label's text as a job at 600 dots an inch prints it, in millimetres.
QSizeF PrintedMm(const QString& text)
{
    platform::ImageDeviceContext dc(QSize(1, 1), 600, 600);
    platform::LogFont lf;
    lf.height = -100; // the fixture's 16 pixels of 96 an inch
    lf.faceName = QStringLiteral("Arial");
    const platform::FontHandle font = dc.CreateFontIndirect(lf);
    const platform::FontHandle previous = dc.SelectObject(font);
    const QSize cell = dc.GetTextExtentPoint32(text);
    dc.SelectObject(previous);
    dc.DeleteObject(font);
    return QSizeF(cell.width() * 25.4 / 600, cell.height() * 25.4 / 600);
}

Campo Label(const QString& text, double x, double y)
{
    return Field(CampoEtiqueta, 0, x, y, text);
}

// A picture file of 96 x 96 pixels at 96 an inch: 25.4 mm square.
QString Square()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cuadro.png"));
    if (!QFile::exists(path)) {
        QImage square(96, 96, QImage::Format_RGB32);
        square.fill(Qt::red);
        square.setDotsPerMeterX(3780);
        square.setDotsPerMeterY(3780);
        square.save(path);
    }
    return path;
}

// A number and its key at (x, 100) mm: one row a sheet, key `common` on every row
// but those of `odd`, which carry `other`.
void Keys(TestDocument& doc, Long rows, const QString& common, const QString& other, const std::vector<Long>& odd,
          double x)
{
    doc.Add(Field(CampoNumero, 1, 20, 20));
    doc.Add(Field(CampoClave, 1, x, 100));
    doc.tabla = Rows(rows);
    for (Long r = 1; r <= rows; ++r)
        doc.tabla.fila[size_t(r)].clave = std::find(odd.begin(), odd.end(), r) == odd.end() ? common : other;
}

// Half way between the widths of two texts, in millimetres.
double Between(const char* a, const char* b)
{
    return (PrintedMm(QString::fromLatin1(a)).width() + PrintedMm(QString::fromLatin1(b)).width()) / 2;
}

BeyondPaper Check(const TestDocument& doc, Long first = 1, Long last = 0)
{
    const OrdenNumeracion orden = NumeracionDe(doc.pref, doc.campos, doc.tabla);
    return FieldsBeyondPaper({doc.pref, doc.campos, doc.fondos, doc.tabla}, orden, first,
                               last > 0 ? last : orden.paginas);
}

} // namespace

// Each way a user puts a text beyond the paper, wholly or by a fraction of a
// millimetre, on an A4 page of one area; and the texts that stay on it.
TEST(PaperBounds, AFieldWhollyOrPartlyBeyondThePaperIsFound)
{
    const QSizeF abc = PrintedMm(QStringLiteral("ABC"));
    const struct {
        const char* what;
        std::function<void(TestDocument&)> lay;
        BeyondPaper expected;
    } cases[] = {
        {"at the paper's four edges, inside",
         [&](TestDocument& d) {
             d.Add(Label(QStringLiteral("ABC"), 0.3, 0.3));
             d.Add(Label(QStringLiteral("ABC"), 210 - abc.width() - 0.3, 297 - abc.height() - 0.3));
         },
         {2, 0, {}}},
        {"0.3 mm past the right edge",
         [&](TestDocument& d) { d.Add(Label(QStringLiteral("ABC"), 210 - abc.width() + 0.3, 100)); }, {1, 1, {{1, 1}}}},
        {"0.3 mm past the bottom edge",
         [&](TestDocument& d) { d.Add(Label(QStringLiteral("ABC"), 100, 297 - abc.height() + 0.3)); }, {1, 1, {{1, 1}}}},
        {"0.3 mm left of the paper", [](TestDocument& d) { d.Add(Label(QStringLiteral("ABC"), -0.3, 100)); },
         {1, 1, {{1, 1}}}},
        {"0.3 mm above the paper", [](TestDocument& d) { d.Add(Label(QStringLiteral("ABC"), 100, -0.3)); },
         {1, 1, {{1, 1}}}},
        {"dragged off the page", [](TestDocument& d) { d.Add(Label(QStringLiteral("ABC"), 250, 320)); },
         {1, 1, {{1, 1}}}},
        {"turned a quarter near the top: it rises beyond",
         [](TestDocument& d) {
             Campo c = Label(QStringLiteral("ABCDEFGH"), 20, 3);
             c.angulo = 90;
             d.Add(c);
         },
         {1, 1, {{1, 1}}}},
        {"turned a quarter lower down",
         [](TestDocument& d) {
             Campo c = Label(QStringLiteral("ABCDEFGH"), 20, 40);
             c.angulo = 90;
             d.Add(c);
         },
         {1, 0, {}}},
        {"right-aligned in a box that reaches past the edge",
         [](TestDocument& d) {
             Campo c = Label(QStringLiteral("A"), 190, 100);
             c.alineacion = 2;
             c.anchotexto = 96; // 25.4 mm
             d.Add(c);
         },
         {1, 1, {{1, 1}}}},
        {"a page made smaller (A5) under the layout",
         [](TestDocument& d) {
             d.pref.anchopapel = 148;
             d.pref.altopapel = 210;
             d.Add(Label(QStringLiteral("ABC"), 140, 100));
             d.Add(Label(QStringLiteral("ABC"), 100, 207));
             d.Add(Label(QStringLiteral("ABC"), 100, 100));
         },
         {3, 2, {{1, 1}}}},
        {"a page turned: across, not down",
         [](TestDocument& d) {
             d.pref.anchopapel = 297;
             d.pref.altopapel = 210;
             d.Add(Label(QStringLiteral("ABC"), 250, 100));
             d.Add(Label(QStringLiteral("ABC"), 100, 250));
         },
         {2, 1, {{1, 1}}}},
        {"the third clone of a zone that runs past the edge",
         [](TestDocument& d) {
             d.pref.clonesh = 2;
             d.pref.x2h = 300; // clones 100 mm apart
             d.Add(Field(CampoNumero, 1, 20, 20));
             d.tabla = Rows(3);
         },
         {3, 1, {{1, 1}}}},
        {"the second clone down",
         [](TestDocument& d) {
             d.pref.clonesv = 1;
             d.pref.y2v = 400; // clones 200 mm apart
             d.Add(Field(CampoNumero, 1, 20, 150));
             d.tabla = Rows(2);
         },
         {2, 1, {{1, 1}}}},
        {"the second area of a block wider than the paper",
         [](TestDocument& d) {
             d.pref.Dh = 1;
             d.pref.H = 300; // areas 150 mm apart
             d.Add(Field(CampoNumero, 1, 70, 20));
             d.tabla = Rows(2);
         },
         {2, 1, {{1, 1}}}},
        {"an empty label prints nothing, wherever it is",
         [](TestDocument& d) {
             d.Add(Label(QString(), 300, 20));
             d.Add(Label(QStringLiteral("ABC"), 20, 20));
         },
         {1, 0, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDocument doc;
        doc.pref = Sheet();
        doc.tabla = Rows(1); // one sheet
        c.lay(doc);
        EXPECT_EQ(Check(doc), c.expected);
    }
}

// Three clones a sheet, the third beyond the paper, 11 rows: 4 sheets, the last one
// with rows for two clones only. A label before the number prints on every clone of
// every sheet; the number and the label after it only where the clone has a row.
TEST(PaperBounds, ThePagesSaidAreThoseOnWhichTheFieldsBeyondPrint)
{
    TestDocument doc;
    doc.pref = Sheet(0, 0, 2);
    doc.pref.x2h = 300; // the third clone at 200 mm and more
    doc.Add(Label(QStringLiteral("ANTES"), 20, 10));
    doc.Add(Field(CampoNumero, 1, 20, 20));
    doc.Add(Label(QStringLiteral("DESPUES"), 20, 30));
    doc.tabla = Rows(11);
    const struct {
        const char* what;
        bool ascendente, paginanormal;
        Long first, last;
        BeyondPaper expected;
    } cases[] = {
        {"every sheet", true, true, 1, 4, {9, 3, {{1, 4}}}},
        {"the last sheet: the third clone has no row", true, true, 4, 4, {7, 1, {{4, 4}}}},
        {"a test page", true, true, 2, 2, {9, 3, {{2, 2}}}},
        {"a range", true, true, 2, 3, {9, 3, {{2, 3}}}},
        {"inverse page order: the first sheet is the short one", true, false, 1, 1, {7, 1, {{1, 1}}}},
        {"inverse page order, every sheet", true, false, 1, 4, {9, 3, {{1, 4}}}},
        {"descending: the first clone goes short", false, true, 4, 4, {7, 3, {{4, 4}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc.pref.ascendente = c.ascendente;
        doc.pref.paginanormal = c.paginanormal;
        EXPECT_EQ(Check(doc, c.first, c.last), c.expected);
    }
}

// A key wider (or narrower) on some sheets than on the others, one row a sheet: the
// pages said are those on which it falls beyond, whichever way its alignment, its
// turn or its blanks move its cell as its text widens.
TEST(PaperBounds, EachPageIsMeasuredWithTheTextItPrints)
{
    const double box = 40 * 25.4 / 96; // the fixture's box width
    const double wide = Between("III", "WWWWWWWW");
    const struct {
        const char* what;
        const char* common;
        const char* other;
        std::vector<Long> odd; // sheets whose key is the other one
        std::function<void(Campo&)> lay;
        std::vector<PageRun> pages;
    } cases[] = {
        {"left-aligned, a middle sheet: past the right edge", "III", "WWWWWWWW", {3},
         [&](Campo& c) { c.x = 210 - wide; }, {{3, 3}}},
        {"left-aligned, two sheets apart", "III", "WWWWWWWW", {2, 4}, [&](Campo& c) { c.x = 210 - wide; },
         {{2, 2}, {4, 4}}},
        {"left-aligned, the last two sheets", "III", "WWWWWWWW", {4, 5}, [&](Campo& c) { c.x = 210 - wide; },
         {{4, 5}}},
        {"right-aligned: past the left edge", "III", "WWWWWWWW", {3},
         [&](Campo& c) {
             c.alineacion = 2;
             c.x = wide - box;
         },
         {{3, 3}}},
        {"centred: past the left edge", "III", "WWWWWWWW", {3},
         [&](Campo& c) {
             c.alineacion = 6;
             c.x = (wide - box) / 2;
         },
         {{3, 3}}},
        {"turned a quarter: above the top", "III", "WWWWWWWW", {3},
         [&](Campo& c) {
             c.angulo = 90;
             c.y = wide;
         },
         {{3, 3}}},
        {"right-aligned with blanks, spread over its box: the narrow one past the right edge", "W W W W", "I I",
         {3},
         [&](Campo& c) {
             c.alineacion = 2;
             c.x = 210 - 2 * box + Between("W W W W", "I I");
         },
         {{3, 3}}},
        {"the wide key on no sheet", "III", "WWWWWWWW", {}, [&](Campo& c) { c.x = 210 - wide; }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDocument doc;
        doc.pref = Sheet();
        Keys(doc, 5, QString::fromLatin1(c.common), QString::fromLatin1(c.other), c.odd, 100);
        c.lay(doc.campos[2]);
        EXPECT_EQ(Check(doc), (BeyondPaper{2, c.pages.empty() ? 0 : 1, c.pages}));
    }
}

// Two numbers a clone, each with a key below it: the keys are of one kind, with one
// prefix and one font, but each prints the row of its own number. A key wide on
// one row is beyond on that row's sheet alone, and only that key is.
TEST(PaperBounds, KeysOfOneKindAreMeasuredOnTheRowsOfTheirOwnNumbers)
{
    const double x = 210 - Between("III", "WWWWWWWW");
    const struct {
        const char* what;
        std::vector<Long> wide; // rows whose key is wide: sheet u prints rows 2u - 1 and 2u
        BeyondPaper expected;
    } cases[] = {
        {"the first number's row of sheet 2", {3}, {4, 1, {{2, 2}}}},
        {"the second number's row of sheet 2", {4}, {4, 1, {{2, 2}}}},
        {"the first's of sheet 1, the second's of sheet 3", {1, 6}, {4, 2, {{1, 1}, {3, 3}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDocument doc;
        doc.pref = Sheet();
        doc.Add(Field(CampoNumero, 1, 20, 20));
        doc.Add(Field(CampoClave, 1, x, 100));
        doc.Add(Field(CampoNumero, 2, 20, 40));
        doc.Add(Field(CampoClave, 2, x, 120));
        doc.tabla = Rows(6);
        for (Long r = 1; r <= 6; ++r)
            doc.tabla.fila[size_t(r)].clave = std::find(c.wide.begin(), c.wide.end(), r) == c.wide.end()
                ? QStringLiteral("III")
                : QStringLiteral("WWWWWWWW");
        EXPECT_EQ(Check(doc), c.expected);
    }
}

// Pictures as a sheet paints them: every picture of the list in every area, at its
// millimetres from the area's corner (3 mm across and 6 down on this sheet) and at
// its own size. One that cannot be read paints nothing and is not counted.
TEST(PaperBounds, APictureWhollyOrPartlyBeyondThePaperIsFound)
{
    const QString square = Square();
    const QString missing = QFileInfo(square).dir().filePath(QStringLiteral("falta.png"));
    const struct {
        const char* what;
        Integer Dh;
        std::vector<Imagen> pictures;
        PicturesBeyond expected;
    } cases[] = {
        {"on the paper", 0, {{square, 20, 20}}, {1, 0}},
        {"0.3 mm inside the bottom edge", 0, {{square, 20, 297 - 6 - 25.4 - 0.3}}, {1, 0}},
        {"0.3 mm past the bottom edge", 0, {{square, 20, 297 - 6 - 25.4 + 0.3}}, {1, 1}},
        {"0.3 mm above the paper", 0, {{square, 20, -6.3}}, {1, 1}},
        {"the second area's copy past the right edge", 1, {{square, 90, 20}}, {2, 1}},
        {"a file that cannot be read, wherever it is", 0, {{square, 20, 20}, {missing, 250, 20}}, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Imagen> list(1);
        list.insert(list.end(), c.pictures.begin(), c.pictures.end());
        EXPECT_EQ(PicturesBeyondPaper(Sheet(c.Dh), list), c.expected);
    }
}

// The question names the fields, the pictures and the pages in Spanish, one or
// many; Aceptar goes on, Cancelar does not, and a sheet wholly on its paper asks
// nothing.
TEST(PaperBounds, TheQuestionSaysHowManyFieldsOnWhichPages)
{
    using testsupport::Services;
    const struct {
        const char* what;
        std::function<void(TestDocument&)> lay;
        int answer; // 0: nothing asked
        const char* said;
    } cases[] = {
        {"the one field, one page",
         [](TestDocument& d) {
             d.Add(Label(QStringLiteral("ABC"), 300, 20));
             d.tabla = Rows(1);
         },
         platform::vbOK, "En la página 1, el campo de la hoja queda"},
        {"every field, two pages",
         [](TestDocument& d) {
             d.Add(Field(CampoNumero, 1, 300, 20));
             d.Add(Field(CampoClave, 1, 20, 300));
             d.tabla = Rows(2);
         },
         platform::vbCancel, "En las páginas 1 a 2, los 2 campos de la hoja quedan"},
        {"on the paper",
         [](TestDocument& d) {
             d.Add(Label(QStringLiteral("ABC"), 20, 20));
             d.tabla = Rows(1);
         },
         0, nullptr},
        {"one picture of two, every page",
         [](TestDocument& d) {
             d.Add(Label(QStringLiteral("ABC"), 20, 20));
             d.tabla = Rows(2);
             d.imagenes = {{}, {Square(), 20, 20}, {Square(), 250, 20}};
         },
         platform::vbOK, "En las páginas 1 a 2, 1 de las 2 imágenes de la hoja queda"},
        {"the field and the picture",
         [](TestDocument& d) {
             d.Add(Label(QStringLiteral("ABC"), 300, 20));
             d.tabla = Rows(1);
             d.imagenes = {{}, {Square(), 250, 20}};
         },
         platform::vbOK, "En la página 1, el campo y la imagen de la hoja quedan"},
        {"a key wide on pages apart",
         [](TestDocument& d) {
             Keys(d, 7, QStringLiteral("III"), QStringLiteral("WWWWWWWW"), {2, 4, 6, 7},
                  210 - Between("III", "WWWWWWWW"));
         },
         platform::vbOK, "En las páginas 2, 4 y 6 a 7, 1 de los 2 campos de la hoja queda"},
        {"a key wide on more pages apart than are named",
         [](TestDocument& d) {
             Keys(d, 15, QStringLiteral("III"), QStringLiteral("WWWWWWWW"), {1, 3, 5, 7, 9, 11, 13, 15},
                  210 - Between("III", "WWWWWWWW"));
         },
         platform::vbOK, "En las páginas 1, 3, 5, 7, 9, 11 y 2 páginas más, 1 de los 2 campos de la hoja queda"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDocument doc;
        doc.pref = Sheet();
        c.lay(doc);
        Services().messages->shown.clear();
        if (c.answer)
            Services().messages->expect(c.answer);
        const OrdenNumeracion orden = NumeracionDe(doc.pref, doc.campos, doc.tabla);
        PrintViewScope scope(doc);
        ASSERT_TRUE(scope.LayOut());
        EXPECT_EQ(NothingBeyondPaperOrAccepted(scope, doc, orden, 1, orden.paginas, QStringLiteral("¿Seguir?")),
                  c.answer != platform::vbCancel);
        ASSERT_EQ(Services().messages->shown.size(), c.answer ? 1u : 0u);
        if (c.said) {
            EXPECT_EQ(Services().messages->shown[0].text,
                      QString::fromUtf8(c.said)
                          + QStringLiteral(" fuera del papel de 210 × 297 mm, del todo o en parte: lo que quede fuera "
                                           "del papel no se imprimirá.\n\n¿Seguir?"));
        }
    }
}
