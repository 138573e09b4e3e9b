#pragma once
// The font families the font boxes offer.

#include <QStringList>

// Every family of the font database once, without a foundry suffix, plus the face
// names documents commonly carry (Arial, Times New Roman, Courier New) when the
// database does not list them itself.
QStringList OfferedFontFaces();
