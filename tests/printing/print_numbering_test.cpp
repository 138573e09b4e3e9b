/*
 * Checks the numbering arithmetic: how many rows fit a sheet, how many sheets a table needs, which
 * row each number of each clone of each area prints on a page under the ascending, page-order and
 * area-order flags, and the order of the cell walks. PageGrid draws one page through DibujaPagina
 * onto a recording context and lays its texts out as a grid, so the orders are checked as printed.
 * Counts are Long and must raise overflow or division by zero rather than give a wrong number.
 */
#include "print_test_document.h"

#include "printing/print_numbering.h"
#include "printing/print_page.h"
#include "support/error_of.h"

#include <gtest/gtest.h>

using namespace printtest;

namespace {

// Page `page` of the document drawn at 254 per inch, as its texts lie on the sheet.
QString PageGrid(const TestDocument& doc, Long page)
{
    // A4 at 254 dots an inch is 10 dots a millimetre, and the target is given the same resolution
    // so that positions match the context.
    platform::ImageDeviceContext sheet(QSize(2100, 2970), 254, 254);
    testsupport::RecordingDeviceContext dc(sheet);
    CloneTarget target{dc, NumeracionDe(doc.pref, doc.campos, doc.tabla)};
    target.resolucionX = target.resolucionY = 254;
    PrintPictureCache pictures(nullptr);
    DibujaPagina({{doc.pref, doc.campos, doc.fondos, doc.tabla}, target, doc.imagenes, pictures}, page);
    return Grid(TextsOf(dc.calls));
}

} // namespace

TEST(PrintPageCount, RowsPerSheetAndSheetsFollowTheLargestFieldNumber)
{
    struct Case {
        std::vector<Integer> numeros; // numcampo of the fields
        Integer dh, dv, ch, cv;
        Long filas;
        Long porPagina, paginas;
    } cases[] = {
        {{1, 2, 2}, 1, 0, 2, 1, 100, 24, 5},
        {{1, 2, 2}, 1, 0, 2, 1, 96, 24, 4},
        {{1, 2, 2}, 1, 0, 2, 1, 0, 24, 0},
        {{0, 0}, 0, 0, 0, 0, 3, 1, 3},           // labels only: one number per clone
        {{1, 5}, 0, 0, 0, 0, 11, 5, 3},          // field numbers need not be contiguous
        {{200}, 0, 0, 199, 0, 80001, 40000, 3},  // more than 16 bits per page counts right
    };
    for (const Case& c : cases) {
        std::vector<Campo> campos(1);
        for (Integer n : c.numeros)
            campos.push_back(Field(n ? CampoNumero : CampoEtiqueta, n, 0, 0));
        const Preferencias p = Sheet(c.dh, c.dv, c.ch, c.cv);
        // Per sheet is numbers per clone × clones × areas: for {1, 2, 2} on Sheet(1, 0, 2, 1) that
        // is 2 × (3 × 2) × 2 = 24, so 100 rows need ceil(100 / 24) = 5 sheets. The last case needs
        // 200 × 200 = 40000, past 32767.
        const Long porPagina = NumerosPorPagina(NumerosPorClon(campos), p);
        EXPECT_EQ(porPagina, c.porPagina);
        EXPECT_EQ(PaginasNecesarias(c.filas, porPagina), c.paginas) << c.filas << " rows";
    }
}

TEST(PrintPageCount, CountsBeyondThirtyTwoBitsOrWithoutAnyPageAreErrors)
{
    // 32767 numbers times 32768 × 32768 areas passes 32 bits; a Dh of -1 leaves zero areas across.
    EXPECT_EQ(testsupport::ErrorOf([] { NumerosPorPagina(32767, Sheet(32767, 32767, 0, 0)); }), rt::ErrOverflow);
    EXPECT_EQ(testsupport::ErrorOf([] { NumerosPorPagina(1, Sheet(-1, 0, 0, 0)); }), rt::ErrDivisionByZero);
    EXPECT_EQ(testsupport::ErrorOf([] { NumerosPorAreaPagina(1, Sheet(0, 0, -2, 0)); }), rt::ErrDivisionByZero);
}

