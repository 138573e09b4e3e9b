#include "support/private_x_server.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Ends a process that was started, at the end of the scope.
struct Stop {
    QProcess& p;
    ~Stop()
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished();
        }
    }
};

} // namespace

bool OnXServer()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void RunOnPrivateXServer(const QString& gtestFilter, bool withWindowManager)
{
    if (OnXServer())
        GTEST_SKIP() << "this process is the one on the X server";
    const QString xvfb = QStringLiteral("/usr/bin/Xvfb");
    const QString openbox = QStringLiteral("/usr/bin/openbox");
    if (!QFileInfo(xvfb).isExecutable())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): this goes unchecked";
    if (withWindowManager && !QFileInfo(openbox).isExecutable())
        GTEST_SKIP() << "openbox is not installed (scripts/deps installs it): this goes unchecked";
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server picks a free display and writes its number on its output.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1600x1200x24")});
    ASSERT_TRUE(server.waitForStarted(10000));
    const Stop stopServer{server};
    QByteArray display;
    while (!display.endsWith('\n') && server.waitForReadyRead(20000))
        display += server.readAllStandardOutput();
    ASSERT_TRUE(display.endsWith('\n')) << "Xvfb gave no display";

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(display.trimmed()));
    QProcess manager;
    const Stop stopManager{manager};
    if (withWindowManager) {
        manager.setProcessEnvironment(env);
        manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // It runs its start-up command once it manages the screen: the tests start
        // after that, so every window they show is managed.
        manager.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                QStringLiteral("/bin/echo managing")});
        ASSERT_TRUE(manager.waitForStarted(10000));
        QByteArray said;
        while (!said.contains("managing") && manager.waitForReadyRead(20000))
            said += manager.readAllStandardOutput();
        ASSERT_TRUE(said.contains("managing")) << "openbox did not start";
    }

    QProcess run;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + gtestFilter});
    ASSERT_TRUE(run.waitForFinished(240000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QRegularExpression(QStringLiteral("\\[  PASSED  \\] \\d+ tests?\\."))))
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("[  SKIPPED ]"))) << output.toStdString();
}

} // namespace testsupport
