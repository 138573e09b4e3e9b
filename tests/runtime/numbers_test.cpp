/*
 * Checks the runtime's number conversions: rounding to whole numbers and Singles with overflow
 * errors, reading numbers from UTF-16 text and 8-bit bytes, writing numbers as text and through
 * display patterns, and converting between text and the 8-bit Cp1252 set. ErrorOf runs a lambda
 * and returns the error it raised, or 0 when it raised none, so each overflow or type mismatch is
 * checked by its code rather than by a thrown type.
 */
#include "runtime/cp1252.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "support/error_of.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdint>
#include <limits>

using namespace rt;

using testsupport::ErrorOf;

// A half rounds to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -0.4 gives 0. CInt and
// CLng share these cases because each result fits in 16 bits.
TEST(WholeNumbers, HalvesGoToTheEvenNeighbour)
{
    const struct {
        double in;
        int out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {12.7, 13}, {-0.4, 0},
                 {32767.4, 32767}, {-32768.5, -32768}};
    for (const auto& c : cases) {
        EXPECT_EQ(CInt(c.in), c.out) << c.in;
        EXPECT_EQ(CLng(c.in), c.out) << c.in;
    }
    EXPECT_EQ(CLng(2147483647.4), 2147483647);
    // Beyond the 16-bit range only CLng applies; 100000.5 lies between 100000 and 100001 and goes
    // to the even 100000.
    EXPECT_EQ(CLng(100000.5), 100000);
}

TEST(WholeNumbers, OutOfRangeRaisesOverflow)
{
    // 32767.5 rounds to the even 32768, one past the 16-bit maximum, so it overflows; NaN and
    // infinity have no whole value and overflow too.
    for (double v : {32767.5, 40000.0, -32769.0, double(NAN), double(INFINITY)})
        EXPECT_EQ(ErrorOf([&] { CInt(v); }), ErrOverflow) << v;
    // 2147483647.5 rounds to the even 2147483648, one past INT32_MAX.
    for (double v : {2147483647.5, -2147483649.0, 1e20, double(NAN)})
        EXPECT_EQ(ErrorOf([&] { CLng(v); }), ErrOverflow) << v;
    // CheckedInt16 takes an integer, so nothing is rounded and only the range is checked.
    EXPECT_EQ(ErrorOf([] { CheckedInt16(32768); }), ErrOverflow);
    EXPECT_EQ(CheckedInt16(-32768), -32768);
}

TEST(WholeNumbers, TheBoundsThemselvesFit)
{
    const struct {
        const char* what;
        std::function<long long()> convert;
        long long expected;
    } cases[] = {
        {"CLng(-2147483648)", [] { return CLng(-2147483648.0); }, INT32_MIN},
        {"CLng(-2147483648.5)", [] { return CLng(-2147483648.5); }, INT32_MIN}, // half to the even bound
        {"CLng(2147483647)", [] { return CLng(2147483647.0); }, INT32_MAX},
        {"CInt(32767)", [] { return CInt(32767.0); }, 32767},
        {"CInt(-32768)", [] { return CInt(-32768.0); }, -32768},
        {"CheckedInt16(32767)", [] { return CheckedInt16(32767); }, 32767},
        {"CheckedInt16(-32768)", [] { return CheckedInt16(-32768); }, -32768},
    };
    for (const auto& c : cases) {
        long long v = 0;
        // The lambda writes v, so a conversion that raised would leave v at 0 and fail both
        // checks.
        EXPECT_EQ(ErrorOf([&] { v = c.convert(); }), 0) << c.what;
        EXPECT_EQ(v, c.expected) << c.what;
    }
    EXPECT_EQ(ErrorOf([] { CheckedInt16(-32769); }), ErrOverflow);
}

TEST(WholeNumbers, SinglesRoundToTheNearestUpToTheirRange)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    // Exactly representable as a double, so it can serve as the midpoint that decides overflow.
    constexpr double kHalfwayBeyond = 0x1.ffffffp+127; // between the largest Single and 2^128
    EXPECT_EQ(CSng(3.4028235e38), kMax);
    EXPECT_EQ(CSng(-3.4028235e38), -kMax);
    // Just below the midpoint rounds down to the largest Single without error.
    EXPECT_EQ(CSng(std::nextafter(kHalfwayBeyond, 0.0)), kMax);
    EXPECT_EQ(CSng(0.1), 0.1f);
    // A value too small for a Single becomes 0 instead of raising.
    EXPECT_EQ(CSng(1e-50), 0.0f);
    // The midpoint itself and anything beyond it overflow, as do their negatives and infinity.
    for (double v : {kHalfwayBeyond, -kHalfwayBeyond, 3.5e38, 1e300, double(INFINITY)})
        EXPECT_EQ(ErrorOf([&] { CSng(v); }), ErrOverflow) << v;
}

