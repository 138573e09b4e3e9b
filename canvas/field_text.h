#pragma once
// The text a field box shows, rebuilt from its record by kind. It is the text the
// field file's reader builds, so a box shows, and is measured for, what it shows
// after the document is reopened.

#include "document/records.h"

#include <QString>

#include <optional>

// The shown text of a field: number, series and fraction the field number behind
// the leading characters of the kind's mask that pad it to the mask's length (with
// an empty mask, the bare digits, as the number prints); key the number
// with a blank or a minus sign before it and the key placeholder; label the texts
// before and after. Nothing for any other kind, whose text stays as it was.
std::optional<QString> TextoCampo(const Campo& campo, const Preferencias& pref);

// Rebuilds the shown text of a field of kinds 1 to 5 into its record's text and into
// tag (its box's); false, with both untouched, for any other kind.
bool TakeShownText(Campo& campo, QString& tag, const Preferencias& pref);
