/*
 * Checks how the environment preferences file is read. It covers a round trip through the writer,
 * the blank A4 record given for a missing, empty, oversized or non-regular file, the conversion
 * and bound of each item, the checks on guide counts, short files, the shipped file and the
 * per-user copy. Each test builds the encoded preferences as a list of lines, often with one line
 * replaced by its 1-based item number, and reads the list back through a temporary folder.
 * PerUserFolder points XDG_CONFIG_HOME at a private folder for one test and restores the variable
 * when it goes out of scope.
 */
#include "document/preferences_file.h"
#include "shell/environment_loader.h"
#include "shell/state.h"
#include "support/document_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <sys/stat.h>

using testsupport::DistinctPreferences;
using testsupport::WriteBytes;

namespace {

// A preferences file with guides at 10.5 and 20 and none vertical, as lines: every
// item then stands on the line of its own number.
QList<QByteArray> Lines(Preferencias p = DistinctPreferences())
{
    // Fixing both guide counts fixes the line layout, so the item numbers used by WithLine stay
    // the same whatever DistinctPreferences holds in its guide fields.
    p.nguiash = 2;
    p.guiash = {0.0, 10.5, 20.0};
    p.nguiasv = 0;
    p.guiasv = {0.0};
    // Splitting on '\n' leaves an empty last piece after the final line end, and removing it
    // leaves one entry per item, so lines[n - 1] holds item n.
    QList<QByteArray> lines = EncodePreferences(p).split('\n');
    lines.removeLast(); // after the last line end
    return lines;
}

Preferencias ReadLines(const QList<QByteArray>& lines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Inicio.STP"));
    // An empty list writes an empty file, and any other list gets a line end after its last line,
    // as written files have. The QTemporaryDir removes the file on return, after the read has
    // finished.
    WriteBytes(path, lines.join('\n') + (lines.isEmpty() ? "" : "\n"));
    return ReadEnvironmentFile(path);
}

Preferencias WithLine(int n, const QByteArray& text)
{
    QList<QByteArray> lines = Lines();
    // The '\r' is the one each line keeps before its '\n' after the split, so only the item's text
    // differs from its neighbours.
    lines[n - 1] = text + '\r';
    return ReadLines(lines);
}

// A sheet of no size is A4, and a work block of none fills it.
Preferencias BlankA4()
{
    // This is the result every failed read is compared with: a default record with only the paper
    // and the work block set to 210 by 297.
    Preferencias p;
    p.anchopapel = p.H = 210;
    p.altopapel = p.V = 297;
    return p;
}

// A per-user configuration folder of this test alone (a private XDG_CONFIG_HOME).
class PerUserFolder {
public:
    // Saving both the value and whether it was set lets the destructor tell an empty but set
    // variable from an absent one, and unset the variable only in the second case.
    PerUserFolder() : saved_(qgetenv("XDG_CONFIG_HOME")), hadSaved_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit());
        path = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        // The check fails the test if the per-user folder is not inside the private one, so the
        // test never writes into the account's own configuration.
        EXPECT_TRUE(path.startsWith(home_.path())) << path.toStdString();
        QDir().mkpath(path);
    }
    ~PerUserFolder()
    {
        if (hadSaved_)
            qputenv("XDG_CONFIG_HOME", saved_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString path;

private:
    // Declared first, so it is constructed before the constructor body uses its path and removed
    // only after the destructor body has restored the variable.
    QTemporaryDir home_;
    QByteArray saved_;
    bool hadSaved_;
};

} // namespace

TEST(EnvironmentLoader, ReadsBackWhatTheWriterWrote)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Inicio.STP"));
    const Preferencias p = DistinctPreferences();
    WritePreferencesFile(path, p);
    EXPECT_EQ(ReadEnvironmentFile(path), p);
    // A second read giving the same record shows that a read leaves nothing behind that changes
    // the next one.
    EXPECT_EQ(ReadEnvironmentFile(path), p) << "reading twice gives the same";
}

TEST(EnvironmentLoader, NoFileOrAnEmptyOneGivesABlankA4Record)
{
    QTemporaryDir dir;
    EXPECT_EQ(ReadEnvironmentFile(dir.filePath(QStringLiteral("missing.STP"))), BlankA4());
    // Reading a missing file must not create it.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.STP"))));
    EXPECT_EQ(ReadEnvironmentFile(dir.path()), BlankA4()) << "a folder";
    EXPECT_EQ(ReadLines({}), BlankA4()) << "an empty file";
}

