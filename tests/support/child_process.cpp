#include "support/child_process.h"

#include "support/document_fixtures.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sched.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// In a child, the write end of the pipe on which it tells its parent why it failed.
int childReport = -1;

void Tell(const char* why, size_t size)
{
    if (childReport < 0)
        return;
    // One write the pipe takes at once and whole: the parent reads it only after
    // the child has ended.
    const ssize_t written = ::write(childReport, why, std::min(size, size_t{PIPE_BUF}));
    (void)written;
}

// Killed rather than exited, so no code the body might choose stands for it.
[[noreturn]] void EndChildAsFailed(const std::string& why)
{
    std::fflush(nullptr);
    Tell(why.data(), why.size());
    ::kill(::getpid(), SIGKILL);
    ::_exit(255);
}

// The framework's records of the failure stay in the child; the parent learns of
// it from what the child tells it. The default printer, listed first, has shown it.
class EndChildOnFailure : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (result.failed())
            EndChildAsFailed(std::string(result.file_name() ? result.file_name() : "?") + ':'
                             + std::to_string(result.line_number()) + ": " + result.message());
    }
};

// A sanitizer that finds a fault ends the process with an exit code of its own,
// which a body's planned code could stand for: in a child it first says so. Each
// sanitizer runtime keeps its own callback, and g++ loads two of them.
void TellWhenASanitizerEndsAChild()
{
    using SetDeathCallback = void (*)(void (*)());
    std::set<SetDeathCallback> setters;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            void* object = ::dlopen(*info->dlpi_name ? info->dlpi_name : nullptr, RTLD_LAZY | RTLD_NOLOAD);
            if (!object)
                return 0;
            if (void* set = ::dlsym(object, "__sanitizer_set_death_callback"))
                static_cast<std::set<SetDeathCallback>*>(found)->insert(reinterpret_cast<SetDeathCallback>(set));
            ::dlclose(object);
            return 0;
        },
        &setters);
    for (const SetDeathCallback set : setters)
        set([] {
            static constexpr char kWhy[] = "a sanitizer found a fault in the child (its report is above)";
            Tell(kWhy, sizeof kWhy - 1);
        });
}

} // namespace

int ExitCodeOfChild(const std::function<void()>& body)
{
    // In the parent, where the callback tells no one; found there, once, rather than
    // through the loader in a child forked from a process with threads.
    [[maybe_unused]] static const bool sanitizersTell = [] {
        TellWhenASanitizerEndsAChild();
        return true;
    }();
    int report[2];
    if (::pipe2(report, O_CLOEXEC | O_NONBLOCK) != 0) {
        ADD_FAILURE() << "No pipe for a child process: " << std::strerror(errno);
        return -1;
    }
    // Else what is buffered now would be written again by a child that fails.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "No child process: " << std::strerror(errno);
        ::close(report[0]);
        ::close(report[1]);
        return -1;
    }
    if (child == 0) {
        ::close(report[0]);
        childReport = report[1];
        ::testing::UnitTest::GetInstance()->listeners().Append(new EndChildOnFailure);
        try {
            body();
        } catch (const std::exception& e) {
            EndChildAsFailed(std::string("an exception left the child: ") + e.what());
        } catch (...) {
            EndChildAsFailed("an exception of no known type left the child");
        }
        ::_exit(255);
    }
    ::close(report[1]);
    int status = 0;
    pid_t waited = 0;
    while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    const int waitError = errno;
    // All the child said is in the pipe once it has ended.
    std::string said;
    char buffer[PIPE_BUF];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, size_t(got));
    ::close(report[0]);
    if (waited != child) {
        ADD_FAILURE() << "A child process could not be waited for: " << std::strerror(waitError);
        return -1;
    }
    if (!said.empty()) {
        ADD_FAILURE() << "A child process failed: " << said;
        return -1;
    }
    if (!WIFEXITED(status)) {
        ADD_FAILURE() << "A child process was ended by signal " << WTERMSIG(status) << " ("
                      << ::strsignal(WTERMSIG(status)) << ")";
        return -1;
    }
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
