#include "support/child_process.h"

#include "support/document_fixtures.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Killed rather than exited, so no code the body might choose stands for it.
[[noreturn]] void EndChildAsFailed()
{
    std::fflush(nullptr);
    ::kill(::getpid(), SIGKILL);
    ::_exit(255);
}

// The framework's records of the failure stay in the child; the parent learns of
// it from the way the child ended. The default printer, listed first, has shown it.
class EndChildOnFailure : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (result.failed())
            EndChildAsFailed();
    }
};

} // namespace

int ExitCodeOfChild(const std::function<void()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::testing::UnitTest::GetInstance()->listeners().Append(new EndChildOnFailure);
        try {
            body();
        } catch (...) {
            EndChildAsFailed();
        }
        ::_exit(255);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool EnterOwnMountNamespace()
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        WriteBytes(QStringLiteral("/proc/self/setgroups"), "deny");
        WriteBytes(QStringLiteral("/proc/self/uid_map"), QByteArray("0 ") + QByteArray::number(uid) + " 1");
        WriteBytes(QStringLiteral("/proc/self/gid_map"), QByteArray("0 ") + QByteArray::number(gid) + " 1");
    }
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

} // namespace testsupport
