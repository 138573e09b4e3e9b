#include "support/runner/suite_account.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace testsupport {

namespace {

QString ReportFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("report.json"));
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
    SuiteAccount account;
    // The framework makes this file as the run starts and removes it as the run
    // ends: an exit from inside a test leaves it.
    if (QFile::exists(PrematureExitFile(folder)))
        return account;
    QFile file(ReportFile(folder));
    if (!file.open(QIODevice::ReadOnly))
        return account;
    const QJsonDocument report = QJsonDocument::fromJson(file.readAll());
    if (!report.isObject())
        return account;
    account.ended = true;
    for (const QJsonValue& suite : report.object().value(QStringLiteral("testsuites")).toArray()) {
        const QString suiteName = suite[QStringLiteral("name")].toString();
        for (const QJsonValue& test : suite[QStringLiteral("testsuite")].toArray()) {
            account.failed += test[QStringLiteral("failures")].isArray() ? 1 : 0;
            // A failure outside every test (a global set-up) has an entry of its own.
            if (suiteName == QLatin1String("NonTestSuiteFailure"))
                continue;
            ++account.selected;
            const QString name = suiteName + QLatin1Char('.') + test[QStringLiteral("name")].toString();
            const QString status = test[QStringLiteral("status")].toString();
            const QString result = test[QStringLiteral("result")].toString();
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

QString WhatWentWrong(const SuiteAccount& account, int exitCode, int expected)
{
    if (!account.ended)
        return exitCode == -1 ? QStringLiteral("the test program crashed before the end of its run")
                              : QStringLiteral("the test program ended before the end of its run (exit code %1): "
                                               "a test ended the process, and the tests after it never ran")
                                    .arg(exitCode);
    if (account.failed > 0)
        return QStringLiteral("%1 of %2 tests failed").arg(account.failed).arg(account.selected);
    if (!account.unaccounted.isEmpty())
        return QStringLiteral("the report says of %1 neither that it ran to its end nor that it was skipped")
            .arg(account.unaccounted.join(QStringLiteral(", ")));
    if (exitCode != 0)
        return exitCode == -1 ? QStringLiteral("the test program crashed after its run")
                              : QStringLiteral("the test program exited with code %1").arg(exitCode);
    if (account.selected == 0)
        return QStringLiteral("no test ran: the filter selected none");
    if (expected >= 0 && account.selected != expected)
        return QStringLiteral("the run had %1 tests where the listing had %2").arg(account.selected).arg(expected);
    return {};
}

} // namespace testsupport
