#pragma once
// What a run of a test program did with the tests it was given, read from the
// framework's own records of the run rather than from its exit code or its output:
// a test that ends the process with a clean exit, a filter that selects nothing and
// a skipped test all leave a run that exits 0.

#include <QString>
#include <QStringList>

namespace testsupport {

struct SuiteAccount {
    // The run reached its end: the report was written and the premature-exit
    // file removed. Nothing below is known otherwise.
    bool ended = false;
    QStringList selected;    // tests the run's filter selected ("Suite.Test")
    QStringList completed;   // of those, run to their end, passed or failed ("Suite.Test")
    int failed = 0;
    QStringList skipped;     // run and skipped, or never started (disabled)
    QStringList unaccounted; // reported as neither of these: not known to have run
};

// Arguments and environment that make a test program keep these records: the
// report (JSON) and the premature-exit file, both in folder.
QString ReportArgument(const QString& folder);
inline constexpr const char* kPrematureExitVariable = "TEST_PREMATURE_EXIT_FILE";
QString PrematureExitFile(const QString& folder);

SuiteAccount ReadSuiteAccount(const QString& folder);

// Why the run cannot count as passed, or an empty text when it can (it may still
// have skipped tests). expected names the tests the run was due to select, each
// once: a run that selects others, even as many, cannot pass. exitCode is -1 for a
// process that did not exit (a crash, a signal).
QString WhatWentWrong(const SuiteAccount& account, int exitCode, const QStringList& expected);

} // namespace testsupport
