/*
 * Runs the current test again in a child copy of the test program when this process's screen lacks
 * the asked pixel ratio or size. The child gets QT_SCALE_FACTOR set to the ratio and a mark
 * variable. With a size, it also gets an offscreen platform that reads a screen description from a
 * temporary folder. Only the current test is selected, through --gtest_filter. The parent judges
 * the child by its exit and its output and returns false, so the caller stops there.
 */
#include "support/screen_ratio.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

namespace {
constexpr char kChildMark[] = "VELANTRIO_TEST_RATIO";

// The screen's size in device pixels.
QSize DevicePixels()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the size is invalid, so it never equals a size that was asked for;
    // otherwise, for example, 1280 x 720 logical at a ratio of 1.5 gives 1920 x 1080.
    return screen ? (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize() : QSize();
}

} // namespace

bool OnScreenOfRatio(double ratio, QSize devicePixels)
{
    // An invalid size asks for no particular size, so any screen size matches.
    const bool sized = !devicePixels.isValid() || DevicePixels() == devicePixels;
    if (qFuzzyCompare(qApp->devicePixelRatio(), ratio) && sized)
        return true;
    // The mark means this process is already the child; starting yet another would repeat without
    // end, so a mismatch here is a failure.
    if (qEnvironmentVariableIsSet(kChildMark)) {
        ADD_FAILURE() << "the screen's pixel ratio is " << qApp->devicePixelRatio() << ", not " << ratio
                      << ", or its size is not the one asked for";
        return false;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));
    env.insert(QString::fromLatin1(kChildMark), QStringLiteral("1"));
    // The offscreen screen of that size, as its platform reads it from a file.
    QTemporaryDir folder;
    if (devicePixels.isValid()) {
        QFile config(folder.filePath(QStringLiteral("screen.json")));
        // The folder lives until this function returns, which is after the child has finished, so
        // the file exists for as long as the child may read it.
        if (!folder.isValid() || !config.open(QIODevice::WriteOnly)) {
            ADD_FAILURE() << "no screen description could be written";
            return false;
        }
        // The description gives one screen of the asked device size at a ratio of 1, so the ratio
        // comes from QT_SCALE_FACTOR.
        config.write(QStringLiteral(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2,)"
                                    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                         .arg(devicePixels.width())
                         .arg(devicePixels.height())
                         .toUtf8());
        config.close();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config.fileName());
    }
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    // Waits up to 120000 ms; a child still running by then counts as a failure.
    const bool finished = child.waitForFinished(120000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    // Besides exit code 0, gtest's OK line for this test's full name must appear, so a filter that
    // matched no test does not pass.
    EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                && output.contains(QStringLiteral("[       OK ] ") + name))
        << "at a pixel ratio of " << ratio << ":\n"
        << output.toStdString();
    // False in both outcomes: in this process the test has ended, whatever the child's result.
    return false;
}

} // namespace testsupport
