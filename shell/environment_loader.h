#pragma once
// Loading the start-up environment file into the shared defaults.

#include <QString>

// The start-up environment file in use: the per-user copy when there is one, else
// the copy shipped beside the program.
QString RutaEntorno();
// Reads the start-up environment file into Entorno and PrefsActivo (whole records),
// skipping failing steps silently; then makes sure the preferences dialog is loaded.
void CargaEntorno();
