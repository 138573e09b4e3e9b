/*
 * Tests the table file format. EncodeTableFile writes seven header values, four lines for each row
 * and an optional picture list, one item per CRLF line. DecodeTableFile reads such a file back and
 * throws a runtime error, whose number DecodeError collects. DecodeTableFileAsFarAsReadable
 * reports what it could read, together with the first failure and notes on values it took loosely.
 * ThreeRows and TwoPictures supply known content, and their expected encoding is spelled out in
 * the first test.
 */
#include "document/table_file.h"
#include "runtime/errors.h"
#include "support/document_fixtures.h"
#include "support/error_of.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::CrLfLines;

namespace {

// Slot 0 of fila is a default row, and the real rows sit at indices 1 to filas. Row 2 holds a
// non-ASCII letter and a comma, to test quoting. Row 3 has an empty key and a negative value.
Tabla ThreeRows()
{
    Tabla t;
    t.base = 100;
    t.costepart = 2.5;
    // One third must come out as "0.3333333333333333" and read back equal, so costs are written
    // with 16 significant digits.
    t.costeserie = 1.0 / 3.0;
    t.fracserie = 10;
    t.hasta = 20;
    t.desde = 7;
    t.filas = 3;
    // The file writes a row as its key, then its fourth, first and third values: {1, "ABC01234",
    // 7, 1} becomes "ABC01234", 1, 1, 7.
    t.fila = {FilaTabla(), {1, QStringLiteral("ABC01234"), 7, 1}, {2, QStringLiteral("Ñ, coma"), 7, 2}, {3, QString(), -8, 10}};
    return t;
}

// As with rows, slot 0 is a default entry. The first name holds a comma and a path, and 1e-3 must
// be written as "0.001".
std::vector<Imagen> TwoPictures()
{
    return {Imagen(), {QStringLiteral("/home/ana/logo, nuevo.bmp"), 10.5, -3.25}, {QStringLiteral("b.jpg"), 0, 1e-3}};
}

// Gives 0 when decoding throws nothing, and otherwise the number of the error thrown.
int DecodeError(const QByteArray& file, Tabla& t, std::vector<Imagen>* imgs = nullptr)
{
    return testsupport::ErrorOf([&] { DecodeTableFile(file, t, imgs); });
}

QByteArray FirstLines(const QByteArray& file, int n)
{
    return file.split('\n').mid(0, n).join('\n') + '\n';
}

} // namespace

TEST(TableFile, WritesHeaderRowsAndPicturesOnePerLine)
{
    const QStringList lines = CrLfLines(EncodeTableFile(ThreeRows(), TwoPictures(), 2));
    // That is 7 header lines, plus 4 × 3 row lines, plus the picture count, plus 3 × 2 picture
    // lines: 26 in all.
    const QStringList expected = {
        "100", "2.5", "0.3333333333333333", "10", "20", "7", "3",
        "\"ABC01234\"", "1", "1", "7",
        "\"Ñ, coma\"", "2", "2", "7",
        "\"\"", "10", "3", "-8",
        "2", "\"/home/ana/logo, nuevo.bmp\"", "10.5", "-3.25", "\"b.jpg\"", "0", "0.001",
    };
    EXPECT_EQ(lines, expected);

    Tabla empty;
    // With no pictures passed, not even a picture count is written.
    EXPECT_EQ(CrLfLines(EncodeTableFile(empty)).size(), 7) << "no rows, no pictures";
}

TEST(TableFile, RoundTripsWithAndWithoutPictures)
{
    const Tabla t = ThreeRows();
    Tabla read;
    std::vector<Imagen> imgs;
    DecodeTableFile(EncodeTableFile(t, TwoPictures(), 2), read, &imgs);
    EXPECT_EQ(read, t);
    EXPECT_EQ(imgs, TwoPictures());

    // No pictures: the file ends after its rows and the list is left as it was.
    const std::vector<Imagen> before = {Imagen(), {QStringLiteral("keep"), 1, 2}};
    imgs = before;
    read = Tabla();
    // The decoder must accept LF-only line ends and a last line with no end at all.
    QByteArray lf = EncodeTableFile(t).replace("\r\n", "\n");
    lf.chop(1); // LF-only lines and no last line end are read alike
    DecodeTableFile(lf, read, &imgs);
    EXPECT_EQ(read, t);
    EXPECT_EQ(imgs, before);

    // The table panel reads the table part only.
    read = Tabla();
    // A null picture pointer reads the table part only.
    DecodeTableFile(EncodeTableFile(t, TwoPictures(), 2), read);
    EXPECT_EQ(read, t);
}

