// What of a sheet falls beyond its paper, found before a job: the fields placed as
// the job places them, on the pages the job prints them.

#include "print_test_document.h"

#include "platform/painter_device_context.h"
#include "printing/print_page.h"
#include "printing/print_paper_bounds.h"
#include "support/scripted_services.h"

#include <gtest/gtest.h>

using namespace printtest;

void PrintTo(const BeyondPaper& f, std::ostream* os)
{
    *os << "{" << f.fields << " fields, " << f.beyond << " beyond, pages " << f.firstPage << ".." << f.lastPage << "}";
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
         {2, 0, 0, 0}},
        {"0.3 mm past the right edge",
         [&](TestDocument& d) { d.Add(Label(QStringLiteral("ABC"), 210 - abc.width() + 0.3, 100)); }, {1, 1, 1, 1}},
        {"0.3 mm past the bottom edge",
         [&](TestDocument& d) { d.Add(Label(QStringLiteral("ABC"), 100, 297 - abc.height() + 0.3)); }, {1, 1, 1, 1}},
        {"0.3 mm left of the paper", [](TestDocument& d) { d.Add(Label(QStringLiteral("ABC"), -0.3, 100)); },
         {1, 1, 1, 1}},
        {"0.3 mm above the paper", [](TestDocument& d) { d.Add(Label(QStringLiteral("ABC"), 100, -0.3)); },
         {1, 1, 1, 1}},
        {"dragged off the page", [](TestDocument& d) { d.Add(Label(QStringLiteral("ABC"), 250, 320)); },
         {1, 1, 1, 1}},
        {"turned a quarter near the top: it rises beyond",
         [](TestDocument& d) {
             Campo c = Label(QStringLiteral("ABCDEFGH"), 20, 3);
             c.angulo = 90;
             d.Add(c);
         },
         {1, 1, 1, 1}},
        {"turned a quarter lower down",
         [](TestDocument& d) {
             Campo c = Label(QStringLiteral("ABCDEFGH"), 20, 40);
             c.angulo = 90;
             d.Add(c);
         },
         {1, 0, 0, 0}},
        {"right-aligned in a box that reaches past the edge",
         [](TestDocument& d) {
             Campo c = Label(QStringLiteral("A"), 190, 100);
             c.alineacion = 2;
             c.anchotexto = 96; // 25.4 mm
             d.Add(c);
         },
         {1, 1, 1, 1}},
        {"a page made smaller (A5) under the layout",
         [](TestDocument& d) {
             d.pref.anchopapel = 148;
             d.pref.altopapel = 210;
             d.Add(Label(QStringLiteral("ABC"), 140, 100));
             d.Add(Label(QStringLiteral("ABC"), 100, 207));
             d.Add(Label(QStringLiteral("ABC"), 100, 100));
         },
         {3, 2, 1, 1}},
        {"a page turned: across, not down",
         [](TestDocument& d) {
             d.pref.anchopapel = 297;
             d.pref.altopapel = 210;
             d.Add(Label(QStringLiteral("ABC"), 250, 100));
             d.Add(Label(QStringLiteral("ABC"), 100, 250));
         },
         {2, 1, 1, 1}},
        {"the third clone of a zone that runs past the edge",
         [](TestDocument& d) {
             d.pref.clonesh = 2;
             d.pref.x2h = 300; // clones 100 mm apart
             d.Add(Field(CampoNumero, 1, 20, 20));
             d.tabla = Rows(3);
         },
         {3, 1, 1, 1}},
        {"the second clone down",
         [](TestDocument& d) {
             d.pref.clonesv = 1;
             d.pref.y2v = 400; // clones 200 mm apart
             d.Add(Field(CampoNumero, 1, 20, 150));
             d.tabla = Rows(2);
         },
         {2, 1, 1, 1}},
        {"the second area of a block wider than the paper",
         [](TestDocument& d) {
             d.pref.Dh = 1;
             d.pref.H = 300; // areas 150 mm apart
             d.Add(Field(CampoNumero, 1, 70, 20));
             d.tabla = Rows(2);
         },
         {2, 1, 1, 1}},
        {"an empty label prints nothing, wherever it is",
         [](TestDocument& d) {
             d.Add(Label(QString(), 300, 20));
             d.Add(Label(QStringLiteral("ABC"), 20, 20));
         },
         {1, 0, 0, 0}},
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
        {"every sheet", true, true, 1, 4, {9, 3, 1, 4}},
        {"the last sheet: the third clone has no row", true, true, 4, 4, {7, 1, 4, 4}},
        {"a test page", true, true, 2, 2, {9, 3, 2, 2}},
        {"a range", true, true, 2, 3, {9, 3, 2, 3}},
        {"inverse page order: the first sheet is the short one", true, false, 1, 1, {7, 1, 1, 1}},
        {"inverse page order, every sheet", true, false, 1, 4, {9, 3, 1, 4}},
        {"descending: the first clone goes short", false, true, 4, 4, {7, 3, 4, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc.pref.ascendente = c.ascendente;
        doc.pref.paginanormal = c.paginanormal;
        EXPECT_EQ(Check(doc, c.first, c.last), c.expected);
    }
}

// The question names the fields and the pages in Spanish, one or many; Aceptar goes
// on, Cancelar does not, and a sheet wholly on its paper asks nothing.
TEST(PaperBounds, TheQuestionSaysHowManyFieldsOnWhichPages)
{
    using testsupport::Services;
    const struct {
        const char* what;
        std::vector<Campo> fields;
        Long rows;
        int answer; // 0: nothing asked
        const char* said;
    } cases[] = {
        {"the one field, one page", {Label(QStringLiteral("ABC"), 300, 20)}, 1, platform::vbOK,
         "En la página 1, el campo de la hoja queda"},
        {"every field, two pages", {Field(CampoNumero, 1, 300, 20), Field(CampoClave, 1, 20, 300)}, 2,
         platform::vbCancel, "En las páginas 1 a 2, los 2 campos de la hoja quedan"},
        {"on the paper", {Label(QStringLiteral("ABC"), 20, 20)}, 1, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDocument doc;
        doc.pref = Sheet();
        for (const Campo& f : c.fields)
            doc.Add(f);
        doc.tabla = Rows(c.rows);
        Services().messages->shown.clear();
        if (c.answer)
            Services().messages->expect(c.answer);
        const OrdenNumeracion orden = NumeracionDe(doc.pref, doc.campos, doc.tabla);
        EXPECT_EQ(NothingBeyondPaperOrAccepted(doc, orden, 1, orden.paginas, QStringLiteral("¿Seguir?")),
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
