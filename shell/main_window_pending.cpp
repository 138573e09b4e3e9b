// frmMain: document commands that their own file builds. Each does nothing here
// until that file takes its place.

#include "shell/main_window.h"

void frmMain::nuevodoc() {}
void frmMain::OPFILE(const QString&) {}
