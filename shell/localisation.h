#pragma once
// The string table and the localisation pass that puts its texts on a window.

#include <QString>

class QWidget;

// The table entry with this exact id; raises a run-time error when there is none.
QString LoadResString(int id);
// True and the text when the table has the id.
bool TryLoadResString(int id, QString& text);
// text(id) = the table entry Idioma + id; raises a run-time error when missing.
QString Texto(int id);

// Replaces the design texts of a loading window by the table's texts, from the
// ids in its "Tag" properties and numeric tooltips.
void TraduceFormulario(QWidget* form);