TEST(TableFile, AFailureKeepsWhatWasReadBeforeIt)
{
    const QByteArray file = EncodeTableFile(ThreeRows(), TwoPictures(), 2);
    Tabla t;
    t.filas = 99;
    EXPECT_EQ(DecodeError(FirstLines(file, 13), t), rt::ErrInputPastEnd) << "ends inside row 2";
    EXPECT_EQ(t.base, 100);
    EXPECT_EQ(t.desde, 7);
    // The whole rows before the cut; the row read in part is dropped.
    EXPECT_EQ(t.filas, 1);
    ASSERT_EQ(t.fila.size(), 2u);
    EXPECT_EQ(t.fila[1], ThreeRows().fila[1]);

    // A row count the rest of the file cannot hold sizes nothing: the rows are read
    // while the file lasts, up to the picture list, whose file name is no number.
    QByteArray huge = file;
    // Only the row count changes. The rows are read until the picture list, whose name line is not
    // a number, so the error is a type mismatch.
    huge.replace("\r\n3\r\n\"ABC", "\r\n9000000\r\n\"ABC");
    t = Tabla();
    t.filas = 5;
    EXPECT_EQ(DecodeError(huge, t), rt::ErrTypeMismatch);
    ASSERT_GE(t.filas, 3);
    EXPECT_EQ(t.fila.size(), static_cast<size_t>(t.filas) + 1);
    // A small capacity shows the vector grew row by row and was never reserved from the stated
    // count.
    EXPECT_LT(t.fila.capacity(), 64u);
    for (size_t r = 1; r <= 3; ++r)
        EXPECT_EQ(t.fila[r], ThreeRows().fila[r]) << r;

    QByteArray manyPictures = file;
    manyPictures.replace("\r\n2\r\n\"/home", "\r\n500\r\n\"/home");
    std::vector<Imagen> imgs;
    // With 500 stated and 2 present, the list stays empty, so no partial picture list reaches the
    // caller.
    EXPECT_EQ(DecodeError(manyPictures, t, &imgs), rt::ErrInputPastEnd);
    EXPECT_TRUE(imgs.empty());

    QByteArray wide = file;
    // 3e9 exceeds a 32-bit int and must fail as an overflow, not wrap.
    wide.replace("\r\n20\r\n", "\r\n3e9\r\n");
    EXPECT_EQ(DecodeError(wide, t), rt::ErrOverflow) << "hasta outside the 32-bit range";
}

TEST(TableFile, ACountNoTableCanHoldIsRefusedBeforeAnythingIsSized)
{
    // Six zero header values. The row count and the picture count follow.
    const QByteArray header = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    // Files long enough to hold what they state: only the bound refuses them.
    const QByteArray manyRows = QByteArray::number(kMaxTableRows + 1) + "\r\n" + QByteArray("\n0\n0\n0\n").repeated(kMaxTableRows + 1);
    const QByteArray pictures = QByteArray("\n0\n0\n").repeated(kMaxTablePictures + 1);
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"a negative row count", header + "-1\r\n"},
        {"a negative picture count", header + "0\r\n-7\r\n"},
        {"more rows than any table", header + manyRows},
        {"more pictures than any document", header + "0\r\n" + QByteArray::number(kMaxTablePictures + 1) + "\r\n" + pictures},
    };
    for (const auto& c : cases) {
        Tabla t;
        std::vector<Imagen> imgs;
        EXPECT_EQ(DecodeError(c.file, t, &imgs), rt::ErrOverflow) << c.what;
        // Every refused case must fail before any row is added beyond the default slot 0.
        EXPECT_LE(t.fila.size(), 1u) << c.what << ": no row beyond the stated ones";
        EXPECT_TRUE(imgs.empty()) << c.what;
    }
    Tabla t;
    std::vector<Imagen> imgs;
    // Exactly kMaxTablePictures is accepted. Its size is one more because of slot 0.
    EXPECT_EQ(DecodeError(header + "0\r\n" + QByteArray::number(kMaxTablePictures) + "\r\n" + pictures, t, &imgs), 0);
    EXPECT_EQ(imgs.size(), static_cast<size_t>(kMaxTablePictures) + 1);
}