TEST(PrintNumbering, TwoAreasOverThreePages)
{
    // One number per clone, two clones across (N = 2), three pages, two areas.
    auto rows = [](bool asc, bool normal, Long page, Long area) {
        const OrdenNumeracion o{3, 1, 2, asc, normal};
        return std::vector<Long>{FilaDeNumero(o, page, area, 1, 1), FilaDeNumero(o, page, area, 2, 1)};
    };
    // Each area takes pages × N rows in turn, so area 2 starts at 3 × 2 + 1 = 7, and page 3 of
    // area 1 holds rows 5 and 6.
    EXPECT_EQ(rows(true, true, 1, 1), (std::vector<Long>{1, 2}));
    EXPECT_EQ(rows(true, true, 1, 2), (std::vector<Long>{7, 8}));
    EXPECT_EQ(rows(true, true, 3, 1), (std::vector<Long>{5, 6}));
    EXPECT_EQ(rows(true, true, 3, 2), (std::vector<Long>{11, 12}));
    // Inverse page order gives page 1 the rows that page 3 holds in normal order.
    EXPECT_EQ(rows(true, false, 1, 1), (std::vector<Long>{5, 6}));
    EXPECT_EQ(rows(true, false, 1, 2), (std::vector<Long>{11, 12}));
    // Descending reverses the clones within a page, not the order of the pages.
    EXPECT_EQ(rows(false, true, 1, 1), (std::vector<Long>{2, 1}));
    EXPECT_EQ(rows(false, true, 1, 2), (std::vector<Long>{8, 7}));
}

TEST(PrintNumbering, RowsBeyondThirtyTwoBitsAreAnOverflow)
{
    // Page 100000 at 100000 rows a page reaches row 10^10, past 32 bits.
    const OrdenNumeracion o{100000, 1, 100000, true, true};
    EXPECT_EQ(testsupport::ErrorOf([&] { FilaDeNumero(o, 100000, 1, 1, 1); }), rt::ErrOverflow);
}

TEST(PrintNumbering, EveryOrderOfSequencePagesAndAreasOnTheSheet)
{
    // Four areas (two across, two down) of two clones across, one number per clone:
    // 8 rows a sheet, 16 rows, 2 sheets. The grid lists page 1 as it lies on the
    // sheet: the top row of areas, then the bottom row, each area's clones left to right.
    struct Case {
        bool ascendente, paginanormal, ordenareas;
        const char* page1;
    } cases[] = {
        {true, true, true, "1 2 9 10 / 5 6 13 14"},   {true, true, false, "1 2 5 6 / 9 10 13 14"},
        {true, false, true, "3 4 11 12 / 7 8 15 16"}, {true, false, false, "3 4 7 8 / 11 12 15 16"},
        {false, true, true, "2 1 10 9 / 6 5 14 13"},  {false, true, false, "2 1 6 5 / 10 9 14 13"},
        {false, false, true, "4 3 12 11 / 8 7 16 15"}, {false, false, false, "4 3 8 7 / 12 11 16 15"},
    };
    // With area order set, the areas are walked down each column: top-left, bottom-left, then
    // top-right. Each area holds 4 rows over its two sheets, hence 1 2 above 5 6 in the left
    // column.
    for (const Case& c : cases) {
        TestDocument doc;
        doc.pref = Sheet(1, 1, 1, 0);
        doc.pref.ascendente = c.ascendente;
        doc.pref.paginanormal = c.paginanormal;
        doc.pref.ordenareas = c.ordenareas;
        doc.Add(Field(CampoNumero, 1, 10, 10));
        doc.tabla = Rows(16);
        EXPECT_EQ(PageGrid(doc, 1), QString::fromLatin1(c.page1))
            << c.ascendente << c.paginanormal << c.ordenareas;
    }
}

TEST(PrintNumbering, ClonesAreNumberedDownEachColumnOrAlongEachRow)
{
    for (const bool porColumnas : {true, false}) {
        TestDocument doc;
        doc.pref = Sheet(0, 0, 1, 1);
        doc.pref.ordenclones = porColumnas;
        doc.Add(Field(CampoNumero, 1, 10, 10));
        doc.tabla = Rows(4);
        // Numbered down columns, the second clone is the one below the first.
        EXPECT_EQ(PageGrid(doc, 1), porColumnas ? QStringLiteral("1 3 / 2 4") : QStringLiteral("1 2 / 3 4"));
    }
}

TEST(PrintNumbering, WalksCoverEveryCellOnceInTheirOrder)
{
    // The second index varies fastest when the flag is true and the first when it is false; zero
    // rows give an empty walk.
    EXPECT_EQ(Recorrido(2, 2, true), (std::vector<Celda>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    EXPECT_EQ(Recorrido(2, 2, false), (std::vector<Celda>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    EXPECT_TRUE(Recorrido(0, 3, true).empty());
}