TEST(WholeNumbers, IntFloorsAndFixTruncates)
{
    // Int rounds toward minus infinity, so -2.2 gives -3, while Fix drops the fraction, so -2.7
    // gives -2.
    EXPECT_EQ(Int(2.7), 2);
    EXPECT_EQ(Int(-2.2), -3);
    EXPECT_EQ(Fix(-2.7), -2);
    EXPECT_EQ(Fix(2.7), 2);
}

// The number a text begins with, and whether it begins with one at all (a text
// that does not reads as 0 all the same).
TEST(NumberReading, NumericPrefix)
{
    // Reading stops at the first character that cannot continue the number: "1.5.3" gives 1.5, and
    // "3E" ignores an exponent without digits. D marks an exponent as E does, so "2D3" gives 2000.
    // A sign or point without digits is not a number.
    const struct {
        const char16_t* in;
        double out;
        bool number;
    } cases[] = {{u" 12.5abc", 12.5, true}, {u"", 0, false}, {u".5", 0.5, true}, {u"1E-05", 1e-5, true},
                 {u"-3", -3, true}, {u"abc", 0, false}, {u"  +7", 7, true}, {u"12.7", 12.7, true},
                 {u"1.5.3", 1.5, true}, {u"3E", 3, true}, {u"-", 0, false}, {u".", 0, false},
                 {u"\t42 x", 42, true}, {u"2D3", 2000, true}, {u"0.0", 0, true}, {u"-000123", -123, true},
                 {u" x5", 0, false}, {u"+.e1", 0, false},
                 {u"123456789012345678", 123456789012345678.0, true}, {u"2147483648", 2147483648.0, true}};
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.in);
        EXPECT_DOUBLE_EQ(Val(text), c.out) << text.toStdString();
        EXPECT_EQ(StartsWithNumber(text), c.number) << text.toStdString();
        // The 8-bit items of the files read alike.
        const QByteArray bytes = text.toLatin1();
        // The same text as Latin-1 bytes through the string_view overload must give the same
        // value.
        EXPECT_DOUBLE_EQ(Val(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))), c.out) << text.toStdString();
    }
}

TEST(NumberReading, WholeTextMustBeANumber)
{
    double v = 0;
    // Spaces around the number are allowed, but anything else after it makes the whole text
    // non-numeric.
    EXPECT_TRUE(TryParseNumber(u" 12.5 ", v));
    EXPECT_DOUBLE_EQ(v, 12.5);
    for (const char16_t* bad : {u"", u"12a", u"abc", u"1 2", u"."})
        EXPECT_FALSE(IsNumeric(QString::fromUtf16(bad))) << QString::fromUtf16(bad).toStdString();
    EXPECT_EQ(ErrorOf([] { CDbl(u"x"); }), ErrTypeMismatch);
}

TEST(NumberReading, BeyondTheDoubleRangeIsAnOverflow)
{
    // An exponent beyond the double range overflows even when the text goes on with other
    // characters.
    for (const char16_t* beyond : {u"1e309", u" -1E400x", u"2d999"}) {
        const QString text = QString::fromUtf16(beyond);
        EXPECT_EQ(ErrorOf([&] { Val(text); }), ErrOverflow) << text.toStdString();
        const QByteArray bytes = text.toLatin1();
        EXPECT_EQ(ErrorOf([&] { Val(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))); }), ErrOverflow)
            << text.toStdString();
    }
    EXPECT_EQ(ErrorOf([] { CDbl(u"1e309"); }), ErrOverflow);
    EXPECT_FALSE(IsNumeric(u"1e309"));
    // Underflow reads as 0 without an error, and the largest double is read exactly.
    EXPECT_EQ(Val(u"1e-400"), 0.0) << "too small is 0";
    EXPECT_EQ(CDbl(u"1e-400"), 0.0);
    EXPECT_EQ(Val(u"1.7976931348623157e308"), 1.7976931348623157e308);
}

