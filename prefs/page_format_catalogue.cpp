/*
 * Holds a fixed list of paper codes with their Spanish names and sizes in whole millimetres, and
 * answers lookups on it by code. PageFormatOfCode searches the list, and PageFormatName builds on
 * that lookup, falling back to the two names from the header for codes the list lacks.
 */
#include "prefs/page_format_catalogue.h"

#include "platform/printer_setup.h"

const std::vector<PageFormat>& PageFormatCatalogue()
{
    // Built once, on the first call, and returned by reference after that. Codes rise but leave
    // gaps such as 16, 17 and 24 to 26, and codes 36 and 38 share the name Sobre, so lookups must
    // go by code.
    static const std::vector<PageFormat> catalogue = {
        {1, QStringLiteral("Carta"), 216, 279},
        {2, QStringLiteral("Carta pequeña"), 216, 279},
        {3, QStringLiteral("Tabloide"), 279, 432},
        {4, QStringLiteral("Doble carta"), 432, 280},
        {5, QStringLiteral("Oficio"), 216, 356},
        {6, QStringLiteral("Estamento"), 140, 216},
        {7, QStringLiteral("Ejecutivo"), 184, 254},
        {8, QStringLiteral("A3"), 297, 420},
        {9, QStringLiteral("A4"), 210, 297},
        {10, QStringLiteral("A4 pequeño"), 210, 297},
        {11, QStringLiteral("A5"), 148, 210},
        {12, QStringLiteral("B4"), 250, 354},
        {13, QStringLiteral("B5"), 182, 257},
        {14, QStringLiteral("Folio"), 216, 330},
        {15, QStringLiteral("Cuarto"), 215, 275},
        {18, QStringLiteral("Nota"), 216, 279},
        {19, QStringLiteral("Sobre Nº 9"), 98, 225},
        {20, QStringLiteral("Sobre Nº 10"), 105, 241},
        {21, QStringLiteral("Sobre Nº 11"), 114, 264},
        {22, QStringLiteral("Sobre Nº 12"), 114, 279},
        {23, QStringLiteral("Sobre Nº 14"), 127, 292},
        {27, QStringLiteral("Sobre DL"), 110, 220},
        {28, QStringLiteral("Sobre C5"), 162, 229},
        {29, QStringLiteral("Sobre C3"), 324, 458},
        {30, QStringLiteral("Sobre C4"), 229, 324},
        {31, QStringLiteral("Sobre C6"), 114, 162},
        {32, QStringLiteral("Sobre C65"), 114, 229},
        {33, QStringLiteral("Sobre B4"), 250, 353},
        {34, QStringLiteral("Sobre B5"), 176, 250},
        {35, QStringLiteral("Sobre B6"), 176, 125},
        {36, QStringLiteral("Sobre"), 110, 230},
        {37, QStringLiteral("Sobre Monarca"), 98, 190},
        {38, QStringLiteral("Sobre"), 110, 230},
        {39, QStringLiteral("Continuo USA estándar"), 310, 280},
        {40, QStringLiteral("Continuo alemán estándar"), 216, 305},
        {41, QStringLiteral("Continuo alemán oficio"), 216, 330},
    };
    return catalogue;
}

std::optional<PageFormat> PageFormatOfCode(int code)
{
    // A linear search that returns a copy of the first entry with the code; a gap such as 16
    // yields nullopt.
    for (const PageFormat& f : PageFormatCatalogue()) {
        if (f.code == code)
            return f;
    }
    return std::nullopt;
}

QString PageFormatName(int code)
{
    if (const auto f = PageFormatOfCode(code))
        return f->name;
    // Only the user-defined paper code gets kFormatoUsuario; every other uncatalogued code, such
    // as 17, gets kFormatoEspecial.
    return code == platform::kPaperUserDefined ? kFormatoUsuario : kFormatoEspecial;
}
