#pragma once
// Small helpers the canvas editing files share.

#include "document/records.h"

#include <QString>

class QLabel;
class frmMain;

// The main window when it is loaded; the canvas writes its bars only then.
frmMain* MainWindowLoaded();
// The main window's limits, with the values it sets at its load when it is not loaded.
Integer MaxPuntosDeshacer();
Integer MaxCamposAviso();
// An information message titled with the product name.
void AvisoVelantrio(const QString& text);
// value / divisor, raising 11 for a zero divisor.
double Dividido(double value, double divisor);
// Shows a colour in one of the main window's colour swatches.
void PonMuestra(QLabel* swatch, Long colour);
