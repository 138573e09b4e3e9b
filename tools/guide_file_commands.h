#pragma once
// The guide-lines dialog's two file commands: export the guides of a record to a
// guide file chosen in the save dialog, and import one chosen in the open dialog.
// A failure is reported through the common error reporter and changes nothing.

#include "document/records.h"

// Asks for a file name and writes the guides of pref there. True when written.
bool ExportGuidesCommand(const Preferencias& pref);
// Asks for a file name and, when the whole file reads as a guide file, puts its
// guides into pref. True when pref took them; a cancelled dialog, a missing or a
// damaged file leaves pref as it was (and never creates a file).
bool ImportGuidesCommand(Preferencias& pref);
