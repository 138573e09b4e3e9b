#pragma once
// The page formats a printer's paper code stands for: the name shown in the
// preferences dialog and the paper size in whole millimetres.

#include <QString>

#include <optional>
#include <vector>

struct PageFormat {
    int code = 0;
    QString name;
    int width = 0;  // mm
    int height = 0; // mm
};

// The catalogued formats, in code order.
const std::vector<PageFormat>& PageFormatCatalogue();

// The format of a catalogued code; nothing for any other code.
std::optional<PageFormat> PageFormatOfCode(int code);

// The name for a code: the catalogued name, "Definido por el usuario" for 256,
// "Tamaño especial para el dispositivo" for any other code.
QString PageFormatName(int code);

inline const QString kFormatoUsuario = QStringLiteral("Definido por el usuario");
inline const QString kFormatoEspecial = QStringLiteral("Tamaño especial para el dispositivo");
