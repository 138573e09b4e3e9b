// frmMain: members that other files build; each does nothing here until the file
// that builds it takes its place.

#include "shell/main_window.h"

void frmMain::Command2_Click(Integer) {}
void frmMain::Command3_Click(Integer) {}
