// frmMain: commands that other files of the main window build; each does nothing
// here until the file that builds it takes its place.

#include "shell/main_window.h"

void frmMain::Command3_Click(Integer) {}
void frmMain::Label7_Click() {}
