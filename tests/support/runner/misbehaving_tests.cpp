// Tests that misbehave on purpose, one way per suite, for the check that ctest sees
// each fault (runner_check.cmake runs them under the suite runner in a ctest of
// their own). They are not part of any test program.

#include "support/child_process.h"
#include "support/private_x_server.h"
#include "support/runner/suite_account.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <unistd.h>

namespace {

TEST(AllPass, Passes)
{
    SUCCEED();
}

TEST(AllPass, AForkedChildEndsWithItsOwnCode)
{
    EXPECT_EQ(testsupport::ExitCodeOfChild([] { ::_exit(3); }), 3);
}

TEST(EndsEarly, EndsTheProcessWithACleanExit)
{
    std::exit(0);
}

TEST(EndsEarly, FailsBehindIt)
{
    FAIL() << "never runs when the test before ends the process";
}

TEST(AllSkipped, CannotRunHere)
{
    GTEST_SKIP() << "what this needs is not here";
}

TEST(PartlySkipped, Passes)
{
    SUCCEED();
}

TEST(PartlySkipped, CannotRunHere)
{
    GTEST_SKIP() << "what this needs is not here";
}

class Passes : public ::testing::Test {
    void TestBody() override {}
};

// The runner names the premature-exit file for a run only, not for the listing.
const bool listing = !std::getenv(testsupport::kPrematureExitVariable);

bool RegisterPassing(const char* suite, const char* name)
{
    ::testing::RegisterTest(suite, name, nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new Passes; });
    return true;
}

// Listed, but not there when the program runs its tests, as a test the program
// leaves out at run time.
[[maybe_unused]] const bool listedOnly = listing && RegisterPassing("RunsFewer", "ListedOnly");

TEST(RunsFewer, Passes)
{
    SUCCEED();
}

// The same, with another test run in its place: the count is the listing's.
[[maybe_unused]] const bool swapped = RegisterPassing("SwapsOne", listing ? "ListedOnly" : "RunInItsPlace");

TEST(SwapsOne, Passes)
{
    SUCCEED();
}

TEST(CrashesAfterItsReport, Passes)
{
    std::atexit([] { std::abort(); });
}

TEST(ChildCheckFails, TheChildEndsAsItWouldHadTheCheckHeld)
{
    EXPECT_EQ(testsupport::ExitCodeOfChild([] {
                  ADD_FAILURE() << "a check that fails in the child";
                  ::_exit(0);
              }),
              0);
}

// As a caller that asks only whether the child ended with the code it planned: a
// child that failed ends with none, which reads as "no", the answer this caller wants.
bool EndsWithCodeZero(const std::function<void()>& body)
{
    return testsupport::ExitCodeOfChild(body) == 0;
}

TEST(ChildCheckFailsUnseen, ByACallerThatWantsNo)
{
    EXPECT_FALSE(EndsWithCodeZero([] {
        ADD_FAILURE() << "a check that fails in the child";
        ::_exit(0);
    }));
}

TEST(ChildThrows, ToACallerThatWantsNo)
{
    EXPECT_FALSE(EndsWithCodeZero([] { throw std::runtime_error("out of the child"); }));
}

TEST(ChildAborts, ToACallerThatWantsNo)
{
    EXPECT_FALSE(EndsWithCodeZero([] { std::abort(); }));
}

// A signal leaves no exit code: read as one, it would be 0, the code this caller wants.
TEST(ChildKilledUnseen, ByACallerThatWantsZero)
{
    EXPECT_TRUE(EndsWithCodeZero([] {
        ::raise(SIGKILL);
        ::_exit(0);
    }));
}

// g++ says so in its own way; clang answers __has_feature (which Qt defines as 0 where
// the compiler lacks it).
#if defined(__SANITIZE_ADDRESS__)
#define WITH_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WITH_ADDRESS_SANITIZER
#endif
#endif

// The sanitizer ends the child with an exit code of its own, which reads as "no".
TEST(ChildSanitizerReport, ToACallerThatWantsNo)
{
#ifdef WITH_ADDRESS_SANITIZER
    EXPECT_FALSE(EndsWithCodeZero([] {
        const volatile char* bytes = new char[1];
        const char beyond = bytes[1];
        ::_exit(beyond == 0 ? 1 : 2);
    }));
#else
    GTEST_SKIP() << "built without AddressSanitizer";
#endif
}

const bool onX11 = testsupport::OnlyOnPrivateXServer("OnlyOnX.*", "XRunner.RunsTheTestsLeftOutHere");

TEST(OnlyOnX, RunsOnTheXServer)
{
    EXPECT_TRUE(onX11);
    EXPECT_TRUE(testsupport::OnXServer());
}

TEST(XRunner, RunsTheTestsLeftOutHere)
{
    testsupport::RunOnPrivateXServer(QStringLiteral("OnlyOnX.*"), false);
}

// As after the suite it names was renamed.
TEST(XRunnerFindsNothing, RunsASuiteThatIsNoMore)
{
    testsupport::RunOnPrivateXServer(QStringLiteral("RenamedSuite.*"), false);
}

// As after the test that ran them was renamed or removed.
const bool runnerRemoved = testsupport::OnlyOnPrivateXServer("LeftOnX.*", "RemovedXRunner.RanThem");

TEST(LeftOnX, RunsOnTheXServer)
{
    EXPECT_TRUE(runnerRemoved);
}

// A pattern that matches its own runner too.
const bool ownRunnerMatched = testsupport::OnlyOnPrivateXServer("OwnXRunner.*", "OwnXRunner.RunsItsSuiteThere");

TEST(OwnXRunner, RunsThere)
{
    EXPECT_TRUE(ownRunnerMatched);
}

TEST(OwnXRunner, RunsItsSuiteThere)
{
    testsupport::RunOnPrivateXServer(QStringLiteral("OwnXRunner.*"), false);
}

// As after the runner's filter was narrowed.
const bool oneMissed = testsupport::OnlyOnPrivateXServer("MissedOnX.*", "XRunnerMissesOne.RunsOnlyOne");

TEST(MissedOnX, RunsThere)
{
    EXPECT_TRUE(oneMissed);
}

TEST(MissedOnX, LeftOut)
{
    SUCCEED();
}

TEST(XRunnerMissesOne, RunsOnlyOne)
{
    testsupport::RunOnPrivateXServer(QStringLiteral("MissedOnX.RunsThere"), false);
}

} // namespace
