// Runs one suite of a test program for ctest and accounts for every test it listed:
//   suite_runner TESTS PROGRAM ARGUMENTS...
// TESTS names the tests the listing gave for the suite ("Suite.Test", separated by
// ":", which no test name holds). The suite passes only when every one of them ran
// to its end and passed and the program then ended cleanly; a run that ended early,
// crashed after its report, ran none or ran other tests than TESTS (as many or not)
// fails; one that skipped any (and failed none) ends with kSkipped, which ctest
// reports as a skip. The program's output goes straight to ctest, and the suite runs
// in one process, as before.

#include "support/runner/suite_account.h"

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kSkipped = 77; // SKIP_RETURN_CODE of every suite (tests/suite_tests.cmake)

// After the program's own output, on the same stream.
void Say(const QString& text)
{
    std::printf("%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// The exit code of the program, or -1 when it did not exit (a crash, a signal);
// nullopt when it could not be started.
std::optional<int> Run(std::vector<QByteArray> arguments)
{
    std::vector<char*> argv;
    for (QByteArray& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList expected =
        argc >= 3 ? QString::fromLocal8Bit(argv[1]).split(QLatin1Char(':')) : QStringList();
    // A listed suite has a test at least; with none no name would be checked.
    if (expected.isEmpty() || expected.contains(QString())) {
        Say(QStringLiteral("usage: suite_runner TESTS PROGRAM ARGUMENTS..."));
        return 2;
    }
    QTemporaryDir records;
    if (!records.isValid()) {
        Say(QStringLiteral("FAILED: no folder for the run's records: ") + records.errorString());
        return 1;
    }
    ::setenv(testsupport::kPrematureExitVariable, QFile::encodeName(testsupport::PrematureExitFile(records.path())), 1);
    std::vector<QByteArray> arguments(argv + 2, argv + argc);
    arguments.push_back(testsupport::ReportArgument(records.path()).toLocal8Bit());
    const std::optional<int> exitCode = Run(arguments);
    if (!exitCode) {
        Say(QStringLiteral("FAILED: the test program could not be started: ") + QString::fromLocal8Bit(argv[2]));
        return 1;
    }

    const testsupport::SuiteAccount account = testsupport::ReadSuiteAccount(records.path());
    const QString wrong = testsupport::WhatWentWrong(account, *exitCode, expected);
    if (!wrong.isEmpty()) {
        Say(QStringLiteral("FAILED: ") + wrong);
        return 1;
    }
    if (!account.skipped.isEmpty()) {
        Say(QStringLiteral("SKIPPED: %1 of %2 tests did not run here (the reasons are above): %3")
                .arg(account.skipped.size())
                .arg(account.selected.size())
                .arg(account.skipped.join(QStringLiteral(", "))));
        return kSkipped;
    }
    Say(QStringLiteral("Every test listed ran and passed (%1).").arg(account.selected.size()));
    return 0;
}
