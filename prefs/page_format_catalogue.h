#pragma once
// The page formats a printer's paper code stands for: the name shown in the
// preferences dialog and the paper size in whole millimetres.

#include "platform/printer_setup.h"

#include <QString>

#include <optional>
#include <vector>

// A format is what the printer set-up dialog offers, so that each size it lists is
// shown as the page it gives.
using PageFormat = platform::PaperFormat;

// The catalogued formats, in code order.
const std::vector<PageFormat>& PageFormatCatalogue();

// The format of a catalogued code; nothing for any other code.
std::optional<PageFormat> PageFormatOfCode(int code);

// The name for a code: the catalogued name, "Definido por el usuario" for 256,
// "Tamaño especial para el dispositivo" for any other code.
QString PageFormatName(int code);

inline const QString kFormatoUsuario = QStringLiteral("Definido por el usuario");
inline const QString kFormatoEspecial = QStringLiteral("Tamaño especial para el dispositivo");
