#pragma once
// The font names the font boxes offer.

#include <QStringList>

// Every installed family once, without the foundry that the font database appends
// to a family installed by more than one foundry ("Liberation Sans [1ASC]"), plus
// the faces documents name (Arial, Times New Roman, Courier New), which are drawn
// with their metric twins; sorted without regard to case.
QStringList OfferedFontFaces();

// A family name as the font database lists it, less its foundry suffix.
QString FamilyWithoutFoundry(const QString& family);
