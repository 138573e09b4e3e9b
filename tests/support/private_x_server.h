#pragma once
// Runs some tests of this test program again, in a process of their own on a
// private X server (Xvfb), for what only a real X server shows: the hints a window
// gives the window manager, or the order in which a window manager's activation and
// a click reach the program.

#include <QString>

struct PrivateXRun {
    QString skipped; // why nothing ran (a tool not installed); empty when it ran
    int exitCode = -1;
    QString output;
};

// Runs the tests that filter names (a --gtest_filter) with the xcb platform on a new
// Xvfb, with openbox managing its windows when windowManager is true, and waits for
// them to end.
PrivateXRun RunOnPrivateXServer(const QString& filter, bool windowManager);
