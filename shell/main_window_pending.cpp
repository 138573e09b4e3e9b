// frmMain: commands of other parts of the main window that the toolbar already
// calls. Each does nothing here until the file that builds it takes its place.

#include "shell/main_window.h"

void frmMain::A1_Click() {}
void frmMain::a2_Click() {}
void frmMain::guardar() {}
void frmMain::a10_Click() {}