TEST(TableFile, ACountIsCheckedAgainstTheItemsEachEntryNeeds)
{
    // Each row takes four lines: an empty key and three numbers is the shortest
    // row. A count that passes a check of one byte each must still fail.
    const QByteArray header = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    const QByteArray rows = QByteArray("\n0\n0\n0\n").repeated(10);
    Tabla t;
    EXPECT_EQ(DecodeError(header + "10\r\n" + rows, t), 0);
    EXPECT_EQ(t.filas, 10);
    // Ten rows are 70 bytes, so a count of 40 passes a check of one byte per row. It still fails,
    // because 40 rows need 160 lines.
    for (int count : {11, 20, 40}) {
        t = Tabla();
        EXPECT_EQ(DecodeError(header + QByteArray::number(count) + "\r\n" + rows, t), rt::ErrInputPastEnd) << count;
        EXPECT_EQ(t.filas, 10) << "the rows the file holds, for a count of " << count;
        // A capacity of 11 at most means slot 0 plus the ten rows read, never a reservation for
        // the count.
        EXPECT_LE(t.fila.capacity(), 11u) << "nothing sized by the count " << count;
    }

    // Three items each for a picture.
    const QByteArray pictures = QByteArray("\n0\n0\n").repeated(10);
    std::vector<Imagen> imgs;
    EXPECT_EQ(DecodeError(header + "0\r\n10\r\n" + pictures, t, &imgs), 0);
    EXPECT_EQ(imgs.size(), 11u);
    // Ten pictures are 30 lines. A count of 29 fits one line each but needs 87 lines.
    for (int count : {11, 29}) {
        imgs.clear();
        EXPECT_EQ(DecodeError(header + "0\r\n" + QByteArray::number(count) + "\r\n" + pictures, t, &imgs), rt::ErrInputPastEnd) << count;
        EXPECT_TRUE(imgs.empty()) << count;
    }
}

