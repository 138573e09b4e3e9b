#pragma once
// The string table and the localisation pass that puts its texts on a window.
//
// How a window carries its ids (read by TraduceFormulario):
// - the window's caption: dynamic property "Tag" on the top-level widget;
// - a control's caption or text: dynamic property "Tag" on the widget; a tooltip
//   to be translated holds the id itself as its text (e.g. "47");
// - a menu item: a QAction in a QMenu or QMenuBar with property "Tag", its design
//   text being the id itself ("300");
// - a toolbar button: property "Tag" on the QToolBar's action, tooltip id in its toolTip;
// - tabs: property "TabTags" (QStringList) on the QTabWidget or QTabBar, tooltip ids
//   in the tabs' tooltips; list headers: property "HeaderTags" (QStringList) on the
//   QTreeWidget or QTableWidget.
// An id is the numeric prefix of the text, used only when it is above 0. Ids that
// the table lists with an empty text are shown by nothing: never use them.

#include <QString>

class QWidget;

// Raised by a lookup of an id that has no text in the table.
inline constexpr int kErrStringNotFound = 326;

// The table entry with this exact id; raises a run-time error when it has no text.
QString LoadResString(int id);
// True and the text when the table has a text for the id (an empty entry counts as none).
bool TryLoadResString(int id, QString& text);
// text(id) = the table entry Idioma + id; raises a run-time error when missing.
QString Texto(int id);

// Replaces the design texts of a loading window by the table's texts, from the
// ids in its "Tag" properties and numeric tooltips. Changes texts only, keeps no
// state and never throws: a replacement that cannot be made leaves the design text.
void TraduceFormulario(QWidget* form);
