#pragma once
// Runs a piece of a test in a child process, for what a test cannot undo in its
// own: a program killed part-way (the child ends with ::_exit where the program
// would die), a file system of its own.

#include <functional>

namespace testsupport {

// The exit code of a child that runs body and ends with ::_exit (255 when body
// returns). A child that fails (a failed check, an exception out of body, a
// sanitizer's report, a signal) fails the calling test, saying why, whatever the
// caller does with the result, and gives -1. A failed check or an exception ends
// the child at once: it is a copy of the test program and must not run on into the
// tests after this one.
int ExitCodeOfChild(const std::function<void()>& body);

// In a child: takes a mount namespace of its own (a user namespace too where the
// user may not make one alone), in which mounts stay private. False when neither
// can be had here.
bool EnterOwnMountNamespace();

} // namespace testsupport
