/*
 * Tests the program's table of texts: how a table's text is parsed, that block 0 holds exactly the
 * expected ids once each, that lookups return exact texts or fail cleanly, and that the source
 * code looks up only ids that have text. The anonymous helpers supply the expected id set, the ids
 * with text and a line-by-line regex scanner. The scanner is tested on a sample before the
 * source-tree scan relies on it. Idioma is shared state: the test that changes it sets it back to
 * 0 so that later lookups read block 0.
 */
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "shell/string_table.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>

namespace {

// The ids of the Spanish block, the one the program runs on.
std::set<int> BlockZeroIds()
{
    // Inclusive pairs, so {213, 213} adds only 213. The gaps between them (89, 112 to 114, 212,
    // ...) are ids with no entry; the lookup tests use 89 and 212 as ids that are missing.
    const std::pair<int, int> ranges[] = {
        {1, 88}, {90, 111}, {115, 155}, {200, 211}, {213, 213}, {220, 223}, {231, 233}, {241, 242},
        {245, 250}, {300, 307}, {400, 405}, {500, 506}, {600, 603}, {700, 711}, {900, 994},
    };
    std::set<int> ids;
    for (auto [first, last] : ranges) {
        for (int id = first; id <= last; ++id)
            ids.insert(id);
    }
    return ids;
}

// Ids of block 0 that hold a text.
std::set<int> IdsWithText()
{
    std::set<int> ids;
    // Ids from 1000 up belong to other blocks. An entry with empty text, such as 41, is left out,
    // so looking it up counts as missing.
    for (const StringTableEntry& entry : CompiledStringTableEntries()) {
        if (entry.id < 1000 && !entry.text.isEmpty())
            ids.insert(entry.id);
    }
    return ids;
}

QRegularExpression Re(const char* pattern)
{
    return QRegularExpression(QString::fromUtf8(pattern));
}

// line is 1-based; what is the whole matched text, shown in failure messages.
struct Lookup {
    int line;
    int id;
    QString what;
};

// Every literal id that a source text looks up: Texto(n), LoadResString(n),
// TryLoadResString(n, ...), a "Tag", "TabTags" or "HeaderTags" property set to a
// number, and a tooltip that is a number.
std::vector<Lookup> LiteralLookups(const QString& source)
{
    // The first pattern needs "," or ")" right after the digits, so LoadResString(Idioma + 3) is
    // not matched. The second pattern accepts a bare number, a quoted number, or a number wrapped
    // in a call such as QStringLiteral("67"). The third accepts only a quoted number, optionally
    // after a tab index, so a sentence tooltip is not matched.
    static const QRegularExpression single[] = {
        Re(R"re(\b(?:Texto|LoadResString|TryLoadResString)\s*\(\s*(\d+)\s*[,)])re"),
        Re(R"re(setProperty\s*\(\s*"Tag"\s*,\s*(?:[A-Za-z_:]+\s*\(\s*)?"?\s*(\d+))re"),
        Re(R"re(set(?:Tab)?ToolTip\s*\(\s*(?:[^,();]+,\s*)?(?:[A-Za-z_:]+\s*\(\s*)?"\s*(\d+)\s*")re"),
    };
    // The capture runs to the next ";". quotedNumber then picks out each quoted number, so {"54",
    // "abc", "56"} yields 54 and 56.
    static const QRegularExpression lists = Re(R"re(setProperty\s*\(\s*"(?:TabTags|HeaderTags)"\s*,([^;]*))re");
    static const QRegularExpression quotedNumber = Re(R"re("\s*(\d+))re");

    std::vector<Lookup> found;
    // Matching is per line, so i + 1 is the line number reported for each hit.
    const QStringList lines = source.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        for (const QRegularExpression& re : single) {
            for (const QRegularExpressionMatch& m : re.globalMatch(line))
                found.push_back({i + 1, m.captured(1).toInt(), m.captured(0)});
        }
        for (const QRegularExpressionMatch& m : lists.globalMatch(line)) {
            for (const QRegularExpressionMatch& n : quotedNumber.globalMatch(m.captured(1)))
                found.push_back({i + 1, n.captured(1).toInt(), m.captured(0)});
        }
    }
    return found;
}

} // namespace

