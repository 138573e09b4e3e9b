// frmMain: routines other parts of the window reach before their own files
// build them; each does nothing here until then.

#include "shell/main_window.h"

void frmMain::Command2_Click(Integer) {}
