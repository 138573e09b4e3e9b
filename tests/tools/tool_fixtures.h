#pragma once
// Small builders shared by the tool dialog tests.

#include "document/records.h"

#include <QListWidget>
#include <QStringList>

#include <vector>

namespace toolfixtures {

// Puts the horizontal and vertical guide positions into p, counts included.
inline void SetGuides(Preferencias& p, std::vector<double> h, std::vector<double> v)
{
    p.nguiash = static_cast<Integer>(h.size());
    p.nguiasv = static_cast<Integer>(v.size());
    h.insert(h.begin(), 0.0);
    v.insert(v.begin(), 0.0);
    p.guiash = std::move(h);
    p.guiasv = std::move(v);
}

// The texts of a list's rows, top to bottom.
inline QStringList Rows(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

} // namespace toolfixtures
