#pragma once
// Menu shortcuts act wherever the focus is in a window: a shortcut of the window's
// menu bar wins over a text box's own editing keys (Ctrl+X exits, Ctrl+A opens the
// help, even while a number box has the focus). Delete and Backspace stay with a
// text box: typed there they edit its text and never delete fields.

#include <QList>

class QKeySequence;
class QMenu;
class QWidget;

// From now on, while the focus is inside `window`, a key that is the shortcut of an
// enabled, visible item of a menu bar shown in that window runs the item instead of
// reaching the focused control. Lasts as long as the window's children do.
void GiveMenuShortcutsPriority(QWidget* window);

// True when a menu bar shown in `window` has an enabled, visible item (in any of its
// menus) whose shortcut is `keys`.
bool MenuBarHasShortcut(const QWidget* window, const QKeySequence& keys);

// Qt's own window menu of a document's frame closes it with Ctrl+F4 and Ctrl+W; a key
// that a menu of the window also takes (Ctrl+W is the preview) would be ambiguous
// there and run neither. The frame's own actions give up every key an item of
// `menus` takes.
void DropKeysTakenByMenus(QWidget* frame, const QList<QMenu*>& menus);

// True when `focus` is a control that edits its own text (an editable text, number
// or combo box).
bool EditsOwnText(const QWidget* focus);
