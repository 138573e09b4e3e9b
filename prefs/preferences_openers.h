#pragma once
// How the main window's commands open the preferences dialog around the active
// document: the document copies its preferences into PrefsActivo (9), the dialog
// is shown, and the document takes PrefsActivo back (2).

// The document button "Prefs" (and "Preferencias del documento"): applies only
// an accepted dialog. Returns false when no document could be made active.
bool AbrePreferenciasDocumento();
// "Cuadro de preferencias": applies whatever the answer.
bool cuadropreferencias();
// The deferred showing for a new document: applies whatever the answer.
void MuestraPreferenciasNuevoDocumento();
// "Configurar impresora": the dialog modeless on its page "TAMAÑO"; accepting
// applies to the active document.
bool ConfigurarImpresora();
