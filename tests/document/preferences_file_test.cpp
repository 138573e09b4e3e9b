#include "document/preferences_file.h"
#include "runtime/errors.h"
#include "support/document_fixtures.h"
#include "support/error_of.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::CrLfLines;
using testsupport::DistinctPreferences;

namespace {

// The file with line n (from 1) replaced by text.
QByteArray WithLine(const QByteArray& file, int n, const QByteArray& text)
{
    QList<QByteArray> lines = file.split('\n');
    lines[n - 1] = text + '\r';
    return lines.join('\n');
}

QByteArray FirstLines(const QByteArray& file, int n)
{
    QList<QByteArray> lines = file.split('\n');
    return lines.mid(0, n).join('\n') + '\n';
}

int DecodeError(const QByteArray& file)
{
    return testsupport::ErrorOf([&] { DecodePreferences(file); });
}

Preferencias NoGuides(Preferencias p)
{
    p.nguiash = p.nguiasv = 0;
    p.guiash = p.guiasv = {0.0};
    return p;
}

} // namespace

TEST(PreferencesFile, WritesOneCrLfLinePerItemInFileOrder)
{
    Preferencias p = DistinctPreferences();
    p.nguiasv = 0;
    p.guiasv = {0.0};
    const QByteArray bytes = EncodePreferences(p);
    const QStringList lines = CrLfLines(bytes);
    ASSERT_EQ(lines.size(), 95) << "92 lines plus 3 horizontal guides";
    EXPECT_EQ(lines[0], QStringLiteral("\"Archivo de Entorno. Velantriov1.0\""));
    EXPECT_EQ(lines[1], QStringLiteral("6"));           // alineacion
    EXPECT_EQ(lines[2], QStringLiteral("#TRUE#"));      // comp
    EXPECT_EQ(lines[3], QStringLiteral("-2000000000")); // base
    EXPECT_EQ(lines[6], QStringLiteral("\" X X X X X\"")); // calias
    EXPECT_EQ(lines[36], QStringLiteral("3"));          // nguiash, item 37
    EXPECT_EQ(lines[37], QStringLiteral("0"));          // nguiasv, item 38 on line 38
    EXPECT_EQ(lines[38], QStringLiteral("10.5"));       // item 39 covers lines 39 to 41
    EXPECT_EQ(lines[39], QStringLiteral("20"));
    EXPECT_EQ(lines[40], QStringLiteral("1e-07"));
    EXPECT_EQ(lines[41], QStringLiteral("#TRUE#"));     // cursiva, item 41, on line 42
    EXPECT_EQ(lines[45], QStringLiteral("\"Nº\""));     // cabezanumero, item 45
    EXPECT_EQ(lines[93], QStringLiteral("66.66666666666667")); // anchopapel 200 / 3, shortest form
    EXPECT_EQ(lines[94], QStringLiteral("297.7"));      // altopapel, last
    // Windows-1252 on disk: "º" is 0xBA, "€" 0x80.
    EXPECT_TRUE(bytes.contains("\"N\xBA\"\r\n"));
    EXPECT_TRUE(bytes.contains("\"\x80 post, with comma\"\r\n"));

    EXPECT_EQ(CrLfLines(EncodePreferences(NoGuides(p))).size(), 92);
}

TEST(PreferencesFile, RoundTripsEveryField)
{
    const Preferencias p = DistinctPreferences();
    EXPECT_EQ(DecodePreferences(EncodePreferences(p)), p);
    EXPECT_EQ(DecodePreferences(EncodePreferences(NoGuides(p))), NoGuides(p));

    // LF-only lines, a missing last line end, and several items on a line.
    QByteArray lf = EncodePreferences(p).replace("\r\n", "\n");
    lf.chop(1);
    EXPECT_EQ(DecodePreferences(lf), p);
    QByteArray joined = EncodePreferences(p);
    joined.replace("\"Arial\"\r\n", "\"Arial\",");
    EXPECT_EQ(DecodePreferences(joined), p);

    // Any first item is accepted and dropped.
    EXPECT_EQ(DecodePreferences(WithLine(EncodePreferences(p), 1, "cualquier cosa")), p);
}

TEST(PreferencesFile, QuotesAndLineBreaksNeverShiftTheItems)
{
    Preferencias p = DistinctPreferences();
    p.calias = QStringLiteral("say \"hi\"\r\nthere");
    p.tipo = QStringLiteral("a\nb");
    const QByteArray bytes = EncodePreferences(p);
    EXPECT_EQ(CrLfLines(bytes).size(), 97);
    Preferencias expected = p;
    expected.calias = QStringLiteral("say 'hi'  there");
    expected.tipo = QStringLiteral("a b");
    EXPECT_EQ(DecodePreferences(bytes), expected);
}

