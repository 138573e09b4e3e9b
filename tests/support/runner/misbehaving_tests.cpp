// Tests that misbehave on purpose, one way per suite, for the check that ctest sees
// each fault (runner_check.cmake runs them under the suite runner in a ctest of
// their own). They are not part of any test program.

#include "support/child_process.h"
#include "support/private_x_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

// Else the child, a copy of this program, would go on to run the tests after this one.
TEST(AllPass, AnExceptionOutOfAForkedChildIsNoExitOfItsOwn)
{
    EXPECT_EQ(testsupport::ExitCodeOfChild([] { throw std::runtime_error("out of the child"); }), -1);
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

TEST(ChildCheckFails, TheChildEndsAsItWouldHadTheCheckHeld)
{
    EXPECT_EQ(testsupport::ExitCodeOfChild([] {
                  ADD_FAILURE() << "a check that fails in the child";
                  ::_exit(0);
              }),
              0);
}

const bool onX11 = testsupport::OnlyOnPrivateXServer("OnlyOnX.*");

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

} // namespace
