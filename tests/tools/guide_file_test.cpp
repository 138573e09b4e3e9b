/*
 * Checks the guide file format. EncodeGuideFile turns the guide counts and positions of a
 * Preferencias into bytes and DecodeGuideFile reads them back into one, while ExportGuideFile and
 * ImportGuideFile do the same through a path. As the golden bytes show, a count and each position
 * take a 128-byte record each, the horizontal count and positions first, then the vertical ones.
 * Failures are read as runtime error numbers through ErrorOf, and a failing read must leave the
 * preferences as they were.
 */
#include "runtime/errors.h"
#include "support/document_fixtures.h"
#include "support/error_of.h"
#include "tool_fixtures.h"
#include "tools/guide_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Builds preferences that hold just the given guides, horizontal then vertical.
Preferencias Guides(std::vector<double> h, std::vector<double> v)
{
    Preferencias p;
    toolfixtures::SetGuides(p, std::move(h), std::move(v));
    return p;
}

// Returns the runtime error number DecodeGuideFile raises, or 0 when it raises none.
int DecodeError(const QByteArray& data, Preferencias& p)
{
    return testsupport::ErrorOf([&] { DecodeGuideFile(data, p); });
}

int ImportError(const QString& path, Preferencias& p)
{
    return testsupport::ErrorOf([&] { ImportGuideFile(path, p); });
}

} // namespace

TEST(GuideFile, WritesCountsAndPositionsByteForByte)
{
    const Preferencias p = Guides({10.5, 20.0}, {15.0});
    const QByteArray bytes = EncodeGuideFile(p);
    // Two horizontal guides and one vertical make five records: the count at 0, positions at 128
    // and 256, the vertical count at 384 and its position at 512; every byte past each value is
    // zero.
    QByteArray golden(5 * 128, '\0');
    golden.replace(0, 2, QByteArray::fromHex("0200"));
    golden.replace(128, 8, QByteArray::fromHex("0000000000002540"));
    golden.replace(256, 8, QByteArray::fromHex("0000000000003440"));
    golden.replace(384, 2, QByteArray::fromHex("0100"));
    golden.replace(512, 8, QByteArray::fromHex("0000000000002E40"));
    EXPECT_EQ(bytes, golden);

    // Decoding into preferences whose fields all differ shows which fields the reader writes.
    Preferencias read = testsupport::DistinctPreferences();
    const Preferencias others = read;
    DecodeGuideFile(bytes, read);
    EXPECT_EQ(read.guiash, p.guiash);
    EXPECT_EQ(read.guiasv, p.guiasv);
    // Only the guide fields change.
    read.nguiash = others.nguiash;
    read.guiash = others.guiash;
    read.nguiasv = others.nguiasv;
    read.guiasv = others.guiasv;
    EXPECT_EQ(read, others);

    // A reader accepts a file that ends right after its last value.
    Preferencias shortRead;
    // 512 + 8 keeps only the first eight bytes of the last record.
    DecodeGuideFile(golden.left(512 + 8), shortRead);
    EXPECT_EQ(shortRead, p);
}

TEST(GuideFile, CountsAndLengthsAreChecked)
{
    const QByteArray horizontalOnly = EncodeGuideFile(Guides({1, 2, 3}, {}));
    EXPECT_EQ(horizontalOnly.size(), 5 * 128) << "H + 2 records, the vertical count 0";
    Preferencias p = Guides({9}, {9});
    DecodeGuideFile(EncodeGuideFile(Guides({}, {})), p);
    EXPECT_EQ(p, Guides({}, {})) << "counts 0 and 0 remove every guide";

    // Damaged files change nothing: a negative count, a position that is no finite
    // number, or fewer records than the counts promise.
    p = Guides({4}, {});
    const QByteArray twoAndOne = EncodeGuideFile(Guides({1, 2}, {3}));
    const struct {
        const char* what;
        int offset;
        QByteArray bytes;
        int error;
    } damaged[] = {
        {"negative horizontal count", 0, QByteArray::fromHex("FFFF"), 321},
        {"negative vertical count", 3 * 128, QByteArray::fromHex("00FF"), 321},
        {"NaN position", 128, QByteArray::fromHex("000000000000F87F"), 321},
        {"infinite position", 2 * 128, QByteArray::fromHex("000000000000F07F"), 321},
        {"minus infinity among the verticals", 4 * 128, QByteArray::fromHex("000000000000F0FF"), 321},
    };
    for (const auto& d : damaged) {
        // Each damage is patched into a fresh copy of a valid file with two horizontal guides and
        // one vertical, whose vertical count sits at 3 × 128.
        QByteArray bytes = twoAndOne;
        bytes.replace(d.offset, d.bytes.size(), d.bytes);
        EXPECT_EQ(DecodeError(bytes, p), d.error) << d.what;
    }
    // None of the failed reads touched p.
    EXPECT_EQ(p, Guides({4}, {}));
    QByteArray promising = horizontalOnly;
    // The first count now promises 100 guides, far more than the file's records hold.
    promising[0] = 100;
    EXPECT_EQ(DecodeError(promising, p), rt::ErrInputPastEnd);
    // Cutting at 3 × 128 + 8 keeps the third horizontal position but drops the vertical count
    // record at 4 × 128.
    EXPECT_EQ(DecodeError(horizontalOnly.left(3 * 128 + 8), p), rt::ErrInputPastEnd) << "no vertical count";
    EXPECT_EQ(DecodeError(QByteArray(), p), rt::ErrInputPastEnd);
    EXPECT_EQ(p, Guides({4}, {}));
}

TEST(GuideFile, ExportReplacesAndImportNeverCreates)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("guias.gv0"));
    // The old file is longer than the export, so any leftover tail would show in the comparison.
    WriteBytes(path, QByteArray(4000, 'x'));
    ExportGuideFile(path, Guides({1.25}, {2.5}));
    EXPECT_EQ(ReadBytes(path), EncodeGuideFile(Guides({1.25}, {2.5}))) << "no trace of the longer old file";
    Preferencias p;
    ImportGuideFile(path, p);
    EXPECT_EQ(p, Guides({1.25}, {2.5}));

    const QString missing = dir.filePath(QStringLiteral("none.gv0"));
    EXPECT_EQ(ImportError(missing, p), rt::ErrFileNotFound);
    EXPECT_FALSE(QFile::exists(missing));

    // Only regular files within the largest size the format has.
    const QString fifo = dir.filePath(QStringLiteral("pipe.gv0"));
    // A named pipe gives a path that exists but is no regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(ImportError(fifo, p), rt::ErrPathFileAccess);
    // Two counts of 32767, each followed by 32767 zero positions, fill 2 × 32768 records of 128
    // bytes; that file is read, and one byte more is refused with ErrOutOfMemory, p keeping the
    // 32767 from the read before.
    QByteArray largest = QByteArray(2 * 32768 * 128, '\0');
    largest[0] = '\xFF'; // 32767 horizontal guides
    largest[1] = '\x7F';
    largest[32768 * 128] = '\xFF'; // and as many vertical ones
    largest[32768 * 128 + 1] = '\x7F';
    WriteBytes(path, largest);
    EXPECT_EQ(ImportError(path, p), 0);
    EXPECT_EQ(p.nguiasv, 32767);
    WriteBytes(path, largest + '\0');
    EXPECT_EQ(ImportError(path, p), rt::ErrOutOfMemory);
    EXPECT_EQ(p.nguiasv, 32767) << "untouched";
}
