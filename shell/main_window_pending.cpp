// frmMain: members that other files build; each does nothing here until its own
// file takes its place.

#include "shell/main_window.h"

void frmMain::resetfrmmain() {}
