/*
 * Checks GeneraFilas, which fills a Tabla with one row per share, takes each row's key from a
 * RandomSource and reports to a ProgresoGeneracion. The progress object is asked through Cede
 * whether to stop, and when duplicate control is on it is told through Repetida of each key
 * rejected as a repeat. Scripted draws pin down exact keys and rejections, and seeded draws check
 * order and uniqueness over many rows. fila holds one entry more than filas, since rows are
 * indexed from 1.
 */
#include "printing/table_generation.h"

#include "scripted_random.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Every yield is recorded and checks that the last stored row carries the counter's number; it
// returns true, asking to stop, once the counter reaches cancelAt, so the default -1 never
// cancels.
struct RecordedProgress : ProgresoGeneracion {
    bool Cede(Long contador, const FilaTabla* ultima) override
    {
        yields.push_back(contador);
        if (ultima) {
            EXPECT_EQ(ultima->numero, contador);
        }
        return cancelAt >= 0 && contador >= cancelAt;
    }
    void Repetida(Long rechazadas, Long fila) override { repeats.emplace_back(rechazadas, fila); }

    Long cancelAt = -1;
    std::vector<Long> yields;
    std::vector<std::pair<Long, Long>> repeats;
};

// Old rows are numbered 1 to rows, with keys OLD00001 onward and series and fraction 99, so a test
// can tell whether generation replaced or kept them; entry 0 is a default row.
Tabla PreviousTable(Long rows)
{
    Tabla t;
    t.fila.assign(static_cast<size_t>(rows) + 1, FilaTabla{});
    for (Long r = 1; r <= rows; ++r)
        t.fila[static_cast<size_t>(r)] = FilaTabla{r, QStringLiteral("OLD%1").arg(r, 5, 10, QLatin1Char('0')), 99, 99};
    t.filas = rows;
    return t;
}

} // namespace

TEST(TableGeneration, RowsRunSeriesThenFractionThenShare)
{
    // First series 7, 1 series, 10 fractions, 4 shares each.
    const ParametrosGeneracion p{7, 1, 10, 4, 40, 123, false};
    SeededRandom rnd(1);
    Tabla tbl = PreviousTable(60);
    RecordedProgress progress;
    ASSERT_EQ(GeneraFilas(p, rnd, tbl, progress, std::chrono::milliseconds(0)), FinGeneracion::Completa);
    ASSERT_EQ(tbl.filas, 40);
    // The 60 old rows are dropped, not kept past the 40 new ones.
    ASSERT_EQ(tbl.fila.size(), 41u);
    for (Long r = 1; r <= 40; ++r) {
        const FilaTabla& f = tbl.fila[static_cast<size_t>(r)];
        EXPECT_EQ(f.numero, r);
        EXPECT_EQ(f.serie, 7);
        // Shares fill one fraction before the next begins: row 5 gives (5-1)/4+1, fraction 2.
        EXPECT_EQ(f.fraccion, (r - 1) / 4 + 1) << r;
        EXPECT_EQ(f.clave.size(), 8);
    }
    // With no pause between yields the window runs before every share.
    EXPECT_EQ(progress.yields.size(), 40u);
}

TEST(TableGeneration, SeveralSeriesStartAtTheFirstSeries)
{
    const ParametrosGeneracion p{-1, 3, 2, 1, 6, 0, false};
    SeededRandom rnd(2);
    Tabla tbl;
    RecordedProgress progress;
    GeneraFilas(p, rnd, tbl, progress, std::chrono::milliseconds(0));
    std::vector<std::pair<Long, Long>> got;
    for (Long r = 1; r <= tbl.filas; ++r)
        got.emplace_back(tbl.fila[static_cast<size_t>(r)].serie, tbl.fila[static_cast<size_t>(r)].fraccion);
    // Three series from -1 give -1, 0 and 1, each run through its 2 fractions.
    const std::vector<std::pair<Long, Long>> want{{-1, 1}, {-1, 2}, {0, 1}, {0, 2}, {1, 1}, {1, 2}};
    EXPECT_EQ(got, want);
}

