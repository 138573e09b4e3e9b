#pragma once
// The names faces are asked of the font system by, and what looking them up costs.

#include <QString>

namespace platform {

// How many face names the font system was asked to look up since the last call,
// counting anew: each new name costs a search of every installed family.
qint64 TakeFacesLookedUp();

// The name a face is asked by, worked out once for each name: each family no font
// answers to stands as one stand-in (see face_lookup.cpp).
QString FaceToAsk(const QString& face);
// Counts a face name the first time the font system is asked for it.
void CountLookUp(const QString& face);
// Whether a family's faces are outlines, asked once for each family.
bool IsOutlineFamily(const QString& family);

} // namespace platform
