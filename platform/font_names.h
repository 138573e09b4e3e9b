#pragma once
// Which family names the font system answers to.

#include <QString>

namespace platform {

// Whether nothing the font system has answers to a family name, as the font
// database takes it from a face name (blanks about it and its quotes taken off,
// any "[foundry]" kept): no installed family in any case or spacing, no face
// substitution of ours and no name the font system's configuration writes (its
// aliases, the generic families). The font system draws every such name alike,
// with what it falls back to, but searches every installed family anew for each.
// The empty name asks for the default face and is answered. Answers are kept.
bool NoFontAnswersTo(const QString& family);

} // namespace platform
