/*
 * Gives the menu bar's shortcuts in a window priority over the focused control's own keys. An
 * application-wide event filter watches ShortcutOverride events for that window's widgets and
 * ignores any key that belongs to an enabled, visible menu item, so no control claims it and Qt
 * runs it as a shortcut. Delete and Backspace without Ctrl, Alt or Meta are left to an editable
 * text control. ItemsHaveShortcut walks the menu bars and their submenus recursively.
 * DropKeysTakenByMenus uses the same walk, hidden and disabled items included, to strip those keys
 * from a frame's own actions.
 */
#include "shell/menu_shortcuts.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

// Hidden or disabled items are skipped, and a skipped item that owns a submenu skips its whole
// subtree.
bool ItemsHaveShortcut(const QList<QAction*>& actions, const QKeySequence& keys)
{
    for (const QAction* action : actions) {
        if (!action->isVisible() || !action->isEnabled())
            continue;
        if (action->shortcuts().contains(keys))
            return true;
        if (const QMenu* menu = action->menu(); menu && ItemsHaveShortcut(menu->actions(), keys))
            return true;
    }
    return false;
}

// Every key an item of these menus or of their submenus takes, shown or not.
void CollectKeys(const QList<QAction*>& actions, QList<QKeySequence>& keys)
{
    for (const QAction* action : actions) {
        keys << action->shortcuts();
        if (const QMenu* menu = action->menu())
            CollectKeys(menu->actions(), keys);
    }
}

bool IsDeletionKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Only Ctrl, Alt and Meta exclude a key, so Shift+Delete still counts as a deletion key and
    // stays with a text box.
    return (key.key() == Qt::Key_Delete || key.key() == Qt::Key_Backspace) && !(key.modifiers() & chord);
}

// Watches the application's key events: a control asks first whether it wants a key
// that is also a shortcut (a text box wants its editing keys); for the window's menu
// keys that question is answered "no" before the control is asked.
class MenuShortcutPriority : public QObject {
public:
    explicit MenuShortcutPriority(QWidget* window) : QObject(window), window_(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter answers nothing once the window is gone, because the QPointer is then null.
        if (event->type() != QEvent::ShortcutOverride || !window_)
            return false;
        const auto* widget = qobject_cast<const QWidget*>(watched);
        // Widgets of other top-level windows, such as dialogs and palettes, keep their normal key
        // handling.
        if (!widget || widget->window() != window_)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (IsDeletionKey(*key) && EditsOwnText(QApplication::focusWidget()))
            return false;
        // The keypad modifier is dropped, so a key typed on the keypad matches a menu shortcut
        // given without it.
        const QKeySequence keys(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        if (!MenuBarHasShortcut(window_, keys))
            return false;
        // Returning true hides the override from the control. Because the event is left ignored,
        // no widget claims the key and the shortcut system runs the menu item.
        event->ignore();
        return true;
    }

private:
    QPointer<QWidget> window_;
};

} // namespace

bool MenuBarHasShortcut(const QWidget* window, const QKeySequence& keys)
{
    if (!window || keys.isEmpty())
        return false;
    for (const QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        if (bar->window() == window && bar->isVisibleTo(window) && ItemsHaveShortcut(bar->actions(), keys))
            return true;
    }
    return false;
}

void GiveMenuShortcutsPriority(QWidget* window)
{
    // The filter is parented to window, so it is destroyed with the window's children.
    if (window)
        new MenuShortcutPriority(window);
}

void DropKeysTakenByMenus(QWidget* frame, const QList<QMenu*>& menus)
{
    if (!frame)
        return;
    QList<QKeySequence> taken;
    for (const QMenu* menu : menus)
        if (menu)
            CollectKeys(menu->actions(), taken);
    for (QAction* action : frame->actions()) {
        QList<QKeySequence> keys = action->shortcuts();
        // removeIf returns the number of keys removed, and only an action that lost a key is
        // written back. Example: if an action holds Ctrl+F4 and Ctrl+W and a menu takes Ctrl+W,
        // the action keeps only Ctrl+F4.
        if (keys.removeIf([&taken](const QKeySequence& k) { return taken.contains(k); }) > 0)
            action->setShortcuts(keys);
    }
}

bool EditsOwnText(const QWidget* focus)
{
    if (auto* e = qobject_cast<const QLineEdit*>(focus))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(focus))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(focus))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QAbstractSpinBox*>(focus))
        return !e->isReadOnly();
    // A combo box edits text only when it is editable. A read-only box of any kind returns false,
    // so Delete there goes on to the menu check.
    if (auto* e = qobject_cast<const QComboBox*>(focus))
        return e->isEditable();
    return false;
}
