#pragma once
// Runs tests of this test program again in a process of its own on a private X
// server (Xvfb), optionally with a window manager, for what the offscreen platform
// cannot show: window-manager hints, activation and focus.

#include <QProcessEnvironment>
#include <QSize>
#include <QString>

class QProcess;

namespace testsupport {

// True in the process that runs on the private X server.
bool OnXServer();

// Runs the tests of gtestFilter in a new process of this program on a private X
// server and checks that they all ran and passed: a run that selects no test,
// skips one, ends before its last or runs other than the tests the filter selects
// here fails the calling test. With a window manager (openbox) when asked. Skips
// the calling test when Xvfb (or the window manager) is not installed.
void RunOnPrivateXServer(const QString& gtestFilter, bool withWindowManager);

// The private X server's screen, in its own pixels, and the scale the program runs
// at there (QT_SCALE_FACTOR; 0 leaves it as the environment has it).
struct XServerSetup {
    bool windowManager = true;
    QSize screen = QSize(1600, 1200);
    double scale = 0;
};
void RunOnPrivateXServer(const QString& gtestFilter, const XServerSetup& setup);

// Starts the window manager (openbox) on the display env names and returns once it
// manages the screen; false when it did not. A test on the X server may start its
// own, late or more than once.
bool StartWindowManager(QProcess& manager,
                        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// Declares tests that run only on the private X server (a gtest filter pattern,
// "Suite.*"), run there by the test runner ("Suite.Test"), which calls
// RunOnPrivateXServer: every other process of the program leaves them out, so they
// are neither listed to ctest nor counted as skipped. A runner that is not in the
// program fails in its stead, and a runner that passes without running every one of
// them there fails. Returns true; call it at namespace scope:
//   const bool onX11 = testsupport::OnlyOnPrivateXServer("DocumentsOnX11.*", "DocumentsOnX11Server.Run");
bool OnlyOnPrivateXServer(const char* pattern, const char* runner);

// Called by the test main once the framework has read its flags.
void PreparePrivateXServerTests();

} // namespace testsupport