TEST(TableFile, ReadsAndWritesFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tabla"));
    WriteTableFile(path, ThreeRows());
    Tabla read;
    ReadTableFile(path, read);
    EXPECT_EQ(read, ThreeRows());
    // Reading a missing path throws, and it must not create the file.
    EXPECT_THROW(ReadTableFile(dir.filePath(QStringLiteral("none.tv0")), read), rt::RuntimeError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.tv0"))));
}

// A count that cannot be believed does not drop the rows behind it: each item is
// read from its own line, and the rows the file holds are read (each starts with
// its quoted key). What the file holds otherwise than the program writes it is said.
TEST(TableFile, TheRowsAFileHoldsAreReadWhateverItsCountSays)
{
    const Tabla t = ThreeRows();
    const QByteArray file = EncodeTableFile(t, TwoPictures(), 2);
    // Replaces the 1-based line n with text and keeps its '\r', so the CRLF form survives.
    const auto withLine = [&](int n, const QByteArray& text) {
        QList<QByteArray> lines = file.split('\n');
        lines[n - 1] = text + '\r';
        return lines.join('\n');
    };
    const struct Case {
        const char* what;
        QByteArray file;
        bool whole;
        Long statedRows;
        int failure; // of the first failure, 0 none
    } cases[] = {
        {"the file as written", file, true, 3, 0},
        {"blank lines after it", EncodeTableFile(t) + "\r\n\r\n\r\n", true, 3, 0},
        {"a row count of 0", withLine(7, "0"), false, 0, rt::ErrOverflow},
        {"a row count of 1", withLine(7, "1"), false, 1, rt::ErrOverflow},
        {"a row count that is a word", withLine(7, "zz"), false, -1, rt::ErrTypeMismatch},
        {"a row count that is not a number", withLine(7, "NaN"), false, -1, rt::ErrTypeMismatch},
        {"a row count of -1", withLine(7, "-1"), false, -1, rt::ErrOverflow},
        {"a cost with a decimal comma", withLine(2, "2,5"), false, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TableFileReading r = DecodeTableFileAsFarAsReadable(c.file);
        EXPECT_EQ(r.table, t);
        // The decimal-comma case has no failure, but whole() is still false, so a value taken
        // loosely also makes the reading not whole.
        EXPECT_EQ(r.whole(), c.whole);
        EXPECT_EQ(r.statedRows, c.statedRows);
        EXPECT_EQ(r.failure ? r.failure->number() : 0, c.failure);
        if (c.failure != 0) {
            // Every failure description has to name the line it occurred on.
            EXPECT_TRUE(r.failure->description().contains(QStringLiteral("línea")))
                << r.failure->description().toStdString();
        }
        // The blank-lines file was written without pictures, so it has no picture list at all.
        if (QByteArray(c.what).startsWith("blank")) {
            EXPECT_FALSE(r.hasPictureList);
        } else {
            EXPECT_EQ(r.pictures, TwoPictures());
        }
    }
    const TableFileReading comma = DecodeTableFileAsFarAsReadable(withLine(2, "2,5"));
    EXPECT_EQ(comma.readAround.first, std::vector<QString>{QStringLiteral("«2,5» de la línea 2")});

    // A header item that cannot be taken keeps the value given to start alone.
    Tabla start;
    start.base = 7;
    const TableFileReading base = DecodeTableFileAsFarAsReadable(withLine(1, ""), start);
    EXPECT_EQ(base.table.base, 7);
    EXPECT_EQ(base.table.filas, 3);
    EXPECT_EQ(base.table.desde, t.desde);
    EXPECT_FALSE(base.whole());
}

TEST(TableFile, ARowThatCannotBeReadIsDroppedAloneAndNothingElseChangesInSilence)
{
    const Tabla t = ThreeRows();
    const QByteArray file = EncodeTableFile(t, TwoPictures(), 2);
    QList<QByteArray> lines = file.split('\n');
    const auto edited = [&](std::function<void(QList<QByteArray>&)> edit) {
        QList<QByteArray> l = lines;
        edit(l);
        return l.join('\n');
    };
    // Rows 1 to 3 stand on lines 8-11, 12-15 and 16-19.
    const auto firstAndLast = [&] {
        Tabla expected = t;
        expected.fila.erase(expected.fila.begin() + 2);
        expected.filas = 2;
        return expected;
    }();
    const struct Case {
        const char* what;
        QByteArray file;
        Tabla table;
        QString failure; // its description, empty for none
        std::vector<QString> fractions;
        std::vector<QString> quotedTexts;
    } cases[] = {
        {"a word for a row's fraction", edited([](auto& l) { l[12] = "x\r"; }), firstAndLast,
         QStringLiteral("No coinciden los tipos en la línea 13"), {}, {}},
        {"a row's line removed", edited([](auto& l) { l.removeAt(12); }), firstAndLast,
         QStringLiteral("No coinciden los tipos en la línea 15"), {}, {}},
        {"a blank line inside a row", edited([](auto& l) { l.insert(12, "\r"); }), firstAndLast,
         QStringLiteral("No coinciden los tipos en la línea 13"), {}, {}},
        {"a key with a quote inside", edited([](auto& l) { l[7] = "\"AB\"C12345\"\r"; }),
         [&] {
             Tabla expected = t;
             // A quote inside a key is read as an apostrophe, and the original text is recorded in
             // quotedTexts.
             expected.fila[1].clave = QStringLiteral("AB'C12345");
             return expected;
         }(),
         {}, {}, {QStringLiteral("«AB\"C12345» de la línea 8")}},
        {"a fraction in a row's number", edited([](auto& l) { l[9] = "3.9\r"; }),
         [&] {
             Tabla expected = t;
             // "3.9" is rounded to 4 and recorded in fractions.
             expected.fila[1].numero = 4;
             return expected;
         }(),
         {}, {QStringLiteral("«3.9» de la línea 10 se lee 4")}, {}},
        // The count's own message names its line once.
        {"a row count of 1", edited([](auto& l) { l[6] = "1\r"; }), t,
         QStringLiteral("La tabla declara 1 filas y contiene más en la línea 12"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TableFileReading r = DecodeTableFileAsFarAsReadable(c.file);
        EXPECT_EQ(r.table, c.table);
        EXPECT_EQ(r.failure ? r.failure->description() : QString(), c.failure);
        EXPECT_EQ(r.fractions.first, c.fractions);
        EXPECT_EQ(r.quotedTexts.first, c.quotedTexts);
        // Every case here leaves the reading not whole, and the pictures after the rows are still
        // read.
        EXPECT_FALSE(r.whole());
        EXPECT_EQ(r.pictures, TwoPictures());
    }
}
