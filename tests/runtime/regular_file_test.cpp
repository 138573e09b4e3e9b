/*
 * Checks that rt::ReadRegularFile returns the whole contents of a regular file no larger than the
 * given limit. Anything larger raises ErrOutOfMemory. A path that is not a regular file, or that
 * does not exist, raises its own error code.
 */
#include "runtime/errors.h"
#include "runtime/regular_file.h"
#include "support/document_fixtures.h"
#include "support/error_of.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::ErrorOf;

TEST(RegularFile, ReadsWholeFilesWithinTheLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data"));
    // 200000 bytes is more than a single read returns.
    const QByteArray bytes(200000, 'x'); // more than one read
    testsupport::WriteBytes(path, bytes);
    EXPECT_EQ(rt::ReadRegularFile(path, bytes.size()), bytes);
    // A limit one byte short of the size is refused.
    EXPECT_EQ(ErrorOf([&] { rt::ReadRegularFile(path, bytes.size() - 1); }), rt::ErrOutOfMemory);
    testsupport::WriteBytes(path, QByteArray());
    EXPECT_EQ(rt::ReadRegularFile(path, 0), QByteArray());
}

TEST(RegularFile, RefusesWhatIsNotARegularFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // A FIFO with no writer would block any read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString file = dir.filePath(QStringLiteral("file"));
    testsupport::WriteBytes(file, "x");
    // A link to a device or a directory is refused before reading. A missing name, or one under a
    // missing directory, is not found. A regular file used as a directory is a path error.
    const std::pair<QString, int> cases[] = {
        {fifo, rt::ErrPathFileAccess}, // no writer: a blocking read would wait for ever
        {zero, rt::ErrPathFileAccess}, // never ends
        {dir.path(), rt::ErrPathFileAccess},
        {dir.filePath(QStringLiteral("none")), rt::ErrFileNotFound},
        {dir.filePath(QStringLiteral("none/x")), rt::ErrFileNotFound},
        {file + QStringLiteral("/x"), rt::ErrPathNotFound},
    };
    for (const auto& [path, error] : cases) {
        const QString& name = path; // clang 14 cannot capture a structured binding
        EXPECT_EQ(ErrorOf([&] { rt::ReadRegularFile(name, 1 << 20); }), error) << path.toStdString();
    }
}