TEST(TableGeneration, RepeatedKeyIsRejectedAndDrawnAgain)
{
    const ParametrosGeneracion p{1, 1, 1, 3, 3, 123, true};
    ScriptedRandom rnd;
    // Draws are taken strictly in order, so a repeat must replay the exact draws of the key it
    // copies; pending() of 0 below shows that no draw was left over.
    rnd.add({0.5f, 0.25f, 0.75f, 0.125f, 0.625f});                 // GAY00002
    rnd.add({0.5f, 0.25f, 0.75f, 0.125f, 0.625f});                 // GAY00002 again: rejected
    rnd.add({0.5f, 0.25f, 0.6875f, 0.5f, 0.875f, 0.875f, 0.125f, 0.125f}); // YAA00002
    rnd.add({0.5f, 0.25f, 0.6875f, 0.5f, 0.875f, 0.875f, 0.125f, 0.125f}); // YAA00002 again: rejected
    rnd.add({0.0f, 0.5f, 0.5f, 0.5f, 0.5f});                       // AAA00000
    Tabla tbl;
    RecordedProgress progress;
    ASSERT_EQ(GeneraFilas(p, rnd, tbl, progress, std::chrono::milliseconds(0)), FinGeneracion::Completa);
    EXPECT_EQ(rnd.pending(), 0u);
    ASSERT_EQ(tbl.filas, 3);
    EXPECT_EQ(tbl.fila[1].clave, QStringLiteral("GAY00002"));
    EXPECT_EQ(tbl.fila[2].clave, QStringLiteral("YAA00002"));
    EXPECT_EQ(tbl.fila[3].clave, QStringLiteral("AAA00000"));
    // The running count of rejections, each with the row it was drawn for.
    const std::vector<std::pair<Long, Long>> repeats{{1, 2}, {2, 3}};
    EXPECT_EQ(progress.repeats, repeats);
}

TEST(TableGeneration, RepeatedKeysAreKeptWithoutDuplicateControl)
{
    const ParametrosGeneracion p{1, 1, 1, 2, 2, 123, false};
    ScriptedRandom rnd;
    rnd.add({0.5f, 0.25f, 0.75f, 0.125f, 0.625f});
    rnd.add({0.5f, 0.25f, 0.75f, 0.125f, 0.625f});
    Tabla tbl;
    RecordedProgress progress;
    GeneraFilas(p, rnd, tbl, progress, std::chrono::milliseconds(0));
    ASSERT_EQ(tbl.filas, 2);
    // With the last parameter false the copy is stored and Repetida is never called.
    EXPECT_EQ(tbl.fila[1].clave, tbl.fila[2].clave);
    EXPECT_TRUE(progress.repeats.empty());
}

TEST(TableGeneration, NoTwoKeysEqualBeyondTheOldSixteenBitLimit)
{
    // A small key space (key base 0 and few seeds) forces many rejections.
    const Long total = 40000;
    const ParametrosGeneracion p{1, 1, 1, total, total, 0, true};
    SeededRandom rnd(3);
    Tabla tbl;
    RecordedProgress progress;
    ASSERT_EQ(GeneraFilas(p, rnd, tbl, progress, std::chrono::milliseconds(1000)), FinGeneracion::Completa);
    ASSERT_EQ(tbl.filas, total);
    std::set<QString> keys;
    for (Long r = 1; r <= total; ++r)
        keys.insert(tbl.fila[static_cast<size_t>(r)].clave);
    // The set holds each distinct key once, so its size equals the row count only if no two keys
    // match.
    EXPECT_EQ(keys.size(), static_cast<size_t>(total));
}

TEST(TableGeneration, CancelKeepsTheRowsStored)
{
    const ParametrosGeneracion p{1, 1, 10, 4, 40, 123, true};
    SeededRandom rnd(4);
    Tabla tbl = PreviousTable(60);
    RecordedProgress progress;
    // Cede returns true at counter 12, after row 12 is stored; the table ends there with 13
    // entries, and the 60 old rows are gone.
    progress.cancelAt = 12;
    ASSERT_EQ(GeneraFilas(p, rnd, tbl, progress, std::chrono::milliseconds(0)), FinGeneracion::Cancelada);
    EXPECT_EQ(tbl.filas, 12);
    EXPECT_EQ(tbl.fila.size(), 13u);
    EXPECT_EQ(tbl.fila[12].numero, 12);
}

TEST(TableGeneration, CancelBeforeTheFirstRowKeepsThePreviousTable)
{
    const ParametrosGeneracion p{1, 1, 10, 4, 40, 123, false};
    SeededRandom rnd(5);
    Tabla tbl = PreviousTable(5);
    const Tabla before = tbl;
    RecordedProgress progress;
    // With cancelAt 0 the first yield already cancels, and the table must match the old one in
    // full, so no row may be written before that yield; this call also leaves the pause at its
    // default.
    progress.cancelAt = 0;
    EXPECT_EQ(GeneraFilas(p, rnd, tbl, progress), FinGeneracion::Cancelada);
    EXPECT_EQ(tbl, before);
}
