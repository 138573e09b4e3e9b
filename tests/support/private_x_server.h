#pragma once
// Runs tests of this test program again in a process of its own on a private X
// server (Xvfb), optionally with a window manager, for what the offscreen platform
// cannot show: window-manager hints, activation and focus.

#include <QString>

namespace testsupport {

// True in the process that runs on the private X server.
bool OnXServer();

// Runs the tests of gtestFilter in a new process of this program on a private X
// server and checks they all pass; with a window manager (openbox) when asked.
// Skips the calling test when Xvfb (or the window manager) is not installed.
void RunOnPrivateXServer(const QString& gtestFilter, bool withWindowManager);

} // namespace testsupport
