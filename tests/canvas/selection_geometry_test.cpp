// Grip places, the rectangle of a selection and the text a field shows.

#include "canvas/field_text.h"
#include "canvas/selection_geometry.h"

#include <gtest/gtest.h>

TEST(SelectionGeometry, GripsTouchTheCornersAndMiddlesFromOutside)
{
    // Grips before the rectangle end one grip size short of its left or top edge, grips after it
    // start on its right or bottom edge, and middle grips are centred. So x is 10 - 1.4993 =
    // 8.5007 at the left, 40 at the right, and 10 + 15 - 0.74965 = 24.2503 in the middle. Indices
    // 0 to 3 are the top-left, top-right, bottom-left and bottom-right corners; 4 to 7 are the
    // middles of the top, bottom, right and left sides.
    const auto g = GripPlaces(RectMm{10, 20, 30, 5}, kGripMm, kGripMm);
    EXPECT_NEAR(kGripMm, 1.4993, 1e-4);
    const struct {
        int grip;
        double x, y;
    } expected[] = {{0, 8.5007, 18.5007}, {3, 40, 25},       {4, 24.2503, 18.5007}, {7, 8.5007, 21.7503},
                    {1, 40, 18.5007},     {2, 8.5007, 25},   {5, 24.2503, 25},      {6, 40, 21.7503}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.grip);
        EXPECT_NEAR(g[static_cast<size_t>(e.grip)].x, e.x, 1e-4);
        EXPECT_NEAR(g[static_cast<size_t>(e.grip)].y, e.y, 1e-4);
    }
}

TEST(SelectionGeometry, ASelectionCoversItsStoredRectangles)
{
    ListaSeleccion sel(1);
    sel.push_back(Seleccion{1, 10, 10, 5, 5});
    sel.push_back(Seleccion{2, 30, 2, 4, 20});
    // Entries read as left, top, width, height. Their union spans x 10 to 34 and y 2 to 22, which
    // is 24 by 20.
    EXPECT_EQ(SelectionBounds(sel), (RectMm{10, 2, 24, 20}));
    sel.resize(2);
    // With only entry 1 left, the bounds are its own rectangle, so slot 0 never counts.
    EXPECT_EQ(SelectionBounds(sel), (RectMm{10, 10, 5, 5}));
}

TEST(FieldText, EachKindShowsItsMaskedDigitsBetweenItsTexts)
{
    Preferencias p;
    p.aliasnumero = QStringLiteral("000");
    p.aliasserifrac = QStringLiteral("AB");
    p.aliasfrac = QString();
    p.calias = QStringLiteral(" X X");
    // Digits sit right-aligned over the mask and never get cut. The mask shows where no digit
    // covers it: 3 over "AB" gives "A3", and -5 loses its sign. Clave keeps a sign place and then
    // appends calias.
    const struct {
        Integer tipo, numero;
        const char* shown;
    } cases[] = {
        {CampoNumero, 7, "<007>"},   {CampoNumero, 1234, "<1234>"}, {CampoNumero, -5, "<005>"},
        {CampoSerie, 3, "<A3>"},     {CampoSerie, 12, "<12>"},      {CampoFraccion, 42, "<42>"},
        {CampoClave, 9, "< 9 X X>"}, {CampoClave, -9, "<-9 X X>"},  {CampoEtiqueta, 4, "<>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Campo f;
        f.tipo = c.tipo;
        f.numcampo = c.numero;
        f.anterior = QStringLiteral("<");
        f.posterior = QStringLiteral(">");
        EXPECT_EQ(TextoCampo(f, p), QString::fromUtf8(c.shown));
    }
    Campo other;
    other.tipo = 9;
    // Any other tipo gives no text.
    EXPECT_FALSE(TextoCampo(other, p).has_value());
}
