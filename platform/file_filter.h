#pragma once
// File dialog filters: the program writes them as "Description|*.a;*.b|Other|*.c";
// Qt's dialog takes one "Description (*.a *.b)" entry per filter.

#include <QString>
#include <QStringList>

namespace platform {

// One Qt name filter per description/pattern pair, in order, so a filter index
// still counts the same entries. A description that already ends in a bracketed
// pattern list loses it (the patterns are written once, from the pattern part);
// "*.*" and an empty pattern part match every file. A trailing description without
// a pattern part is not an entry.
QStringList QtNameFilters(const QString& filter);

} // namespace platform
