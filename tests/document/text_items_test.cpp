#include "document/text_items.h"
#include "runtime/errors.h"
#include "support/error_of.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using testsupport::ErrorOf;

namespace {

// Each item as its text, marked [q] when quoted and [d] when damaged.
std::vector<std::string> Items(const char* data)
{
    TextItemReader in{QByteArray(data)};
    std::vector<std::string> out;
    TextItem item;
    while (in.next(item))
        out.push_back(std::string(item.bytes) + (item.quoted ? "[q]" : "") + (item.damaged ? "[d]" : ""));
    return out;
}

StrictItemReader Reader(const char* item)
{
    return StrictItemReader(QByteArray(item) + "\r\n");
}

} // namespace

TEST(TextItems, TakesEachItemFromItsOwnLine)
{
    const struct {
        const char* data;
        std::vector<std::string> items;
    } cases[] = {
        {"\"abc\"xyz,next\r\nz", {"abc[q]", "z"}}, // text after a closing quote is dropped
        {"   \"a, b\"\r\n", {"a, b[q]"}},           // blanks before an opening quote
        {"  12 , 3\n", {"12 , 3"}},                  // a comma belongs to its line's item
        {"6,25\r\n", {"6,25"}},
        {"a\rb\r\n\r\nc", {"a", "b", "", "c"}},
        {"\"open\r\nx", {"open[q][d]", "x"}},
        {"x\"y\"\r\n", {"x\"y\""}}, // a quote inside an unquoted item belongs to it
    };
    for (const auto& c : cases)
        EXPECT_EQ(Items(c.data), c.items) << c.data;
}

TEST(TextItems, FlagsAndNumbersOfTheStrictReader)
{
    const struct {
        const char* item;
        bool value;
        int error;
    } flags[] = {
        {"#TRUE#", true, 0}, {"#true#", true, 0}, {"#False#", false, 0}, {"-1", true, 0},
        {"0", false, 0},     {"yes", false, 13},  {"", false, 13},       {"1e999", false, 6},
    };
    for (const auto& c : flags) {
        bool v = !c.value;
        EXPECT_EQ(ErrorOf([&] { v = Reader(c.item).flag(); }), c.error) << c.item;
        if (c.error == 0) {
            EXPECT_EQ(v, c.value) << c.item;
        }
    }

    constexpr float kMax = std::numeric_limits<float>::max();
    const struct {
        const char* item;
        float value;
        int error;
    } singles[] = {
        {"3.4028235e+38", kMax, 0}, {"-3.4028235E+38", -kMax, 0}, {"3.40282356e38", kMax, 0},
        {"3.5e38", 0, 6},           {"-3.41e38", 0, 6},           {"1e999", 0, 6},
        {"1e-999", 0, 0},           {"0.1", 0.1f, 0},
    };
    for (const auto& c : singles) {
        float v = -1;
        EXPECT_EQ(ErrorOf([&] { v = Reader(c.item).single(); }), c.error) << c.item;
        if (c.error == 0) {
            EXPECT_EQ(v, c.value) << c.item;
        }
    }

    // A number beyond the Double range is an overflow, never 0.
    const std::string digits400 = "1" + std::string(400, '0');
    for (const std::string& beyond : {std::string("1e309"), std::string("-2D400"), digits400}) {
        EXPECT_EQ(ErrorOf([&] { Reader(beyond.c_str()).number(); }), 6) << beyond;
        EXPECT_EQ(ErrorOf([&] { Reader(beyond.c_str()).floorLong(); }), 6) << beyond;
    }

    // A number is the whole item; a decimal comma is read as meant and said so.
    const struct {
        const char* item;
        double value;
        int error;
        bool readAround;
    } numbers[] = {
        {" 12.5 ", 12.5, 0, false}, {"-3E2", -300, 0, false}, {"6,25", 6.25, 0, true}, {"-4,0", -4, 0, true},
        {"12abc", 0, 13, false},    {"", 0, 13, false},       {"1,2,3", 0, 13, false}, {"1.000,5", 0, 13, false},
        {"NaN", 0, 13, false},
    };
    for (const auto& c : numbers) {
        StrictItemReader in = Reader(c.item);
        double v = -1;
        EXPECT_EQ(ErrorOf([&] { v = in.number(); }), c.error) << c.item;
        if (c.error == 0) {
            EXPECT_EQ(v, c.value) << c.item;
            EXPECT_EQ(in.readAround(), c.readAround) << c.item;
        }
    }
}

TEST(TextItems, EverySingleReadsBackAsItself)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    const float values[] = {kMax, -kMax, std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                            0.1f, -1.0f / 3.0f, 16777217.0f, 0.0f};
    TextItemWriter out;
    for (float v : values)
        out.single(v);
    StrictItemReader in(out.bytes());
    for (float v : values)
        EXPECT_EQ(in.single(), v) << out.bytes().toStdString();
    EXPECT_TRUE(in.atEnd());
}
