#pragma once
// A test on a denser screen. A running program's screen keeps its pixel ratio, so
// the test under way runs once more in a program of its own, started with that
// ratio (QT_SCALE_FACTOR), and its outcome is this test's.

#include <QSize>

namespace testsupport {

// True in the program whose screen has that pixel ratio: the test goes on there.
// Anywhere else the test runs in such a program, its failures become this test's,
// and the result is false: the test ends. With a size, the screen is that many
// device pixels (a laptop's 1280 x 720), so that many pixels less at the ratio.
bool OnScreenOfRatio(double ratio, QSize devicePixels = QSize());

} // namespace testsupport
