#include "document/preferences_file.h"
#include "document/file_messages.h"
#include "document/overloaded.h"
#include "runtime/errors.h"
#include "support/document_fixtures.h"
#include "support/error_of.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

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

// A file that must read whole.
Preferencias Decode(const QByteArray& file)
{
    const PreferencesReading read = DecodePreferences(file, Preferencias());
    EXPECT_TRUE(read.whole()) << read.replaced.join(u',').toStdString() << " / " << read.endsBefore.toStdString();
    return read.pref;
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
    EXPECT_EQ(Decode(EncodePreferences(p)), p);
    EXPECT_EQ(Decode(EncodePreferences(NoGuides(p))), NoGuides(p));

    // LF-only lines and a missing last line end.
    QByteArray lf = EncodePreferences(p).replace("\r\n", "\n");
    lf.chop(1);
    EXPECT_EQ(Decode(lf), p);

    // Each item from its own line: a comma belongs to the item it stands in, and
    // the lines an editor may leave after the last item are no items.
    QByteArray unquoted = EncodePreferences(p);
    unquoted.replace("\"Arial\"\r\n", "Arial, Bold\r\n");
    Preferencias comma = p;
    comma.fuentnumero = QStringLiteral("Arial, Bold");
    EXPECT_EQ(Decode(unquoted), comma);
    for (const QByteArray& after : {QByteArray("\r\n\r\n"), QByteArray("0\r\n").repeated(12), QByteArray("\r\n").repeated(14)}) {
        EXPECT_EQ(Decode(EncodePreferences(p) + after), p) << after.size();
        EXPECT_EQ(Decode(EncodePreferences(NoGuides(p)) + after), NoGuides(p)) << after.size();
    }

    // Any first item is accepted and dropped.
    EXPECT_EQ(Decode(WithLine(EncodePreferences(p), 1, "cualquier cosa")), p);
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
    EXPECT_EQ(Decode(bytes), expected);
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
        {2, "-0.5", [](const Preferencias& p) { return p.alineacion; }, -1},          // floor toward minus infinity
        {4, "2.5", [](const Preferencias& p) { return p.base; }, 2},                  // nearest, halves to even
        {4, "3.5", [](const Preferencias& p) { return p.base; }, 4},
        {67, "12.5", [](const Preferencias& p) { return p.fondofraccion; }, 12},
        {6, "  1.5E2 ", [](const Preferencias& p) { return p.CABECERA; }, 150},      // blanks around, exponent
        {6, ".5", [](const Preferencias& p) { return p.CABECERA; }, 0.5},
        {6, "6,25", [](const Preferencias& p) { return p.CABECERA; }, 6.25},       // a decimal comma
        {4, "4,5", [](const Preferencias& p) { return p.base; }, 4},
        {3, "5", [](const Preferencias& p) { return p.comp; }, 1},                   // a number reads as a flag
        {3, "0", [](const Preferencias& p) { return p.comp; }, 0},
        {3, "#FALSE#", [](const Preferencias& p) { return p.comp; }, 0},
        // Division and clone counts are divisors plus one: never negative, and no
        // more than a sheet can lay out.
        {78, "-3", [](const Preferencias& p) { return p.Dh; }, 0},
        {17, "-1", [](const Preferencias& p) { return p.clonesv; }, 0},
        {16, "32767", [](const Preferencias& p) { return p.clonesh; }, kMaxColumns / 3 - 1}, // beside 3 areas
        {78, "32767", [](const Preferencias& p) { return p.Dh; }, kMaxRepeats},
        // Lengths, offsets and font sizes within what the window, the preview and
        // the print lay out.
        {81, "1e9", [](const Preferencias& p) { return p.H; }, kMaxLengthMm},
        {91, "1e308", [](const Preferencias& p) { return p.anchopapel; }, kMaxLengthMm},
        // Each within its item's bound: a font size is not negative; an area
        // margin, a clone zone and an indent (the origin tool makes any point the
        // paper's corner) may be, within a sheet; the view's origin lies within the
        // canvas at the largest zoom; a paper has at least a centimetre; a colour
        // keeps the colour it shows (its low three bytes); a compensation stays
        // within what a field holds.
        {6, "-1", [](const Preferencias& p) { return p.CABECERA; }, -1},
        {6, "-1000.5", [](const Preferencias& p) { return p.CABECERA; }, -kMaxLengthMm},
        {56, "-2.5", [](const Preferencias& p) { return p.x1h; }, -2.5},
        {89, "-210", [](const Preferencias& p) { return p.sangriaizq; }, -210},
        {89, "-1000", [](const Preferencias& p) { return p.sangriaizq; }, -kMaxLengthMm},
        {89, "-1000.01", [](const Preferencias& p) { return p.sangriaizq; }, -kMaxLengthMm},
        {90, "-49.74", [](const Preferencias& p) { return p.sangriasup; }, -49.74},
        {90, "1000.01", [](const Preferencias& p) { return p.sangriasup; }, kMaxLengthMm},
        {86, "-2050", [](const Preferencias& p) { return p.origenx; }, -2050},
        {87, "3200.5", [](const Preferencias& p) { return p.origeny; }, 3200},
        {48, "-1", [](const Preferencias& p) { return p.sizenumero; }, 0},
        {91, "0.001", [](const Preferencias& p) { return p.anchopapel; }, kMinPaperMm},
        {10, "16777216", [](const Preferencias& p) { return p.fondoclave; }, 0},
        {10, "-1", [](const Preferencias& p) { return p.fondoclave; }, 0xFFFFFF},
        {68, "16777471.4", [](const Preferencias& p) { return p.colorfraccion; }, 255},
        {23, "1e9", [](const Preferencias& p) { return p.compx; }, 1000},
        // A block of no width where the defaults have none either fills the paper
        // from its indent.
        {81, "-210", [](const Preferencias& p) { return p.H; }, 200.0 / 3 - 10.25},
        {71, "32767", [](const Preferencias& p) { return p.hor; }, kMaxLengthMm},
        {48, "1e308", [](const Preferencias& p) { return p.sizenumero; }, kMaxFontSizePoints},
        {48, "12.5", [](const Preferencias& p) { return p.sizenumero; }, 12.5},
        // The zoom stays in 10..160.
        {88, "175", [](const Preferencias& p) { return p.zoom; }, 160},
        {88, "5", [](const Preferencias& p) { return p.zoom; }, 10},
        {88, "75", [](const Preferencias& p) { return p.zoom; }, 75},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.field(DecodePreferences(WithLine(file, c.line, c.text), Preferencias()).pref), c.expected) << c.line << " " << c.text.toStdString();
}

