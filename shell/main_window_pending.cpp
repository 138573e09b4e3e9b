// frmMain: commands of the zoom and document-dialog areas, of printing and of the
// panels dialog, which their own files replace. The menus and the document
// commands already reach them; each does nothing here until then.

#include "shell/main_window.h"

void frmMain::Command2_Click(Integer) {}
void frmMain::Command3_Click(Integer) {}
void frmMain::Label7_Click() {}
void frmMain::importaplantilla() {}
void frmMain::cuadropreferencias() {}
void frmMain::A8_Click() {}
void frmMain::lineasguia() {}
void frmMain::prefsdocumento() {}
void frmMain::editortablas() {}
void frmMain::cargaplantilla() {}
void frmMain::ajustepropiedades() {}
void frmMain::a10_Click() {}
void frmMain::vistapreliminar() {}