TEST(EnvironmentLoader, WhatIsNotARegularFileReadsAsNoFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.STP"));
    // The FIFO has no writer, so the call returns only if the loader never waits on it. /dev/zero,
    // a device with no end, must likewise give the blank record.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(ReadEnvironmentFile(fifo), BlankA4()) << "no writer: the read never waits for one";
    EXPECT_EQ(ReadEnvironmentFile(QStringLiteral("/dev/zero")), BlankA4()) << "never read without end";

    const QString big = dir.filePath(QStringLiteral("big.STP"));
    QByteArray bytes = EncodePreferences(DistinctPreferences());
    // Padding makes the file exactly one byte larger than kMaxPreferencesFileBytes. After chop(1)
    // it is exactly at the limit and is read, so the limit is inclusive and trailing spaces do not
    // disturb the items.
    bytes.append(QByteArray(kMaxPreferencesFileBytes + 1 - bytes.size(), ' '));
    WriteBytes(big, bytes);
    EXPECT_EQ(ReadEnvironmentFile(big), BlankA4()) << "larger than any file the program writes";
    bytes.chop(1);
    WriteBytes(big, bytes);
    EXPECT_EQ(ReadEnvironmentFile(big).calias, DistinctPreferences().calias);
}

TEST(EnvironmentLoader, ConvertsEachItemByItsFieldsRule)
{
    // Item 2 is floored, not truncated toward zero: 12.7 gives 12 and -0.5 gives -1. A value
    // beyond 32767, or text that is not a number, gives 0.
    EXPECT_EQ(WithLine(2, "12.7").alineacion, 12) << "16-bit: rounded down";
    EXPECT_EQ(WithLine(2, "-0.5").alineacion, -1);
    EXPECT_EQ(WithLine(2, "40000").alineacion, 0) << "outside the 16-bit range";
    EXPECT_EQ(WithLine(2, "abc").alineacion, 0);
    EXPECT_EQ(WithLine(4, "2.5").base, 2) << "base rounds down here";
    EXPECT_EQ(WithLine(4, "3e10").base, 0) << "outside the 32-bit range";
    // The colour items round half to even: 12.5 gives 12 and 13.5 gives 14.
    EXPECT_EQ(WithLine(70, "12.7").colorfraccion, 13) << "the fraction colours round to the nearest";
    EXPECT_EQ(WithLine(69, "12.5").fondofraccion, 12);
    EXPECT_EQ(WithLine(69, "13.5").fondofraccion, 14);
    EXPECT_EQ(WithLine(69, "3e10").fondofraccion, 0);
    // A boolean item is true for "#TRUE#" or any non-zero number, and false for other text.
    EXPECT_EQ(WithLine(3, "#TRUE#").comp, true);
    EXPECT_EQ(WithLine(3, "-2").comp, true) << "a number that is not 0";
    EXPECT_EQ(WithLine(3, "maybe").comp, false);
    EXPECT_EQ(WithLine(25, "maybe").correlativo, false);
    EXPECT_EQ(WithLine(6, "  7.5 mm").CABECERA, 7.5) << "numeric prefix";
    EXPECT_EQ(WithLine(80, "-2").Dh, 0) << "a division count is never negative";
    EXPECT_EQ(WithLine(90, "500").zoom, 160) << "the zoom stays in 10..160";
    // Singles up to their largest value, then within their item's bound; beyond a
    // Single the field is 0.
    EXPECT_EQ(WithLine(23, "3.4028235e+38").compx, 1000.0f);
    EXPECT_EQ(WithLine(24, "-3.4028235E38").compy, -1000.0f);
    EXPECT_EQ(WithLine(23, "3.5e38").compx, 0.0f);
    // A value that overflows a Double reads as 0 in every kind of field, not as the field's bound.
    EXPECT_EQ(WithLine(6, "1e999").CABECERA, 0.0) << "beyond the Double range";
    EXPECT_EQ(WithLine(2, "-1e999").alineacion, 0);
    EXPECT_EQ(WithLine(70, "1e999").colorfraccion, 0);

    // The sheet: 0 in any form becomes A4, as does a size no sheet has.
    EXPECT_EQ(WithLine(93, "0.0").anchopapel, 210);
    EXPECT_EQ(WithLine(94, "0").altopapel, 297);
    EXPECT_EQ(WithLine(93, "-5").anchopapel, 210);

    // Every number within the bound that a document's preferences hold it to.
    EXPECT_EQ(WithLine(93, "0.001").anchopapel, kMinPaperMm);
    EXPECT_EQ(WithLine(94, "2000").altopapel, kMaxLengthMm);
    EXPECT_EQ(WithLine(42, "-1").MARGEND, -1) << "an area margin may be negative";
    EXPECT_EQ(WithLine(42, "-1500").MARGEND, -kMaxLengthMm);
    EXPECT_EQ(WithLine(58, "-3").x1h, -3);
    EXPECT_EQ(WithLine(92, "-210").sangriasup, -210) << "an indent may be negative";
    EXPECT_EQ(WithLine(91, "-1000.01").sangriaizq, -kMaxLengthMm);
    // The origin's bound is wider than kMaxLengthMm, since -1000.01 already lies beyond that bound
    // for an indent.
    EXPECT_EQ(WithLine(88, "-2050").origenx, -2050) << "the view's origin at the largest zoom";
    EXPECT_EQ(WithLine(50, "-1").sizenumero, 0);
    EXPECT_EQ(WithLine(46, "16777216").fondonumero, 0);
    // The colour items keep the low 24 bits after rounding. -1 gives 0xFFFFFF, 16777216
    // (0x1000000) gives 0, and 16777471.4 rounds to 0x10000FF and gives 255.
    EXPECT_EQ(WithLine(47, "-1").colornumero, 0xFFFFFF);
    EXPECT_EQ(WithLine(70, "16777471.4").colorfraccion, 255);
    // 300 characters exceed the field, so the whole text is dropped rather than cut short.
    EXPECT_EQ(WithLine(7, '"' + QByteArray(300, 'X') + '"').calias, QString()) << "longer than a field shows";
    // A block of no width fills the sheet from its indent, also from one left of
    // the paper's corner.
    const Preferencias noBlock = WithLine(83, "-210");
    EXPECT_EQ(noBlock.H, noBlock.anchopapel - noBlock.sangriaizq);
    EXPECT_EQ(noBlock.V, DistinctPreferences().V);
    QList<QByteArray> leftOfTheCorner = Lines();
    // Index 82 is item 83, the block width, and index 90 is item 91, the left indent. With an
    // indent of -10, the block is 10 wider than the paper.
    leftOfTheCorner[82] = "-210\r";
    leftOfTheCorner[90] = "-10\r";
    const Preferencias noBlockLeft = ReadLines(leftOfTheCorner);
    EXPECT_EQ(noBlockLeft.H, noBlockLeft.anchopapel + 10);

    // A damaged line leaves the buffer as it was: the item takes the text before it.
    QList<QByteArray> lines = Lines();
    // The text read for item 6 is still in the buffer when the unclosed quote on item 7 fails, so
    // calias shows "cabecera".
    lines[5] = "\"cabecera\"\r"; // CABECERA, a number field, gets a text: 0
    lines[6] = "\"unclosed\r";   // calias
    const Preferencias damaged = ReadLines(lines);
    EXPECT_EQ(damaged.CABECERA, 0);
    EXPECT_EQ(damaged.calias, QStringLiteral("cabecera"));
    EXPECT_EQ(damaged.AUTOCLAVE, DistinctPreferences().AUTOCLAVE) << "the next item is read normally";
}