TEST(NumberText, StrAndPlainForm)
{
    const struct {
        double in;
        const char* str;
    } cases[] = {{5, " 5"},         {-5, "-5"},       {0, " 0"},          {12.5, " 12.5"},  {0.5, " .5"},
                 {-0.5, "-.5"},     {1e-5, " 1E-05"}, {0.0001, " .0001"}, {1e15, " 1E+15"}, {210, " 210"},
                 {123456789012345, " 123456789012345"}, {0.1, " .1"}};
    // Str puts a space before a value that is not negative, drops the zero before the point, and
    // switches to exponent form with a signed two-digit exponent at 1E-05 and 1E+15.
    for (const auto& c : cases)
        EXPECT_EQ(Str(c.in).toStdString(), c.str) << c.in;
    // NumberText and SingleText give the same digits without the leading space.
    EXPECT_EQ(NumberText(12.5).toStdString(), "12.5");
    EXPECT_EQ(SingleText(0.1f).toStdString(), ".1");

    // A Single shows its own seven digits, not those of its exact binary value.
    const struct {
        float in;
        const char* str;
    } singles[] = {{0.1f, " .1"}, {-2.2f, "-2.2"}, {1.0f / 3.0f, " .3333333"}, {16777216.0f, " 1.677722E+07"},
                   {std::numeric_limits<float>::max(), " 3.402823E+38"}};
    // Singles are written to seven significant digits, so 16777216 becomes 1.677722E+07.
    for (const auto& c : singles)
        EXPECT_EQ(Str(c.in).toStdString(), c.str) << c.in;
    EXPECT_EQ(Str(static_cast<int16_t>(-7)).toStdString(), "-7");
}

TEST(NumberText, DisplayPatterns)
{
    const struct {
        double in;
        const char* pattern;
        const char* out;
    } cases[] = {
        {3.14159, "0.00", "3.14"},   {2.005, "0.00", "2.01"},     {0, "0.00", "0.00"},       {-1.5, "0.00", "-1.50"},
        {5.5, "000.00", "005.50"},   {123.456, "000.00", "123.46"}, {1.5, "0.0##", "1.5"},   {1.23456, "0.0##", "1.235"},
        {2, "0.0##", "2.0"},         {0.25, "0 %", "25 %"},       {1, "0 %", "100 %"},       {0.125, "0 %", "13 %"},
        {7, "000", "007"},           {1234567, "#,##0", "1,234,567"}, {2.5, "0", "3"},      {-0.001, "0.00", "0.00"},
        {0.5, "#.##", ".5"},         {1.005, "0.00", "1.01"},     {123456, "#,##0", "123,456"},
        {100000.4, "#,##0", "100,000"}, {999999.5, "#,##0", "1,000,000"}, {12345, "#,##0.00", "12,345.00"},
    };
    // Patterns round halves away from zero in decimal, so 2.005 gives 2.01 and 2.5 gives 3, unlike
    // CInt. "%" multiplies by 100, so 0.125 gives 13 %. A negative that rounds to zero, such as
    // -0.001, loses its sign.
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.in, QString::fromLatin1(c.pattern)).toStdString(), c.out) << c.in << " " << c.pattern;
}

TEST(Cp1252, TheBytesWhereItDiffersFromLatin1)
{
    // 0x80..0x9F in order; the five bytes the set leaves undefined keep their C1 code.
    const QString high = QStringLiteral("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ");
    // Stops here if the literal does not hold one UTF-16 unit per byte, since the loop indexes it
    // by byte.
    ASSERT_EQ(high.size(), 32);
    for (int i = 0; i < 32; ++i) {
        const char byte = static_cast<char>(0x80 + i);
        EXPECT_EQ(FromCp1252(QByteArray(1, byte)), QString(high[i])) << std::hex << 0x80 + i;
        EXPECT_EQ(ToCp1252(QString(high[i])), QByteArray(1, byte)) << std::hex << 0x80 + i;
    }
}

TEST(Cp1252, RoundTripAndUnmappable)
{
    const QString text = QStringLiteral("Nº ª ¿ € Ñ ñ “q” …");
    const QByteArray bytes = ToCp1252(text);
    // Each character here is in the set, so each maps to exactly one byte.
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(ToCp1252(QStringLiteral("€"))[0]), 0x80);
    EXPECT_EQ(static_cast<unsigned char>(ToCp1252(QStringLiteral("º"))[0]), 0xBA);
    EXPECT_EQ(static_cast<unsigned char>(ToCp1252(QStringLiteral("¿"))[0]), 0xBF);
    EXPECT_EQ(FromCp1252(bytes), text);
    // A character outside the set becomes '?', and a surrogate pair gives a single '?', so "x😀y"
    // becomes three bytes.
    EXPECT_EQ(ToCp1252(QStringLiteral("a\u4e2db")), QByteArray("a?b"));
    EXPECT_EQ(ToCp1252(QStringLiteral("x\U0001F600y")), QByteArray("x?y"));
    // Every byte survives a round trip, the undefined ones included.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // Each of the 256 byte values, the five undefined ones included, must come back unchanged.
    EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
    // Read back as the set holds it, without the bytes.
    for (const QString& t : {text, QStringLiteral("a\u4e2db"), QStringLiteral("x\U0001F600y"), QStringLiteral("?") + QChar(0xD800) + QStringLiteral("?"),
                             FromCp1252(all), QString()})
        EXPECT_EQ(HeldByCp1252(t), FromCp1252(ToCp1252(t))) << t.toStdString();
}
