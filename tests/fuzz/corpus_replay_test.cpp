// Feeds every kept input of every fuzz target to it again, so that a fault once
// found stays mended. A failing input aborts with its file name on the output.

#include "fuzz/fuzz_target.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kCorpus = QStringLiteral(VELANTRIO_SOURCE_DIR "/tests/fuzz/corpus");

std::vector<std::string> TargetNames()
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : fuzz::Targets())
        names.push_back(name);
    return names;
}

class FuzzCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzCorpus, EveryKeptInputPasses)
{
    const QDir dir(kCorpus + u'/' + QString::fromStdString(GetParam()));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // Every target keeps at least the seeds it starts from.
    ASSERT_FALSE(files.isEmpty()) << "no inputs in " << dir.path().toStdString();
    const fuzz::Entry entry = fuzz::Targets().at(GetParam());
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        // An exact-size copy: reading one byte past the input is caught.
        const std::vector<uint8_t> input(bytes.begin(), bytes.end());
        std::fprintf(stderr, "replaying %s\n", qPrintable(file.fileName()));
        entry(input.data(), input.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(FuzzCorpusFolders, EachNamesATarget)
{
    for (const QString& name : QDir(kCorpus).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_TRUE(fuzz::Targets().count(name.toStdString())) << name.toStdString();
}

} // namespace