TEST(EnvironmentLoader, GuideCountsAreCheckedBeforeSizing)
{
    Preferencias none = WithLine(37, "0");
    EXPECT_EQ(none.nguiash, 0);
    EXPECT_EQ(none.guiash.size(), 1u) << "only index 0";
    EXPECT_EQ(none.cursiva, true) << "the two positions are then read as later items: 10.5 is not 0";
    EXPECT_EQ(none.MARGEND, 20.0);

    // 30000 is below the 32767 that ReadsTheLargestGuideCounts reads, yet here, in a file holding
    // two positions, it sizes nothing, just as -1 does.
    for (const char* bad : {"-1", "30000"}) {
        const Preferencias p = WithLine(37, bad);
        EXPECT_EQ(p.nguiash, 0) << bad;
        EXPECT_EQ(p.guiash.size(), 1u) << bad;
    }
    const Preferencias two = WithLine(37, "2");
    EXPECT_EQ(two.guiash, (std::vector<double>{0.0, 10.5, 20.0}));
}

TEST(EnvironmentLoader, AShortFileRepeatsItsLastItem)
{
    // The file ends right after the guide positions.
    QList<QByteArray> lines = Lines().mid(0, 40);
    // Once the file ends, later items read from the last value, 20, where their type takes it. Dh,
    // tipo, subrayado and origenx come out empty or zero, the zoom is held at its lower bound of
    // 10, and the sheet falls back to A4.
    const Preferencias p = ReadLines(lines);
    EXPECT_EQ(p.guiash, (std::vector<double>{0.0, 10.5, 20.0}));
    EXPECT_EQ(p.cursiva, true);
    EXPECT_EQ(p.MARGEND, 20.0);
    EXPECT_EQ(p.aliasnumero, QStringLiteral("20"));
    EXPECT_EQ(p.colornumero, 20);
    EXPECT_EQ(p.ver, 20);
    EXPECT_EQ(p.Dh, 0);
    EXPECT_EQ(p.tipo, QString());
    EXPECT_EQ(p.subrayado, false);
    EXPECT_EQ(p.origenx, 0.0);
    EXPECT_EQ(p.zoom, 10);
    EXPECT_EQ(p.anchopapel, 210);
    EXPECT_EQ(p.altopapel, 297);
    EXPECT_EQ(p.guiasv.size(), 1u);

    // A header alone: every text field holds the header's text.
    const Preferencias header = ReadLines(Lines().mid(0, 1));
    EXPECT_EQ(header.calias, QStringLiteral("Archivo de Entorno. Velantriov1.0"));
    EXPECT_EQ(header.alineacion, 0);
    EXPECT_EQ(header.tipo, QString());
}

