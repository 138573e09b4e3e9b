/*
 * Clears the start-up step observer and drops each start-up window's instance; SetUp runs the same
 * teardown, so windows left by an earlier test are gone before this one starts as well as after
 * it.
 */
#pragma once
// Drops every start-up window after a test, so the next one starts from fresh
// instances.

#include "prefs/font_wait_window.h"
#include "prefs/preferences_dialog.h"
#include "shell/about_box.h"
#include "shell/language_window.h"
#include "shell/main_window.h"
#include "shell/question_box.h"
#include "shell/splash_window.h"
#include "shell/startup.h"
#include "shell/welcome_window.h"

#include <gtest/gtest.h>

class StartupWindows : public ::testing::Test {
protected:
    void SetUp() override { TearDown(); }
    void TearDown() override
    {
        // The observer is cleared before any window is dropped, so no observer from an earlier
        // test is called while windows go.
        SetStartupStepObserver(nullptr);
        DropInstance<asistente>();
        DropInstance<frmAbout>();
        DropInstance<dialog>();
        DropInstance<selectidioma>();
        DropInstance<esperar>();
        DropInstance<frmprefs>();
        DropInstance<frmMain>();
        DropInstance<frmSplash>();
    }
};
