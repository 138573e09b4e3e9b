/*
 * Collects each field box's back colour into a vector indexed like Campos(), with slot 0 left
 * white.
 */
#include "printing/print_document.h"

std::vector<platform::ColorRef> BoxBackColors(const PrintableDocument& doc)
{
    const auto& campos = doc.Campos();
    std::vector<platform::ColorRef> colours(campos.size(), platform::kWhite);
    for (size_t i = 1; i < campos.size(); ++i)
        colours[i] = doc.BoxBackColor(Integer(i));
    return colours;
}