TEST(EnvironmentLoader, TheShippedFileHoldsSensibleDefaults)
{
    const QString shipped = QStringLiteral(VELANTRIO_SOURCE_DIR "/resources/Inicio.STP");
    // The default record passed in is the one reading starts from. whole() holds only if every
    // item was present, of its type and in range.
    const PreferencesReading read = ReadPreferencesFile(shipped, Preferencias());
    EXPECT_TRUE(read.whole()) << "a whole file, every item of its type and in range";
    const Preferencias& p = read.pref;
    EXPECT_EQ(ReadEnvironmentFile(shipped), p);
    EXPECT_EQ(p.tipo, QStringLiteral("A4"));
    EXPECT_EQ(p.anchopapel, 210);
    EXPECT_EQ(p.altopapel, 297);
    EXPECT_FALSE(p.orient);
    EXPECT_EQ(p.Dh, 0);
    EXPECT_EQ(p.dV, 0);
    EXPECT_EQ(p.H, 210);
    EXPECT_EQ(p.V, 297);
    for (const QString& font : {p.fuentnumero, p.fuenteserifrac, p.fuenclave})
        EXPECT_EQ(font, QStringLiteral("Arial"));
    for (double size : {p.sizenumero, p.sizeserifrac, p.tamclave, p.sizeetiqueta})
        EXPECT_EQ(size, 12);
    for (Long colour : {p.colornumero, p.colorserie, p.colorfraccion, p.colorclave, p.coloretiqueta})
        EXPECT_EQ(colour, 0);
    for (Long back : {p.fondonumero, p.fondoserie, p.fondofraccion, p.fondoclave, p.fondoetiqueta, p.colordocumento})
        EXPECT_EQ(back, 0xFFFFFF);
    EXPECT_EQ(p.cabezanumero, QStringLiteral("Nº"));
    EXPECT_EQ(p.aliasnumero, QStringLiteral("000"));
    EXPECT_EQ(p.anteriorSerie, QStringLiteral("Serie"));
    EXPECT_EQ(p.posteriorserie, QStringLiteral("ª"));
    EXPECT_EQ(p.anteriorFraccion, QStringLiteral("Fracción"));
    EXPECT_EQ(p.canterior, QStringLiteral("Clave:"));
    EXPECT_EQ(p.calias, QStringLiteral(" X X X X X"));
    EXPECT_TRUE(p.reglas);
    EXPECT_TRUE(p.verguias);
    EXPECT_EQ(p.zoom, 100);
    EXPECT_EQ(p.nguiash, 0);
    EXPECT_EQ(p.nguiasv, 0);
}

TEST(EnvironmentLoader, UsesThePerUserCopyWhenThereIsOne)
{
    PerUserFolder user;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Inicio.STP"));
    // With no per-user copy, the path is the file beside the executable.
    EXPECT_EQ(RutaEntorno(), beside);

    const QString own = QDir(user.path).filePath(QStringLiteral("Inicio.STP"));
    Preferencias p = DistinctPreferences();
    WritePreferencesFile(own, p);
    // Once a per-user copy exists, it is chosen over the one beside the executable.
    EXPECT_EQ(RutaEntorno(), own);

    // Both records are replaced whole: nothing set before survives.
    Entorno.nguiash = 7;
    Entorno.guiash.assign(8, 1.0);
    PrefsActivo.tipo = QStringLiteral("antes");
    // The load assigns the file's record to both Entorno and PrefsActivo.
    CargaEntorno();
    EXPECT_EQ(Entorno, p);
    EXPECT_EQ(PrefsActivo, p);
}

TEST(EnvironmentLoader, ReadsTheLargestGuideCounts)
{
    Preferencias p = DistinctPreferences();
    // 32767 is the largest 16-bit count, and each vector holds count + 1 elements.
    p.nguiash = p.nguiasv = 32767;
    p.guiash.assign(32768, 2.5);
    p.guiasv.assign(32768, -1.0);
    p.guiash[0] = p.guiasv[0] = 0.0; // element 0 is never stored
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Inicio.STP"));
    WritePreferencesFile(path, p);
    const Preferencias read = ReadEnvironmentFile(path);
    EXPECT_EQ(read.guiash, p.guiash);
    EXPECT_EQ(read.guiasv, p.guiasv);
    EXPECT_EQ(read.altopapel, p.altopapel) << "every later item in its place";
}
