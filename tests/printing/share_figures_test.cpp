/*
 * Checks the share figures worked out from three text boxes, and the box-reading helpers behind
 * them. RecalculaCifras fills costefrac, partfrac and PARTTOTAL from the boxes and the series
 * count, and ParticipacionesSerie gives the shares per series. ErrorOf turns a raised failure into
 * its numeric code so the tests can compare it. Rejected inputs must leave all three figures as
 * they were.
 */
#include "printing/share_figures.h"

#include "support/error_of.h"

#include <gtest/gtest.h>

using testsupport::ErrorOf;

TEST(ShareFigures, FiguresFromTheBoxes)
{
    struct Case {
        Long series;
        const char* costeserie;
        const char* fracserie;
        const char* costepart;
        double costefrac, partfrac, porSerie;
        Long total;
    };
    // Traced through the first row: 20000 over 10 fractions gives costefrac 2000, 2000 over a
    // share cost of 500 gives partfrac 4, 4 shares times 10 fractions gives 40 per series, and
    // that times the series count gives the total, so 6 series give 240.
    const Case cases[] = {
        {1, "20000", "10", "500", 2000, 4, 40, 40},      // the design values
        {1, "20000", "10", "600", 2000, 3, 30, 30},      // 3.33 shares truncated
        {1, "20000", "10", "1100", 2000, 1, 10, 10},     // 1.82 shares truncated, not rounded
        {1, "20000", "10", "3000", 2000, 0, 0, 0},       // a share dearer than a fraction
        {1, "20000", "10", "0", 2000, 0, 0, 0},          // no share cost
        {3, "20000", "10", "-5", 2000, 0, 0, 0},         // a negative cost gives no share
        {25, "1", "1", "1", 1, 1, 1, 25},                // a plain run of numbers
        {6, "20000", "10", "500", 2000, 4, 40, 240},
        {2000000, "20000", "10", "500", 2000, 4, 40, 80000000},
    };
    for (const Case& c : cases) {
        CifrasParticipacion f;
        f.series = c.series;
        const CajasParticipacion cajas{QString::fromLatin1(c.costeserie), QString::fromLatin1(c.fracserie),
                                       QString::fromLatin1(c.costepart)};
        RecalculaCifras(f, cajas);
        SCOPED_TRACE(c.costepart);
        EXPECT_EQ(f.costefrac, c.costefrac);
        EXPECT_EQ(f.partfrac, c.partfrac);
        EXPECT_EQ(f.PARTTOTAL, c.total);
        EXPECT_EQ(ParticipacionesSerie(f, cajas), c.porSerie);
    }
}

TEST(ShareFigures, NoFractionsKeepTheCostPerFraction)
{
    CifrasParticipacion f{1, 2000, 4, 40};
    // A fraction count of 0 leaves costefrac and partfrac at their earlier 2000 and 4, yet still
    // sets PARTTOTAL to 0.
    RecalculaCifras(f, {QStringLiteral("50000"), QStringLiteral("0"), QStringLiteral("500")});
    EXPECT_EQ(f.costefrac, 2000);
    EXPECT_EQ(f.partfrac, 4);
    EXPECT_EQ(f.PARTTOTAL, 0);
}

TEST(ShareFigures, FailuresLeaveEveryFigure)
{
    const CifrasParticipacion before{1, 2000, 4, 40};
    struct Case {
        Long series;
        const char *costeserie, *fracserie, *costepart;
        int error;
    };
    // The last case would give a total of 60000000 times 40, that is 2400000000, and expects code
    // 6, the same code the box reading 3000000000 raises below; the other cases are boxes that do
    // not read as numbers, code 13.
    const Case cases[] = {
        {1, "abc", "10", "500", 13},
        {1, "20000", "", "500", 13},
        {1, "20000", "10", "12abc", 13},
        {60000000, "20000", "10", "500", 6},
    };
    for (const Case& c : cases) {
        CifrasParticipacion f = before;
        f.series = c.series;
        const int error = ErrorOf([&] {
            RecalculaCifras(f, {QString::fromLatin1(c.costeserie), QString::fromLatin1(c.fracserie),
                                QString::fromLatin1(c.costepart)});
        });
        EXPECT_EQ(error, c.error) << c.costeserie << " " << c.fracserie << " " << c.costepart;
        EXPECT_EQ(f.costefrac, before.costefrac);
        EXPECT_EQ(f.partfrac, before.partfrac);
        EXPECT_EQ(f.PARTTOTAL, before.PARTTOTAL);
    }
}

TEST(ShareFigures, BoxReadings)
{
    EXPECT_EQ(NumeroInicial(QStringLiteral("12abc")), 12);
    EXPECT_EQ(NumeroInicial(QStringLiteral("abc")), 0);
    EXPECT_EQ(NumeroInicial(QString()), 0);
    // 2.5 goes to 2 and 3.5 to 4: halves round to the even neighbour.
    EXPECT_EQ(NumeroEntero(QStringLiteral("2.5")), 2);
    EXPECT_EQ(NumeroEntero(QStringLiteral("3.5")), 4);
    EXPECT_EQ(ErrorOf([] { Numero(QString()); }), 13);
    EXPECT_EQ(ErrorOf([] { NumeroEntero(QStringLiteral("3000000000")); }), 6);
    // Both ends count, so 20 minus 10 plus 1 gives 11.
    EXPECT_EQ(SeriesEntre(10, 20), 11);
    EXPECT_EQ(ErrorOf([] { SeriesEntre(-2000000000, 2000000000); }), 6);
}
