#include "support/private_x_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/runner/suite_account.h"
#include "support/window_manager_view.h"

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

// Tests declared to run only on the private X server, and the test that runs them.
struct OnlyThere {
    std::string pattern;
    std::string runner;
};

std::vector<OnlyThere>& Declared()
{
    static std::vector<OnlyThere> declared;
    return declared;
}

// The tests run to their end on a private X server by the test now running.
QStringList& RunThereByThisTest()
{
    static QStringList names;
    return names;
}

// A filter pattern: "*" stands for any text, "?" for one character.
bool Matches(std::string_view name, std::string_view pattern)
{
    if (pattern.empty())
        return name.empty();
    if (pattern[0] == '*')
        return Matches(name, pattern.substr(1)) || (!name.empty() && Matches(name.substr(1), pattern));
    return !name.empty() && (pattern[0] == '?' || pattern[0] == name[0])
           && Matches(name.substr(1), pattern.substr(1));
}

bool MatchesOneOf(std::string_view name, std::string_view patterns)
{
    for (size_t from = 0;;) {
        const size_t colon = patterns.find(':', from);
        if (Matches(name, patterns.substr(from, colon - from)))
            return true;
        if (colon == std::string_view::npos)
            return false;
        from = colon + 1;
    }
}

// The framework's filter: patterns separated by ":", those after the first "-" left out.
bool SelectedBy(std::string_view name, std::string_view filter)
{
    const size_t dash = filter.find('-');
    const std::string_view wanted = filter.substr(0, dash);
    return MatchesOneOf(name, wanted.empty() ? "*" : wanted)
           && (dash == std::string_view::npos || !MatchesOneOf(name, filter.substr(dash + 1)));
}

std::string FullName(const ::testing::TestInfo& test)
{
    return std::string(test.test_suite_name()) + '.' + test.name();
}

// The tests of this program a filter selects, whether this run leaves them out or not.
QStringList TestsSelectedBy(const std::string& filter)
{
    QStringList names;
    const ::testing::UnitTest& program = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < program.total_test_suite_count(); ++s)
        for (int t = 0; t < program.GetTestSuite(s)->total_test_count(); ++t) {
            const std::string name = FullName(*program.GetTestSuite(s)->GetTestInfo(t));
            if (SelectedBy(name, filter))
                names << QString::fromStdString(name);
        }
    return names;
}

// Stands for a runner that is not in the program, so that the tests it was to run
// are not lost in silence.
class MissingRunner : public ::testing::Test {
public:
    explicit MissingRunner(std::string why) : why_(std::move(why)) {}
    void TestBody() override { ADD_FAILURE() << why_; }

private:
    std::string why_;
};

// A runner that passes has run on the private X server every test declared to run
// there by it.
class RunnersRunTheirTests : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { RunThereByThisTest().clear(); }
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        // Tests declared for the server are left out here by name, runners spared, so
        // that a runner its own pattern (or another's) matches is not left out with
        // the tests it runs, to pass in silence: it fails instead.
        const std::string name = FullName(test);
        for (const OnlyThere& declared : Declared())
            EXPECT_FALSE(SelectedBy(name, declared.pattern))
                << declared.pattern << ", declared to run only on the private X server (by " << declared.runner
                << "), matches this test, which runs tests there: a runner among the tests it runs would be left"
                   " out of every run with them";
        if (!test.result()->Passed())
            return;
        for (const OnlyThere& declared : Declared()) {
            if (declared.runner != name)
                continue;
            const QStringList due = TestsSelectedBy(declared.pattern);
            QStringList missed;
            for (const QString& name : due)
                if (!RunThereByThisTest().contains(name))
                    missed << name;
            EXPECT_FALSE(due.isEmpty()) << "No test of this program matches " << declared.pattern
                                        << ", which this test is declared to run on the private X server";
            EXPECT_TRUE(missed.isEmpty()) << "Declared to run on the private X server by this test (" << declared.pattern
                                          << "), and not run there: " << missed.join(QStringLiteral(", ")).toStdString();
        }
    }
};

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
    // Waited for as long as it takes: a loaded machine may take its time, and the
    // guard only stops a window manager that would never say it manages the screen.
    const QDeadlineTimer guard(kHangGuard);
    if (!manager.waitForStarted(int(guard.remainingTime())))
        return false;
    QByteArray said;
    while (!said.contains("managing") && manager.waitForReadyRead(int(guard.remainingTime())))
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
    const QDeadlineTimer guard(kHangGuard);
    ASSERT_TRUE(server.waitForStarted(int(guard.remainingTime())));
    const Stop stopServer{server};
    QByteArray display;
    while (!display.endsWith('\n') && server.waitForReadyRead(int(guard.remainingTime())))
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
    const QStringList selected = TestsSelectedBy(gtestFilter.toStdString());
    QProcess run;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(kPrematureExitVariable), PrematureExitFile(records.path()));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + gtestFilter, ReportArgument(records.path())});
    // Until the run ends, however long a loaded machine makes it: each wait of its
    // tests stops itself when what it waits for never comes (kHangGuard).
    ASSERT_TRUE(run.waitForFinished(-1));
    const std::string output = QString::fromLocal8Bit(run.readAll()).toStdString();
    const SuiteAccount account = ReadSuiteAccount(records.path());
    const int exitCode = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    RunThereByThisTest() << account.completed;
    const QString wrong = WhatWentWrong(account, exitCode, selected);
    EXPECT_TRUE(wrong.isEmpty()) << "On the private X server (" << gtestFilter.toStdString()
                                 << "): " << wrong.toStdString() << "\n" << output;
    EXPECT_TRUE(account.skipped.isEmpty()) << "Skipped on the private X server: "
                                           << account.skipped.join(QStringLiteral(", ")).toStdString() << "\n"
                                           << output;
}

bool OnlyOnPrivateXServer(const char* pattern, const char* runner)
{
    Declared().push_back({pattern, runner});
    return true;
}

void PreparePrivateXServerTests()
{
    if (OnXServer() || Declared().empty())
        return;
    ::testing::UnitTest& program = *::testing::UnitTest::GetInstance();
    program.listeners().Append(new RunnersRunTheirTests);
    for (const OnlyThere& declared : Declared()) {
        if (!TestsSelectedBy(declared.runner).isEmpty())
            continue;
        const size_t dot = declared.runner.find('.');
        const std::string why = "No test of this program is " + declared.runner + ", which is declared to run "
                                + declared.pattern + " on the private X server: nothing runs them";
        ::testing::RegisterTest(declared.runner.substr(0, dot).c_str(),
                                dot == std::string::npos ? "Runs" : declared.runner.substr(dot + 1).c_str(), nullptr,
                                nullptr, __FILE__, __LINE__,
                                [why]() -> ::testing::Test* { return new MissingRunner(why); });
    }
    // Negative patterns follow the first "-" of a filter, ":"-separated; a test's
    // full name is a pattern that matches it alone.
    std::set<QString> runners, leftOut;
    for (const OnlyThere& declared : Declared())
        runners.insert(QString::fromStdString(declared.runner));
    for (const OnlyThere& declared : Declared())
        for (const QString& name : TestsSelectedBy(declared.pattern))
            if (!runners.count(name))
                leftOut.insert(name);
    std::string filter = GTEST_FLAG_GET(filter);
    for (const QString& name : leftOut) {
        filter += filter.find('-') == std::string::npos ? '-' : ':';
        filter += name.toStdString();
    }
    GTEST_FLAG_SET(filter, filter);
}

} // namespace testsupport
