#include "support/private_x_server.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runner/suite_account.h"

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

std::vector<std::string>& PrivateXServerPatterns()
{
    static std::vector<std::string> patterns;
    return patterns;
}

} // namespace

bool OnXServer()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool StartWindowManager(QProcess& manager, const QProcessEnvironment& env)
{
    manager.setProcessEnvironment(env);
    manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // It runs its start-up command once it manages the screen: what comes after
    // that is managed.
    manager.start(QStringLiteral("/usr/bin/openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                                      QStringLiteral("/bin/echo managing")});
    if (!manager.waitForStarted(10000))
        return false;
    QByteArray said;
    while (!said.contains("managing") && manager.waitForReadyRead(20000))
        said += manager.readAllStandardOutput();
    return said.contains("managing");
}

void RunOnPrivateXServer(const QString& gtestFilter, bool withWindowManager)
{
    XServerSetup setup;
    setup.windowManager = withWindowManager;
    RunOnPrivateXServer(gtestFilter, setup);
}

void RunOnPrivateXServer(const QString& gtestFilter, const XServerSetup& setup)
{
    if (OnXServer())
        GTEST_SKIP() << "this process is the one on the X server";
    const QString xvfb = QStringLiteral("/usr/bin/Xvfb");
    const QString openbox = QStringLiteral("/usr/bin/openbox");
    if (!QFileInfo(xvfb).isExecutable())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): this goes unchecked";
    if (setup.windowManager && !QFileInfo(openbox).isExecutable())
        GTEST_SKIP() << "openbox is not installed (scripts/deps installs it): this goes unchecked";
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server picks a free display and writes its number on its output.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(setup.screen.width()).arg(setup.screen.height())});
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
    if (setup.windowManager) {
        ASSERT_TRUE(StartWindowManager(manager, env)) << "openbox did not start";
    }
    if (setup.scale > 0)
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(setup.scale));

    // The run keeps the framework's records of itself, so a filter that selects
    // nothing, a skip and an exit before the last test are seen, not just the code.
    QTemporaryDir records;
    ASSERT_TRUE(records.isValid());
    QProcess run;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(kPrematureExitVariable), PrematureExitFile(records.path()));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + gtestFilter, ReportArgument(records.path())});
    ASSERT_TRUE(run.waitForFinished(240000));
    const std::string output = QString::fromLocal8Bit(run.readAll()).toStdString();
    const SuiteAccount account = ReadSuiteAccount(records.path());
    const int exitCode = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    const QString wrong = WhatWentWrong(account, exitCode);
    EXPECT_TRUE(wrong.isEmpty()) << "On the private X server (" << gtestFilter.toStdString()
                                 << "): " << wrong.toStdString() << "\n" << output;
    EXPECT_TRUE(account.skipped.isEmpty()) << "Skipped on the private X server: "
                                           << account.skipped.join(QStringLiteral(", ")).toStdString() << "\n"
                                           << output;
}

bool OnlyOnPrivateXServer(const char* pattern)
{
    PrivateXServerPatterns().emplace_back(pattern);
    return true;
}

void LeaveOutPrivateXServerTests()
{
    if (OnXServer() || PrivateXServerPatterns().empty())
        return;
    // Negative patterns follow the first "-" of a filter, ":"-separated.
    std::string filter = GTEST_FLAG_GET(filter);
    for (const std::string& pattern : PrivateXServerPatterns()) {
        filter += filter.find('-') == std::string::npos ? '-' : ':';
        filter += pattern;
    }
    GTEST_FLAG_SET(filter, filter);
}

} // namespace testsupport
