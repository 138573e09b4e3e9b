#pragma once
// What both preferences readers promise of every record they give: each value
// within the bound of its item, as the preferences window takes it.

#include "document/preferences_file.h"

#include <variant>

namespace fuzz {

inline bool EveryValueWithinItsBound(const Preferencias& p)
{
    for (const PreferencesItem& item : PreferencesFileItems()) {
        using P = Preferencias;
        bool within = true;
        if (const auto* f = std::get_if<double P::*>(&item.field))
            within = LimitReadReal(*f, p.**f) == p.**f && AcceptableReal(*f, p.**f);
        else if (const auto* f = std::get_if<Integer P::*>(&item.field))
            within = LimitReadInteger(*f, p.**f) == p.**f;
        else if (const auto* f = std::get_if<Long P::*>(&item.field))
            within = LimitReadLong(*f, p.**f) == p.**f;
        else if (const auto* f = std::get_if<Single P::*>(&item.field))
            within = LimitReadReal(*f, p.**f) == p.**f;
        else if (const auto* f = std::get_if<QString P::*>(&item.field))
            within = ShownTextFits(*f, p.**f);
        if (!within)
            return false;
    }
    return true;
}

} // namespace fuzz