TEST(StringTableFile, ParsesEntriesCommentsAndEscapes)
{
    std::vector<int> malformed;
    const auto entries = ParseStringTable(
        "# heading\n"
        "\n"
        "1\t&Aceptar\r\n"
        "7\tUno\\nDos\\tTres\\\\ \\x\n"
        "41\t\n"
        "80\tUn total de \n"
        "no tab here\n"
        "abc\ttext\n"
        "0\tzero\n"
        "99999\ttoo big\n"
        "-5\tnegative\n"
        "1\tagain",
        &malformed);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].id, 1);
    EXPECT_EQ(entries[0].text, QStringLiteral("&Aceptar"));
    EXPECT_EQ(entries[1].text, QStringLiteral("Uno\nDos\tTres\\ \\x"));
    EXPECT_EQ(entries[2].id, 41);
    EXPECT_TRUE(entries[2].text.isEmpty());
    EXPECT_EQ(entries[3].text, QStringLiteral("Un total de ")); // trailing blank kept
    EXPECT_EQ(entries[4].id, 1) << "a repeated id is kept for the checks to see";
    EXPECT_EQ(malformed, (std::vector<int>{7, 8, 9, 10, 11}));

    // Nothing crashes on arbitrary bytes.
    EXPECT_NO_THROW(ParseStringTable(QByteArrayView("\t\t\\\n\xff\xfe\x00\\", 9)));
    EXPECT_TRUE(ParseStringTable(QByteArrayView()).empty());
}

TEST(StringTable, BlockZeroIsCompleteAndNoIdRepeats)
{
    std::vector<QString> problems;
    const auto entries = CompiledStringTableEntries(&problems);
    EXPECT_TRUE(problems.empty()) << problems.front().toStdString();

    // Counts each id so that any repeat, reported with its count, fails the test.
    std::map<int, int> count;
    for (const StringTableEntry& entry : entries)
        ++count[entry.id];
    for (auto [id, n] : count)
        EXPECT_EQ(n, 1) << "id " << id << " appears " << n << " times";

    std::set<int> blockZero;
    for (auto [id, n] : count) {
        if (id < 1000)
            blockZero.insert(id);
    }
    EXPECT_EQ(blockZero, BlockZeroIds());

    // The other blocks hold only ids of block 0 moved by their base.
    const std::set<int> expected = BlockZeroIds();
    for (auto [id, n] : count) {
        if (id < 1000)
            continue;
        // From 1000 to 9999 the base is the thousands, so 2045 gives base 2000 and needs 45 in
        // block 0. From 10000 up the base is always 10000, so 10900 needs 900. Base 3000, as in
        // 3500, fails.
        const int base = id >= 10000 ? 10000 : id / 1000 * 1000;
        EXPECT_TRUE((base == 1000 || base == 2000 || base == 10000) && expected.count(id - base))
            << "id " << id << " belongs to no block";
    }
}

TEST(StringTable, TextsAreLookedUpExactly)
{
    EXPECT_EQ(LoadResString(1), QStringLiteral("&Aceptar"));
    EXPECT_EQ(Texto(300), QStringLiteral("&Ver"));
    EXPECT_EQ(Texto(7), QStringLiteral("PÁGINA:"));
    EXPECT_EQ(Texto(80), QStringLiteral("Un total de "));
    EXPECT_EQ(Texto(78), QStringLiteral(" participaciones a la fracción"));
    EXPECT_EQ(Texto(965), QStringLiteral("¿Desea guardar los cambios efectuados en "));
    // 975 and 976 are the two halves of a sentence around a document name, with their edge blanks
    // kept.
    EXPECT_EQ(Texto(975) + "Nuevo  1" + Texto(976),
              QStringLiteral("Atención, revise los valores introducidos en la tabla de numeración para Nuevo  1, los parámetros no son correctos."));
    EXPECT_EQ(Texto(4), QStringLiteral("&Sí"));
    EXPECT_TRUE(Texto(64).contains(u'\n'));

    QString text = QStringLiteral("unchanged");
    // Covers 0 and negatives, gaps, another block, the int extremes and the empty entry 41. On
    // failure the output argument is left unchanged.
    for (int id : {0, -1, 89, 212, 1001, 32768, INT_MAX, INT_MIN, 41}) {
        EXPECT_FALSE(TryLoadResString(id, text)) << id;
        EXPECT_EQ(text, QStringLiteral("unchanged"));
    }
}

