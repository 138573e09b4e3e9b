/*
 * Checks the control key from several sides: exact keys for scripted random draws, the
 * eight-character digit text, the shape of many keys drawn from a seeded source and from the
 * system source, the range of system draws, and which key bases ValidaBaseClave rejects.
 */
#include "printing/control_key.h"

#include "scripted_random.h"
#include "support/error_of.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

using testsupport::ErrorOf;

TEST(ControlKey, ExactKeysFromScriptedDraws)
{
    struct Case {
        double baseal;
        std::initializer_list<float> draws; // A, the seed's fraction, then the letters
        const char* key;
    };
    const Case cases[] = {
        // N = 246 + 50 000 000: digit text 00000246; positions 8 (7.5 to even), 1 and 6.
        {123, {0.5f, 0.25f, 0.75f, 0.125f, 0.625f}, "GAY00002"},
        // Positions beyond the text (9.375) and before it (0) are taken as its last and first.
        {123, {0.5f, 0.25f, 0.9375f, 0.0f, 0.625f}, "GAY00002"},
        // "46" is brought under 25 by fresh draws: 46 - 5 - 8.75 - 8.75 = 23.5, rounded to even 24.
        {123, {0.5f, 0.25f, 0.6875f, 0.5f, 0.875f, 0.875f, 0.125f, 0.125f}, "YAA00002"},
        // Key base 0 and a seed below 100: five zeros.
        {0, {0.0f, 0.5f, 0.5f, 0.5f, 0.5f}, "AAA00000"},
        // A nine-digit seed 249 999 998: the third to seventh digits.
        {99999999, {0.5f, 0.25f, 0.125f, 0.125f, 0.125f}, "JJJ99999"},
    };
    for (const Case& c : cases) {
        ScriptedRandom rnd(c.draws);
        EXPECT_EQ(ClaveTexto(CalculaClave(c.baseal, rnd)), QString::fromLatin1(c.key));
        // ScriptedRandom hands out the listed draws in order; pending() at zero proves the key
        // used every draw and no more.
        EXPECT_EQ(rnd.pending(), 0u) << c.key;
    }
}

TEST(ControlKey, DigitText)
{
    // Each result is eight characters, even for a two-digit or a negative input.
    EXPECT_EQ(TextoDigitos(50000246), "00000246");
    EXPECT_EQ(TextoDigitos(249999998), "09999998");
    EXPECT_EQ(TextoDigitos(12), "00000000");
    EXPECT_EQ(TextoDigitos(-1234567), "00234567");
}

TEST(ControlKey, EveryKeyHasThreeLettersAToYAndFiveDigits)
{
    const QRegularExpression shape(QStringLiteral("^[A-Y]{3}[0-9]{5}$"));
    SeededRandom seeded(7);
    SystemRandomSource system;
    std::set<QChar> letters;
    // Both sources go through the same 4 bases x 2000 keys, 16 000 keys in all.
    for (RandomSource* rnd : {static_cast<RandomSource*>(&seeded), static_cast<RandomSource*>(&system)}) {
        for (double baseal : {0.0, 123.0, 99999999.0, -99999.0}) {
            for (int i = 0; i < 2000; ++i) {
                const QString key = ClaveTexto(CalculaClave(baseal, *rnd));
                ASSERT_TRUE(shape.match(key).hasMatch()) << key.toStdString();
                letters.insert(key[0]);
            }
        }
    }
    // All 25 letters A to Y must appear as a first letter among those keys, and the shape check
    // has already excluded Z.
    EXPECT_EQ(letters.size(), 25u);
}

TEST(ControlKey, SystemSourceDrawsInTheUnitInterval)
{
    SystemRandomSource rnd;
    float low = 1, high = 0;
    for (int i = 0; i < 5000; ++i) {
        const float u = rnd.next();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        low = std::min(low, u);
        high = std::max(high, u);
    }
    // Besides staying in [0, 1), the draws must come within 0.01 of both ends over 5000 tries, so
    // a source confined to part of the interval fails.
    EXPECT_LT(low, 0.01f);
    EXPECT_GT(high, 0.99f);
}

TEST(ControlKey, KeyBaseThatCanLeaveThirtyTwoBits)
{
    // ErrorOf gives 0 when no runtime error is raised; ±99 999 999 pass, and ±1 100 000 000 raise
    // error 6.
    EXPECT_EQ(ErrorOf([] { ValidaBaseClave(99999999); }), 0);
    EXPECT_EQ(ErrorOf([] { ValidaBaseClave(-99999999); }), 0);
    EXPECT_EQ(ErrorOf([] { ValidaBaseClave(1100000000); }), 6);
    EXPECT_EQ(ErrorOf([] { ValidaBaseClave(-1100000000); }), 6);
}