TEST(PreferencesFile, ConvertsItemsByTheirFieldsRule)
{
    const QByteArray file = EncodePreferences(NoGuides(DistinctPreferences()));
    struct Case {
        int line;
        QByteArray text;
        std::function<double(const Preferencias&)> field;
        double expected;
    };
    const std::vector<Case> cases = {
        {10, "255.7", [](const Preferencias& p) { return p.fondoclave; }, 255},       // floor
        {10, "-0.5", [](const Preferencias& p) { return p.fondoclave; }, -1},         // floor toward minus infinity
        {4, "2.5", [](const Preferencias& p) { return p.base; }, 2},                  // nearest, halves to even
        {4, "3.5", [](const Preferencias& p) { return p.base; }, 4},
        {67, "12.5", [](const Preferencias& p) { return p.fondofraccion; }, 12},
        {6, "  1.5E2xyz", [](const Preferencias& p) { return p.CABECERA; }, 150},    // numeric prefix, exponent
        {6, ".5", [](const Preferencias& p) { return p.CABECERA; }, 0.5},
        {6, "", [](const Preferencias& p) { return p.CABECERA; }, 0},
        {3, "5", [](const Preferencias& p) { return p.comp; }, 1},                   // a number reads as a flag
        {3, "0", [](const Preferencias& p) { return p.comp; }, 0},
        {3, "#FALSE#", [](const Preferencias& p) { return p.comp; }, 0},
        // Division and clone counts are divisors plus one: never negative.
        {78, "-3", [](const Preferencias& p) { return p.Dh; }, 0},
        {17, "-1", [](const Preferencias& p) { return p.clonesv; }, 0},
        // The zoom stays in 10..160.
        {88, "175", [](const Preferencias& p) { return p.zoom; }, 160},
        {88, "5", [](const Preferencias& p) { return p.zoom; }, 10},
        {88, "75", [](const Preferencias& p) { return p.zoom; }, 75},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.field(DecodePreferences(WithLine(file, c.line, c.text))), c.expected) << c.line << " " << c.text.toStdString();
}

TEST(PreferencesFile, AFileThatIsNotWholeRaisesItsError)
{
    const QByteArray file = EncodePreferences(NoGuides(DistinctPreferences()));
    EXPECT_EQ(DecodeError(FirstLines(file, 20)), rt::ErrInputPastEnd) << "stops after item 20";
    EXPECT_EQ(DecodeError(FirstLines(file, 91)), rt::ErrInputPastEnd) << "lacks its last item";
    EXPECT_EQ(DecodeError(WithLine(file, 3, "yes")), rt::ErrTypeMismatch) << "a word in a Boolean item";
    EXPECT_EQ(DecodeError(WithLine(file, 2, "40000")), rt::ErrOverflow) << "outside the 16-bit range";
    EXPECT_EQ(DecodeError(WithLine(file, 4, "3e9")), rt::ErrOverflow) << "outside the 32-bit range";
    EXPECT_EQ(DecodeError(WithLine(file, 7, "\"unclosed")), rt::ErrInputPastEnd) << "a damaged text item";
    EXPECT_EQ(DecodeError(WithLine(file, 37, "-1")), rt::ErrSubscriptOutOfRange) << "a guide count that cannot size a list";
    EXPECT_EQ(DecodeError(WithLine(file, 38, "30000")), rt::ErrInputPastEnd) << "more guides than the file holds";

    EXPECT_EQ(DecodePreferences(QByteArray()), Preferencias()) << "an empty file is a record of zeros";
}

TEST(PreferencesFile, WritesAndReadsExactlyTheGivenPath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Inicio"));
    const Preferencias p = DistinctPreferences();
    WritePreferencesFile(path, p);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Inicio")}) << "no extension, no leftovers";
    EXPECT_EQ(ReadPreferencesFile(path), p);

    try {
        ReadPreferencesFile(dir.filePath(QStringLiteral("missing.dv0")));
        ADD_FAILURE() << "a missing file must raise";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::ErrFileNotFound);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.dv0"))));
}

TEST(PreferencesFile, TheLargestGuideCountsRoundTrip)
{
    Preferencias p = DistinctPreferences();
    p.nguiash = p.nguiasv = 32767;
    p.guiash.assign(32768, 0.0);
    p.guiasv.assign(32768, 0.0);
    for (size_t i = 1; i < p.guiash.size(); ++i) {
        p.guiash[i] = static_cast<double>(i) / 4;
        p.guiasv[i] = -static_cast<double>(i);
    }
    const QByteArray file = EncodePreferences(p);
    EXPECT_EQ(CrLfLines(file).size(), 92 + 2 * 32767);
    EXPECT_EQ(DecodePreferences(file), p);
}
