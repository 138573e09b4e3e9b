#include "support/screen_ratio.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

namespace {
constexpr char kChildMark[] = "VELANTRIO_TEST_RATIO";
} // namespace

bool OnScreenOfRatio(double ratio)
{
    if (qFuzzyCompare(qApp->devicePixelRatio(), ratio))
        return true;
    if (qEnvironmentVariableIsSet(kChildMark)) {
        ADD_FAILURE() << "the screen's pixel ratio is " << qApp->devicePixelRatio() << ", not " << ratio;
        return false;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));
    env.insert(QString::fromLatin1(kChildMark), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    const bool finished = child.waitForFinished(120000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                && output.contains(QStringLiteral("[       OK ] ") + name))
        << "at a pixel ratio of " << ratio << ":\n"
        << output.toStdString();
    return false;
}

} // namespace testsupport