TEST(StringTable, MissingOrEmptyEntryRaisesRuntimeError)
{
    // 41 and 128 have entries but no text. Each case raises kErrStringNotFound with the id in its
    // description.
    for (int id : {89, 41, 128, -3}) {
        try {
            Texto(id);
            ADD_FAILURE() << "id " << id << " has no text";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), kErrStringNotFound);
            EXPECT_TRUE(e.description().contains(QString::number(id)));
        }
    }
    // Another language block has no texts of its own.
    Idioma = 1000;
    EXPECT_THROW(Texto(1), rt::RuntimeError);
    Idioma = 0;
    EXPECT_EQ(Texto(1), QStringLiteral("&Aceptar"));
}

TEST(StringTable, NoTranslatedTextReadsAsAnId)
{
    // A translated tooltip is read again by a second pass; it must name no id.
    for (const StringTableEntry& entry : CompiledStringTableEntries()) {
        // A text that starts with a number of 1 or more (0.5 or more) fails, so no text can be
        // read back as an id.
        const double n = rt::Val(entry.text);
        EXPECT_LT(n, 0.5) << "id " << entry.id << ": " << entry.text.toStdString();
    }
}

TEST(StringTableCheck, FindsLiteralLookups)
{
    // The sample also holds non-matches: Idioma + 3, an empty Tag and a sentence tooltip. Exactly
    // ten ids must come out.
    const auto found = LiteralLookups(QStringLiteral(
        "x = Texto(975) + c + Texto( 976 );\n"
        "TryLoadResString(12, t); LoadResString(Idioma + 3);\n"
        "label->setProperty(\"Tag\", \"66\"); b->setProperty(\"Tag\", QStringLiteral(\"67\"));\n"
        "w->setProperty(\"Tag\", 68); w->setProperty(\"Tag\", \"\");\n"
        "b->setToolTip(\"47\"); b->setToolTip(QStringLiteral(\"Una frase\")); t->setTabToolTip(0, QStringLiteral(\"55\"));\n"
        "tabs->setProperty(\"TabTags\", QStringList{\"54\", \"abc\", \"56\"});\n"));
    std::vector<int> ids;
    for (const Lookup& l : found)
        ids.push_back(l.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{12, 47, 54, 55, 56, 66, 67, 68, 975, 976}));
}

TEST(StringTableCheck, SourceLooksUpOnlyIdsWithText)
{
    const std::set<int> withText = IdsWithText();
    const QString root = QStringLiteral(VELANTRIO_SOURCE_DIR);
    // Counts the files read, so that a wrong root, which would check nothing, fails at the end.
    int files = 0;
    for (const char* folder : {"app", "runtime", "platform", "shell", "document", "canvas", "printing", "ruler", "prefs", "tools"}) {
        QDirIterator it(root + u'/' + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            ++files;
            for (const Lookup& l : LiteralLookups(QString::fromUtf8(file.readAll()))) {
                if (l.id <= 0)
                    continue; // "0" marks a text that is not translated
                // Reports path:line, the id and the matched text, so each bad lookup can be found
                // directly.
                EXPECT_TRUE(withText.count(l.id))
                    << path.toStdString() << ":" << l.line << ": id " << l.id
                    << " has no text in block 0 (" << l.what.toStdString() << ")";
            }
        }
    }
    EXPECT_GT(files, 0) << "the source tree was not found at " << root.toStdString();
}
