#include "document/preferences_file.h"
#include "document/table_file.h"
#include "document/text_items.h"
#include "runtime/errors.h"
#include "shell/environment_loader.h"
#include "support/document_fixtures.h"
#include "support/error_of.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using testsupport::ErrorOf;

namespace {

// Each item as its text, marked [q] when quoted, [d] when damaged, [t] when text
// follows its closing quote and [i] when it holds quotes of its own.
std::vector<std::string> Items(const char* data)
{
    TextItemReader in{QByteArray(data)};
    std::vector<std::string> out;
    TextItem item;
    while (in.next(item))
        out.push_back(std::string(item.bytes) + (item.quoted ? "[q]" : "") + (item.damaged ? "[d]" : "")
                      + (item.quotesInside ? "[i]" : "") + (item.trailing ? "[t]" : ""));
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
        {"\"abc\"xyz,next\r\nz", {"abc[q][d][t]", "z"}}, // text after the closing quote is no item
        {"\"Lote \"A\" 2026\"\r\n", {"Lote \"A\" 2026[q][i]"}}, // the item ends at the line's last quote
        {"\"AB\"C12345\"  \r\n\"\"\"\r\n", {"AB\"C12345[q][i]", "\"[q][i]"}},
        {"   \"a, b\"\r\n", {"a, b[q]"}},           // blanks before an opening quote
        {"  12 , 3\n", {"12 , 3"}},                  // a comma belongs to its line's item
        {"6,25\r\n", {"6,25"}},
        {"a\rb\r\n\r\nc", {"a", "b", "", "c"}},
        {"\"open\r\nx", {"open[q][d]", "x"}},
        {"x\"y\"\r\n", {"x\"y\"[i]"}}, // a quote inside an unquoted item belongs to it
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

    // Text after a closing quote belongs to no item; a quote never closed runs
    // past its line.
    EXPECT_EQ(ErrorOf([] { Reader("\"Lote\" A").text(); }), rt::ErrTypeMismatch);
    EXPECT_EQ(ErrorOf([] { Reader("\"Lote").text(); }), rt::ErrInputPastEnd);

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

TEST(TextItems, AWholeNumberSaysWhenItDropsAFraction)
{
    const struct {
        const char* item;
        long long value;
        bool dropped;
    } cases[] = {{"1.5", 1, true}, {"-0.5", -1, true}, {"4", 4, false}, {"4,5", 4, true}, {"1e2", 100, false}};
    for (const auto& c : cases) {
        StrictItemReader floor = Reader(c.item);
        EXPECT_EQ(floor.floorInteger(), c.value) << c.item;
        EXPECT_EQ(floor.fractionDropped(), c.dropped) << c.item;
    }
    StrictItemReader nearest = Reader("3.9");
    EXPECT_EQ(nearest.nearestLong(), 4);
    EXPECT_TRUE(nearest.fractionDropped());
}

// Every reader of text items, given a line with double quotes at random places,
// takes the line's text whole into its item or reports it: the text between the
// line's first and last quote when it starts with one and nothing but blanks
// follows the last, else the line trimmed of blanks. A text holding a quote is
// reported too, and held as its save writes it (an apostrophe for each quote).
TEST(TextItems, EveryReaderTakesEveryCharacterOfALineOrReportsIt)
{
    const QByteArray dv0 = EncodePreferences(testsupport::DistinctPreferences());
    constexpr int kEtiqueta1Line = 30;
    Tabla t;
    t.filas = 2;
    t.fila = {FilaTabla(), {1, QStringLiteral("K1"), 1, 1}, {2, QStringLiteral("K2"), 1, 2}};
    const QByteArray tv0 = EncodeTableFile(t);
    constexpr int kSecondKeyLine = 12;
    const auto withLine = [](const QByteArray& file, int n, const QByteArray& text) {
        QList<QByteArray> lines = file.split('\n');
        lines[n - 1] = text + '\r';
        return lines.join('\n');
    };
    const char alphabet[] = {'a', 'B', ' ', '"', ',', '\t', 'n'};
    QRandomGenerator rnd(41);
    for (int round = 0; round < 400; ++round) {
        QByteArray line;
        const int length = rnd.bounded(12);
        for (int i = 0; i < length; ++i)
            line += alphabet[rnd.bounded(static_cast<int>(sizeof alphabet))];
        if (rnd.bounded(3) != 0)
            line = '"' + line + '"' + (rnd.bounded(4) == 0 ? QByteArray(" ") : QByteArray());
        SCOPED_TRACE(line.toStdString());
        const QByteArray trimmed = line.trimmed();
        const bool quoted = trimmed.startsWith('"');
        const qsizetype last = trimmed.lastIndexOf('"');
        const bool wellFormed = !quoted || (last > 0 && last == trimmed.size() - 1);
        const QString expected = QString::fromLatin1(quoted ? trimmed.mid(1, last - 1) : trimmed);
        const bool takenWhole = wellFormed && !expected.contains(u'"');
        // What a document holds of it: the text as its save writes it.
        const QString held = QString(expected).replace(u'"', u'\'');

        const PreferencesReading prefs = DecodePreferences(withLine(dv0, kEtiqueta1Line, line), Preferencias());
        if (prefs.whole()) {
            EXPECT_TRUE(takenWhole) << "preferences";
            EXPECT_EQ(prefs.pref.etiqueta1, expected) << "preferences";
        }
        EXPECT_TRUE((wellFormed && prefs.pref.etiqueta1 == held) || prefs.replaced.contains(QStringLiteral("etiqueta1")));

        const TableFileReading table = DecodeTableFileAsFarAsReadable(withLine(tv0, kSecondKeyLine, line));
        if (table.whole()) {
            EXPECT_TRUE(takenWhole) << "table";
            ASSERT_EQ(table.table.filas, 2);
            EXPECT_EQ(table.table.fila[2].clave, expected) << "table";
        } else if (wellFormed) {
            ASSERT_EQ(table.table.filas, 2);
            EXPECT_EQ(table.table.fila[2].clave, held) << "table";
        }

        // The start-up file is read without a word: the text between the line's
        // first and last quote is taken whole.
        if (quoted && last > 0) {
            EXPECT_EQ(DecodeEnvironmentFile(withLine(dv0, kEtiqueta1Line, line)).etiqueta1,
                      QString::fromLatin1(trimmed.mid(1, last - 1)))
                << "start-up";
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