TEST(PreferencesFile, ADamagedItemTakesItsDefaultAloneAndACutKeepsWhatCameBefore)
{
    const Preferencias stored = DistinctPreferences();
    const QByteArray noGuides = EncodePreferences(NoGuides(stored));
    const QByteArray guides = EncodePreferences(stored);
    Preferencias defaults;
    defaults.alineacion = 1;
    defaults.comp = false;
    defaults.base = 7;
    defaults.calias = QStringLiteral("def");
    defaults.zoom = 100;
    defaults.anchopapel = 210;
    defaults.altopapel = 297;
    defaults.H = 190;
    defaults.V = 277;
    defaults.nguiash = 1;
    defaults.guiash = {0, 5};
    using P = Preferencias;
    struct Case {
        const char* what;
        QByteArray file;
        QStringList replaced;
        std::function<void(P&)> expect; // from the stored record (guides as in the file)
    };
    const auto from = [](std::function<void(P&)> change) {
        return [change](P& p) {
            p = NoGuides(p);
            change(p);
        };
    };
    const std::vector<Case> cases = {
        {"outside the 16-bit range", WithLine(noGuides, 2, "40000"), {"alineacion"},
         from([&](P& p) { p.alineacion = defaults.alineacion; })},
        {"a word in a Boolean item", WithLine(noGuides, 3, "yes"), {"comp"}, from([&](P& p) { p.comp = false; })},
        {"outside the 32-bit range", WithLine(noGuides, 4, "3e9"), {"base"}, from([&](P& p) { p.base = 7; })},
        {"a text never closed", WithLine(noGuides, 7, "\"unclosed"), {"calias"},
         from([&](P& p) { p.calias = defaults.calias; })},
        // A number item is its whole line: what is not a number keeps the default.
        {"a number followed by text", WithLine(noGuides, 6, "1.5E2xyz"), {"CABECERA"},
         from([&](P& p) { p.CABECERA = defaults.CABECERA; })},
        {"an empty number line", WithLine(noGuides, 41, ""), {"MARGENI"}, from([&](P& p) { p.MARGENI = defaults.MARGENI; })},
        {"a decimal comma", WithLine(noGuides, 41, "6,25"), {"MARGENI"}, from([](P& p) { p.MARGENI = 6.25; })},
        {"a zoom beyond 16 bits", WithLine(noGuides, 88, "99999"), {"zoom"}, from([](P& p) { p.zoom = 100; })},
        {"a zoom of 0 is clamped", WithLine(noGuides, 88, "0"), {"zoom"}, from([](P& p) { p.zoom = 10; })},
        {"a zoom of -32768 is clamped", WithLine(noGuides, 88, "-32768"), {"zoom"}, from([](P& p) { p.zoom = 10; })},
        {"counts beyond the sheet and negative", WithLine(WithLine(noGuides, 16, "32767"), 78, "-3"), {"clonesh", "Dh"},
         from([](P& p) {
             p.clonesh = kMaxRepeats;
             p.Dh = 0;
         })},
        {"areas and clones beyond the sheet", WithLine(WithLine(noGuides, 78, "500"), 79, "32767"), {"Dh", "dV", "clonesh", "clonesv"},
         from([](P& p) {
             p.Dh = kMaxRepeats;
             p.dV = kMaxRepeats;
             p.clonesh = p.clonesv = 0;
         })},
        {"a sheet of no size", WithLine(WithLine(noGuides, 91, "0"), 92, "-5"), {"anchopapel", "altopapel"},
         from([](P& p) {
             p.anchopapel = 210;
             p.altopapel = 297;
         })},
        {"a negative guide count", WithLine(noGuides, 37, "-1"), {"nguiash"}, from([&](P& p) {
             p.nguiash = 1;
             p.guiash = {0, 5};
         })},
        {"a negative count before its positions", WithLine(guides, 37, "-1"), {"nguiash"}, [&](P& p) {
             p.nguiash = 1;
             p.guiash = {0, 5};
         }},
        {"a negative vertical count before its positions", WithLine(guides, 38, "-2"), {"nguiasv"}, [&](P& p) {
             p.nguiasv = defaults.nguiasv;
             p.guiasv = defaults.guiasv;
         }},
        {"a guide position that is not a number", WithLine(guides, 40, "\"x"), {"guiash"},
         [](P& p) { p.guiash[2] = 0; }},
        // Counts that disagree with the positions the file holds: the horizontal
        // guides are the first positions, the vertical ones the last, and every
        // later item is read from its own line. Either count may have been read
        // from the other's line, so both are said.
        {"more guides than the file holds", WithLine(noGuides, 38, "30000"), {"nguiash", "nguiasv"}, from([](P&) {})},
        {"a vertical count of 32767", WithLine(guides, 38, "32767"), {"nguiash", "nguiasv"}, [](P&) {}},
        {"a horizontal count too small", WithLine(guides, 37, "1"), {"nguiash", "nguiasv"}, [](P& p) {
             p.nguiash = 1;
             p.guiash.resize(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PreferencesReading read = DecodePreferences(c.file, defaults);
        EXPECT_EQ(read.replaced, c.replaced);
        EXPECT_TRUE(read.endsBefore.isEmpty());
        Preferencias expected = stored;
        c.expect(expected);
        EXPECT_EQ(read.pref, expected);
    }

    // A decimal comma is read as the number it means, and said.
    const PreferencesReading comma = DecodePreferences(WithLine(noGuides, 41, "6,25"), defaults);
    EXPECT_EQ(comma.readAs, (QList<PreferencesReading::ReadAs>{{QStringLiteral("MARGENI"), QStringLiteral("6,25"),
                                                              QStringLiteral("6.25")}}));
    EXPECT_FALSE(comma.whole());

    // A file that ends early: what came before the cut is kept, the rest is default.
    struct Cut {
        const char* what;
        QByteArray file;
        QString endsBefore;
        std::function<void(const P&)> check;
    };
    const std::vector<Cut> cuts = {
        {"after item 20", FirstLines(noGuides, 20), "colormargenes", [&](const P& p) {
             EXPECT_EQ(p.alineacion, stored.alineacion);
             EXPECT_EQ(p.clonesv, stored.clonesv);
             EXPECT_EQ(p.colorguias, stored.colorguias);
             EXPECT_EQ(p.colormargenes, defaults.colormargenes);
             EXPECT_EQ(p.zoom, 100);
             EXPECT_EQ(p.anchopapel, 210);
         }},
        {"inside the guide positions", FirstLines(guides, 39), "guiash", [&](const P& p) {
             EXPECT_EQ(p.sizeetiqueta, stored.sizeetiqueta);
             // Both counts go back to their defaults with their lists.
             EXPECT_EQ(p.nguiash, 1);
             EXPECT_EQ(p.guiash, defaults.guiash);
             EXPECT_EQ(p.nguiasv, defaults.nguiasv);
             EXPECT_EQ(p.guiasv, defaults.guiasv);
         }},
        {"an empty file", QByteArray(), "alineacion", [&](const P& p) { EXPECT_EQ(p, defaults); }},
        // Cut in its last lines, the file is not taken as whole from its end.
        {"before its last two items", FirstLines(guides, static_cast<int>(CrLfLines(guides).size()) - 2), "anchopapel",
         [&](const P& p) {
             EXPECT_EQ(p.guiash, stored.guiash);
             EXPECT_EQ(p.sangriasup, stored.sangriasup);
             EXPECT_EQ(p.anchopapel, defaults.anchopapel);
         }},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        const PreferencesReading read = DecodePreferences(c.file, defaults);
        EXPECT_TRUE(read.replaced.isEmpty());
        EXPECT_EQ(read.endsBefore, c.endsBefore);
        EXPECT_FALSE(read.whole());
        c.check(read.pref);
    }
}

TEST(PreferencesFile, WritesAndReadsExactlyTheGivenPath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Inicio"));
    const Preferencias p = DistinctPreferences();
    WritePreferencesFile(path, p);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Inicio")}) << "no extension, no leftovers";
    EXPECT_EQ(ReadPreferencesFile(path, Preferencias()).pref, p);

    try {
        ReadPreferencesFile(dir.filePath(QStringLiteral("missing.dv0")), p);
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
    EXPECT_EQ(Decode(file), p);
}

TEST(PreferencesFile, ALineAddedOrRemovedIsFoundByTheKindsOfTheLines)
{
    const Preferencias stored = NoGuides(DistinctPreferences());
    const QByteArray file = EncodePreferences(stored);
    const QList<QByteArray> lines = file.split('\n');
    const auto without = [&](std::initializer_list<int> gone) {
        QList<QByteArray> kept;
        for (int n = 1; n <= lines.size(); ++n)
            if (std::find(gone.begin(), gone.end(), n) == gone.end())
                kept << lines[n - 1];
        return kept.join('\n');
    };
    const auto inserted = [&](int before, const QByteArray& text) {
        QList<QByteArray> with = lines;
        with.insert(before - 1, text + '\r');
        return with.join('\n');
    };
    const auto words = [&](int from, int to) {
        QList<QByteArray> with = lines;
        for (int n = from; n <= to; ++n)
            with[n - 1] = "x\r";
        return with.join('\n');
    };
    Preferencias defaults;
    defaults.calias = QStringLiteral("def");
    defaults.zoom = 100;
    defaults.anchopapel = 210;
    defaults.altopapel = 297;
    using P = Preferencias;
    using Shift = PreferencesReading::Shift;
    constexpr int kMargenILine = 41, kCaliasLine = 7;
    const struct Case {
        const char* what;
        QByteArray file;
        QList<Shift> shifts;
        QStringList replaced;
        std::function<void(P&)> expect; // from the stored record
    } cases[] = {
        {"a blank line before MARGENI", inserted(kMargenILine, ""), {{true, 41, 41, 42}}, {}, [](P&) {}},
        {"a text line before MARGENI", inserted(kMargenILine, "\"x\""), {{true, 41, 41, 42}}, {}, [](P&) {}},
        // Lines of no kind are damaged items wherever they stand, not a shift (a
        // text item takes a word written without quotes).
        {"five words in a row", words(kCaliasLine + 1, kCaliasLine + 5), {}, {"AUTOCLAVE", "fondoclave", "colorclave", "dupli"},
         [&](P& p) {
             p.canterior = QStringLiteral("x");
             p.AUTOCLAVE = defaults.AUTOCLAVE;
             p.fondoclave = defaults.fondoclave;
             p.colorclave = defaults.colorclave;
             p.dupli = defaults.dupli;
         }},
        {"the line of calias removed", without({kCaliasLine}), {{false, 6, 7, 7}}, {"calias"},
         [&](P& p) { p.calias = defaults.calias; }},
        // MARGEND and MARGENI are both numbers: either line may be the missing one.
        {"the line of MARGENI removed", without({kMargenILine}), {{false, 39, 41, 41}}, {"MARGEND", "MARGENI"},
         [&](P& p) {
             p.MARGEND = defaults.MARGEND;
             p.MARGENI = defaults.MARGENI;
         }},
        // A number added among the ten numbers from tamclave to compy shows where
        // they end, at the first text: the extra line is one of theirs or of the four
        // Booleans after them (each may be written as a number), and each takes its
        // default.
        {"a number added among the colours", inserted(19, "12"), {{true, 15, 29, 30}},
         {"tamclave", "clonesh", "clonesv", "colordocumento", "colorescritorio", "colorguias", "colormargenes",
          "colorzonas", "compx", "compy", "correlativo", "doctrans", "ordenareas", "ordenclones"},
         [&](P& p) {
             p.correlativo = defaults.correlativo;
             p.doctrans = defaults.doctrans;
             p.ordenareas = defaults.ordenareas;
             p.ordenclones = defaults.ordenclones;
             p.tamclave = defaults.tamclave;
             p.clonesh = defaults.clonesh;
             p.clonesv = defaults.clonesv;
             p.colordocumento = defaults.colordocumento;
             p.colorescritorio = defaults.colorescritorio;
             p.colorguias = defaults.colorguias;
             p.colormargenes = defaults.colormargenes;
             p.colorzonas = defaults.colorzonas;
             p.compx = defaults.compx;
             p.compy = defaults.compy;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PreferencesReading read = DecodePreferences(c.file, defaults);
        EXPECT_EQ(read.shifts, c.shifts);
        EXPECT_EQ(read.replaced, c.replaced);
        EXPECT_TRUE(read.endsBefore.isEmpty());
        EXPECT_TRUE(read.lostFrom.isEmpty());
        EXPECT_FALSE(read.whole());
        Preferencias expected = stored;
        c.expect(expected);
        EXPECT_EQ(read.pref, expected);
    }

    // A blank line before a guide count or among the positions: the counts say
    // where the positions end, and the blank line is passed over.
    const Preferencias withGuides = DistinctPreferences();
    const QList<QByteArray> guideLines = EncodePreferences(withGuides).split('\n');
    for (int before : {37, 38, 40, 42}) {
        SCOPED_TRACE(before);
        QList<QByteArray> with = guideLines;
        with.insert(before - 1, "\r");
        const PreferencesReading read = DecodePreferences(with.join('\n'), defaults);
        EXPECT_EQ(read.shifts, (QList<Shift>{{true, before, before, before + 1}}));
        EXPECT_EQ(read.droppedGuides, 0);
        EXPECT_EQ(read.pref, withGuides);
    }

    // Two lines gone, the kinds cannot be brought back: every item from the line
    // where they stop matching keeps its default, and the file says so.
    const PreferencesReading lost = DecodePreferences(without({kCaliasLine, kCaliasLine + 1}), defaults);
    EXPECT_EQ(lost.lostFrom, QStringLiteral("AUTOCLAVE"));
    EXPECT_EQ(lost.lostLine, 8);
    EXPECT_EQ(lost.pref.zoom, defaults.zoom);
    EXPECT_EQ(lost.pref.alineacion, stored.alineacion);
    EXPECT_FALSE(lost.whole());
}

TEST(PreferencesFile, NothingALineHoldsIsDroppedInSilence)
{
    const Preferencias stored = NoGuides(DistinctPreferences());
    const QByteArray file = EncodePreferences(stored);
    constexpr int kClonesHLine = 16, kEtiqueta1Line = 30;

    // A fraction in a whole-number item is read as the item takes it, and said.
    const PreferencesReading fraction = DecodePreferences(WithLine(file, kClonesHLine, "1.5"), Preferencias());
    EXPECT_EQ(fraction.pref.clonesh, 1);
    EXPECT_EQ(fraction.readAs, (QList<PreferencesReading::ReadAs>{
                                   {QStringLiteral("clonesh"), QStringLiteral("1.5"), QStringLiteral("1"), true}}));
    EXPECT_FALSE(fraction.whole());

    // A label with quotes of its own is taken whole, as its save writes it.
    const PreferencesReading quotes =
        DecodePreferences(WithLine(file, kEtiqueta1Line, "\"Lote \"A\" 2026\""), Preferencias());
    EXPECT_EQ(quotes.pref.etiqueta1, QStringLiteral("Lote 'A' 2026"));
    EXPECT_EQ(quotes.quotedTexts, QStringList{QStringLiteral("etiqueta1")});
    EXPECT_FALSE(quotes.whole());
    // Text after a closing quote damages the item, which keeps its default.
    const PreferencesReading after = DecodePreferences(WithLine(file, kEtiqueta1Line, "\"Lote\" A"), Preferencias());
    EXPECT_EQ(after.replaced, QStringList{QStringLiteral("etiqueta1")});

    // Text after the last item is said; blank and "0" lines are not.
    const qsizetype lines = CrLfLines(file).size();
    const PreferencesReading trailing = DecodePreferences(file + "\r\n0\r\nhola mundo\r\n", Preferencias());
    EXPECT_EQ(trailing.pref, Decode(file));
    EXPECT_EQ(trailing.trailingLine, lines + 3);
    EXPECT_EQ(trailing.trailingText, QStringLiteral("hola mundo"));
    EXPECT_FALSE(trailing.whole());
    EXPECT_TRUE(DecodePreferences(file + "\r\n0\r\n  \r\n0", Preferencias()).whole());

    // An overstated guide count, and the last two items replaced by three damaged
    // lines: the file's length does not tell how many positions it holds, so it
    // is not read from its end (no position dropped, no count brought to what the
    // end says), and it says where its lines stop being its items.
    const QByteArray guides = EncodePreferences(DistinctPreferences());
    const QByteArray overstated =
        FirstLines(WithLine(guides, 37, "50"), static_cast<int>(CrLfLines(guides).size()) - 2) + "x\r\nx\r\nx\r\n";
    const PreferencesReading cut = DecodePreferences(overstated, Preferencias());
    EXPECT_EQ(cut.droppedGuides, 0);
    EXPECT_EQ(cut.pref.nguiash, 50);
    EXPECT_FALSE(cut.lostFrom.isEmpty());
    EXPECT_GT(cut.lostLine, 39 + 50 + 2);
    EXPECT_EQ(cut.pref.zoom, Preferencias().zoom);
    EXPECT_FALSE(cut.whole());
}

namespace {

// The items of read that hold another value than stored's and are not said: a
// guide list is said by its count, its own name or the positions dropped; the item
// where the file ends or its lines are lost, and every later one, by that.
QStringList TakenInSilence(const PreferencesReading& read, const Preferencias& stored)
{
    QStringList silent;
    bool cut = false;
    for (const PreferencesItem& item : PreferencesFileItems()) {
        const QString name = QString::fromLatin1(item.name);
        cut = cut || name == read.lostFrom || name == read.endsBefore;
        if (cut)
            break;
        bool same = true;
        QStringList said{name};
        std::visit(Overloaded{[&](GuideRun run) {
                                  const bool h = run == GuideRun::Horizontal;
                                  same = h ? read.pref.guiash == stored.guiash : read.pref.guiasv == stored.guiasv;
                                  said << (h ? QStringLiteral("nguiash") : QStringLiteral("nguiasv"));
                              },
                              [&](auto f) { same = read.pref.*f == stored.*f; }},
                   item.field);
        const bool told = read.droppedGuides > 0 && std::holds_alternative<GuideRun>(item.field);
        if (!same && !told && std::none_of(said.begin(), said.end(), [&](const QString& n) { return read.replaced.contains(n); }))
            silent << name;
    }
    return silent;
}

// Defaults a shifted reading falls back on: a sheet, a zoom and a block of their own.
Preferencias SheetDefaults()
{
    Preferencias defaults;
    defaults.zoom = 100;
    defaults.anchopapel = 210;
    defaults.altopapel = 297;
    defaults.H = defaults.V = 100;
    return defaults;
}

} // namespace

// Every one-line change of a written file: a blank line before each line, each line
// removed. The record comes back whole, or the reading says where the line was
// added or is missing; a value read from a shifted line is never taken in silence.
TEST(PreferencesFile, EveryLineAddedOrRemovedGivesTheRecordBackOrIsSaidWhereItStands)
{
    const Preferencias defaults = SheetDefaults();
    using Shift = PreferencesReading::Shift;
    for (const Preferencias& stored : {DistinctPreferences(), NoGuides(DistinctPreferences())}) {
        QList<QByteArray> lines = EncodePreferences(stored).split('\n');
        lines.removeLast(); // after the last line end
        const int count = static_cast<int>(lines.size());
        const int guidesEnd = 38 + stored.nguiash + stored.nguiasv; // the last guide position's line
        int exact = 0;
        // A blank line before a line, a line written twice (a value an item of its
        // run could hold), a line removed.
        enum Change { Blank, Twice, Removed };
        for (const Change change : {Blank, Twice, Removed}) {
            const bool removed = change == Removed;
            for (int n = 1; n <= count + (change == Blank ? 1 : 0); ++n) {
                SCOPED_TRACE((removed ? "line removed: " : change == Twice ? "line written twice: " : "blank line before: ")
                             + std::to_string(n) + " of " + std::to_string(count));
                // A horizontal count one more than the vertical one, written twice,
                // makes a well-formed file: no reader can tell it.
                if (change == Twice && n == 37 && stored.nguiash == stored.nguiasv + 1)
                    continue;
                QList<QByteArray> changed = lines;
                if (removed)
                    changed.removeAt(n - 1);
                else
                    changed.insert(n - 1, change == Twice ? lines[n - 1] : QByteArray("\r"));
                const PreferencesReading read = DecodePreferences(changed.join('\n') + '\n', defaults);
                EXPECT_EQ(TakenInSilence(read, stored).join(u' ').toStdString(), "");
                EXPECT_TRUE(read.lostFrom.isEmpty()) << read.lostLine;
                if (change == Blank && n == count + 1) {
                    EXPECT_TRUE(read.whole()) << "a blank line after the last item holds nothing";
                    continue;
                }
                EXPECT_FALSE(read.whole());
                if (change == Blank && read.pref == stored)
                    ++exact;
                // Where the line stands: an added line is one of those the shift
                // names (a line written twice, either of the two); a missing one
                // stands between them. The first line is any text: a line added
                // before it is taken for it, and it for the added line; without it,
                // the first item's line is missing.
                const bool named = std::any_of(read.shifts.begin(), read.shifts.end(), [&](const Shift& s) {
                    if (removed)
                        return !s.extra && s.first <= std::max(n - 1, 1) && std::max(n, 2) <= s.last;
                    const int at = std::max(n, 2);
                    return s.extra && s.first <= at + (change == Twice ? 1 : 0) && at <= s.last;
                });
                // A guide count or position removed: the positions left cannot say
                // which it was, and the counts are said with what they now hold.
                const bool guides = change != Blank && n >= 37 && n <= guidesEnd
                                    && (read.droppedGuides > 0 || read.replaced.contains(QStringLiteral("nguiash")));
                EXPECT_TRUE(named || guides) << read.shifts.size();
            }
        }
        // A blank line is found exactly where it stands, also among the last lines.
        EXPECT_EQ(exact, count) << "every blank line passed over, the record whole";
    }

    // The cases that changed the paper: a blank line before the view's origin, and
    // the top indent's line removed.
    const QByteArray file = EncodePreferences(NoGuides(DistinctPreferences()));
    const QList<QByteArray> noGuides = file.split('\n');
    QList<QByteArray> blank = noGuides;
    blank.insert(85, "\r");
    const PreferencesReading before86 = DecodePreferences(blank.join('\n'), defaults);
    EXPECT_EQ(before86.pref, NoGuides(DistinctPreferences()));
    EXPECT_EQ(before86.shifts, (QList<Shift>{{true, 86, 86, 87}}));
    QList<QByteArray> gone = noGuides;
    gone.removeAt(89);
    const PreferencesReading without90 = DecodePreferences(gone.join('\n'), defaults);
    EXPECT_EQ(without90.shifts, (QList<Shift>{{false, 85, 92, 0}})) << "after verguias, the last flag";
    EXPECT_EQ(without90.pref.anchopapel, 210);
    EXPECT_EQ(without90.pref.altopapel, 297);
    EXPECT_EQ(without90.pref.sangriasup, 0);
    EXPECT_EQ(without90.pref.verguias, DistinctPreferences().verguias);
    EXPECT_TRUE(without90.endsBefore.isEmpty());
}

// A Boolean may be written as a number (0 False, anything else True), as the format
// allows: such lines are read as written, in runs too, and every other item with them.
TEST(PreferencesFile, BooleansWrittenAsNumbersAreReadAsWritten)
{
    const Preferencias stored = DistinctPreferences();
    const QList<QByteArray> lines = EncodePreferences(stored).split('\n');
    // The line of each Boolean item.
    std::vector<std::pair<int, bool Preferencias::*>> flags;
    int line = 2;
    for (const PreferencesItem& item : PreferencesFileItems()) {
        if (const auto* run = std::get_if<GuideRun>(&item.field)) {
            line += *run == GuideRun::Horizontal ? stored.nguiash : stored.nguiasv;
            continue;
        }
        if (const auto* f = std::get_if<bool Preferencias::*>(&item.field))
            flags.emplace_back(line, *f);
        ++line;
    }
    // The value each Boolean line is written with, as a number; nothing: left as written.
    using Written = std::function<std::optional<bool>(int line, bool stored)>;
    const auto firstAndRest = [](bool first, bool rest) -> Written {
        return [=](int l, bool) -> std::optional<bool> {
            if (l < 25 || l > 28)
                return std::nullopt;
            return l == 25 ? first : rest;
        };
    };
    const struct Case {
        const char* what;
        Written written;
        const char* asTrue;
    } cases[] = {
        // correlativo, doctrans, ordenareas, ordenclones
        {"-1 0 0 0 on lines 25 to 28", firstAndRest(true, false), "-1"},
        {"0 -1 -1 -1 on lines 25 to 28", firstAndRest(false, true), "-1"},
        // cursiva, the first item after the guide positions, and the last ones
        {"the Booleans after the guide positions",
         [](int l, bool v) { return l > 43 ? std::optional<bool>(v) : std::nullopt; }, "1"},
        {"every Boolean", [](int, bool v) { return std::optional<bool>(v); }, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<QByteArray> changed = lines;
        Preferencias expected = stored;
        for (const auto& [n, f] : flags)
            if (const std::optional<bool> v = c.written(n, stored.*f)) {
                expected.*f = *v;
                changed[n - 1] = QByteArray(*v ? c.asTrue : "0") + '\r';
            }
        const PreferencesReading read = DecodePreferences(changed.join('\n'), Preferencias());
        EXPECT_TRUE(read.whole()) << read.replaced.join(u',').toStdString() << " / " << read.lostFrom.toStdString();
        EXPECT_EQ(read.pref, expected);
    }
}

// A Boolean written as a number beside a line added (blank) or removed, at every
// place: where the kinds of the lines cannot tell
// which line moved, every item that does not hold what its own line gives is said.
TEST(PreferencesFile, ABooleanWrittenAsANumberBesideAMovedLineChangesNoItemInSilence)
{
    const Preferencias defaults = SheetDefaults();
    enum Change { Blank, Removed };
    std::vector<std::string> silent;
    int cases = 0;
    // Not one more horizontal guide than vertical ones: a horizontal count written
    // twice would then make a file of the right shape, which no reader can tell.
    Preferencias guides = DistinctPreferences();
    guides.nguiasv = 1;
    guides.guiasv.resize(2);
    // Each Boolean also the other way round, so a value read from a number line
    // cannot match its own by chance.
    Preferencias negated = guides;
    for (const PreferencesItem& item : PreferencesFileItems())
        if (const auto* f = std::get_if<bool Preferencias::*>(&item.field))
            negated.**f = !(negated.**f);
    for (const Preferencias& stored : {guides, NoGuides(guides), negated, NoGuides(negated)}) {
        QList<QByteArray> lines = EncodePreferences(stored).split('\n');
        lines.removeLast(); // after the last line end
        const int count = static_cast<int>(lines.size());
        int line = 2;
        for (const PreferencesItem& item : PreferencesFileItems()) {
            if (const auto* run = std::get_if<GuideRun>(&item.field)) {
                line += *run == GuideRun::Horizontal ? stored.nguiash : stored.nguiasv;
                continue;
            }
            const int flagLine = line++;
            const auto* flag = std::get_if<bool Preferencias::*>(&item.field);
            if (!flag)
                continue;
            QList<QByteArray> written = lines;
            written[flagLine - 1] = stored.**flag ? "-1\r" : "0\r";
            for (const Change change : {Blank, Removed}) {
                for (int n = 1; n <= count + (change == Removed ? 0 : 1); ++n) {
                    QList<QByteArray> changed = written;
                    if (change == Removed)
                        changed.removeAt(n - 1);
                    else
                        changed.insert(n - 1, "\r");
                    const PreferencesReading read = DecodePreferences(changed.join('\n') + '\n', defaults);
                    ++cases;
                    const QStringList taken = TakenInSilence(read, stored);
                    if (!taken.isEmpty())
                        silent.push_back(std::string(item.name) + " as a number, "
                                         + (change == Blank ? "a blank line before " : "removed: line ")
                                         + std::to_string(n) + (stored.nguiash ? " (guides)" : "") + ": "
                                         + taken.join(u' ').toStdString());
                }
            }
        }
    }
    EXPECT_GT(cases, 10000);
    std::string shown;
    for (size_t i = 0; i < std::min<size_t>(silent.size(), 40); ++i)
        shown += silent[i] + "\n";
    EXPECT_EQ(silent.size(), 0u) << shown;
}

// A file of noise finds the same misplaced line again and again, and many kinds of
// damage at once: the message tells each place once, the first few of them, and
// names the first items of each list before it counts the rest.
TEST(PreferencesFile, TheDamageMessageTellsEachPlaceOnceAndStaysShort)
{
    PreferencesReading r;
    const PreferencesReading::Shift same{false, 23, 24, 24};
    for (int i = 0; i < 40; ++i)
        r.shifts << same;
    for (qint64 line : {30, 40, 50, 60})
        r.shifts << PreferencesReading::Shift{true, line, line, line + 1};
    for (const PreferencesItem& item : PreferencesFileItems())
        r.replaced << QString::fromLatin1(item.name);
    const QString text = DamagedPreferencesText(QStringLiteral("doc.dv0"), r);
    EXPECT_EQ(text.count(QStringLiteral("Falta una línea entre las líneas 23 y 24")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("La línea 30 sobra")) && text.contains(QStringLiteral("La línea 40 sobra")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("La línea 50 sobra"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Hay otros 2 lugares donde sobra o falta una línea."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" y %1 más.").arg(PreferencesFileItems().size() - 12)))
        << text.toStdString();
    EXPECT_LT(text.size(), 1200) << text.toStdString();
}
