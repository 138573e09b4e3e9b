#pragma once
// Loading the start-up environment file into the shared defaults.

#include "document/records.h"

#include <QByteArray>
#include <QString>

// The start-up environment file in use: the per-user copy when there is one, else
// the copy shipped beside the program.
QString RutaEntorno();
// Reads the start-up environment file into Entorno and PrefsActivo (whole records),
// skipping failing steps silently; then makes sure the preferences dialog is loaded.
void CargaEntorno();

// The tolerant reading of an environment file: never fails. A missing, empty or
// damaged file still gives a whole record (a read that fails leaves the previous
// item's text in use, a value that does not fit its field leaves it 0), and a sheet
// of 0 width or height becomes A4.
Preferencias ReadEnvironmentFile(const QString& path);
// The same from the file's bytes.
Preferencias DecodeEnvironmentFile(const QByteArray& data);
