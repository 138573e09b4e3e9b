/*
 * Reads the JSON report and premature-exit file a test program leaves in a folder into a
 * SuiteAccount, then judges that account against the tests the run was due to select.
 * ReportArgument and PrematureExitFile name the two records when the program is started,
 * ReadSuiteAccount is meant for after the program has ended, and WhatWentWrong turns its result
 * and the exit code into a reason or an empty text.
 */
#include "support/runner/suite_account.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace testsupport {

namespace {

QString ReportFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("report.json"));
}

// Those of names that set does not hold, in their order.
QStringList Outside(const QStringList& names, const QSet<QString>& set)
{
    QStringList outside;
    for (const QString& name : names)
        if (!set.contains(name))
            outside << name;
    return outside;
}

} // namespace

QString ReportArgument(const QString& folder)
{
    return QStringLiteral("--gtest_output=json:") + ReportFile(folder);
}

QString PrematureExitFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("premature-exit"));
}

SuiteAccount ReadSuiteAccount(const QString& folder)
{
    // Each early return leaves ended false, which WhatWentWrong reads as a run that stopped before
    // its end.
    SuiteAccount account;
    // The framework makes this file as the run starts and removes it as the run
    // ends: an exit from inside a test leaves it.
    if (QFile::exists(PrematureExitFile(folder)))
        return account;
    QFile file(ReportFile(folder));
    if (!file.open(QIODevice::ReadOnly))
        return account;
    const QJsonDocument report = QJsonDocument::fromJson(file.readAll());
    // An empty or cut-off report does not parse as an object and so counts as no report.
    if (!report.isObject())
        return account;
    account.ended = true;
    for (const QJsonValue& suite : report.object().value(QStringLiteral("testsuites")).toArray()) {
        const QString suiteName = suite[QStringLiteral("name")].toString();
        for (const QJsonValue& test : suite[QStringLiteral("testsuite")].toArray()) {
            // Counted before the global set-up check, so a set-up failure raises failed without
            // adding a name to selected.
            account.failed += test[QStringLiteral("failures")].isArray() ? 1 : 0;
            // A failure outside every test (a global set-up) has an entry of its own.
            if (suiteName == QLatin1String("NonTestSuiteFailure"))
                continue;
            const QString name = suiteName + QLatin1Char('.') + test[QStringLiteral("name")].toString();
            account.selected << name;
            const QString status = test[QStringLiteral("status")].toString();
            const QString result = test[QStringLiteral("result")].toString();
            // A test that failed still ran to its end and so counts as completed; its failure is
            // counted in failed instead.
            if (status == QLatin1String("RUN") && result == QLatin1String("COMPLETED"))
                account.completed << name;
            else if ((status == QLatin1String("RUN") && result == QLatin1String("SKIPPED"))
                     || (status == QLatin1String("NOTRUN") && result == QLatin1String("SUPPRESSED")))
                account.skipped << name;
            else
                account.unaccounted << name;
        }
    }
    return account;
}

QString WhatWentWrong(const SuiteAccount& account, int exitCode, const QStringList& expected)
{
    // A run that never ended is reported as such before anything in its incomplete account is
    // looked at.
    if (!account.ended)
        return exitCode == -1 ? QStringLiteral("the test program crashed before the end of its run")
                              : QStringLiteral("the test program ended before the end of its run (exit code %1): "
                                               "a test ended the process, and the tests after it never ran")
                                    .arg(exitCode);
    if (account.failed > 0)
        return QStringLiteral("%1 of %2 tests failed").arg(account.failed).arg(account.selected.size());
    if (!account.unaccounted.isEmpty())
        return QStringLiteral("the report says of %1 neither that it ran to its end nor that it was skipped")
            .arg(account.unaccounted.join(QStringLiteral(", ")));
    // Checked only after the report passed, so this catches a program that wrote a good report and
    // then crashed or exited nonzero, as an atexit abort does.
    if (exitCode != 0)
        return exitCode == -1 ? QStringLiteral("the test program crashed after its run")
                              : QStringLiteral("the test program exited with code %1").arg(exitCode);
    if (account.selected.isEmpty())
        return QStringLiteral("no test ran: the filter selected none");
    // By name: a run that drops one test and gains another keeps the count.
    const QSet<QString> due(expected.begin(), expected.end());
    const QSet<QString> ran(account.selected.begin(), account.selected.end());
    QStringList wrong;
    if (const QStringList missed = Outside(expected, ran); !missed.isEmpty())
        wrong << QStringLiteral("the run left out %1, which it was due to run").arg(missed.join(QStringLiteral(", ")));
    if (const QStringList others = Outside(account.selected, due); !others.isEmpty())
        wrong << QStringLiteral("the run had %1, which it was not due to run").arg(others.join(QStringLiteral(", ")));
    // Set checks ignore repeats: with expected A.a, A.b and selected A.a, A.a, A.b neither list
    // finds a difference, yet 3 against 2 fails here.
    if (wrong.isEmpty() && account.selected.size() != expected.size())
        wrong << QStringLiteral("the run had %1 tests where %2 were due")
                     .arg(account.selected.size())
                     .arg(expected.size());
    return wrong.join(QStringLiteral("; "));
}

} // namespace testsupport
