#include "shell/localisation.h"

#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "shell/state.h"
#include "shell/string_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Loaded on first use; the first entry of a repeated id wins.
const QHash<int, QString>& Table()
{
    static const QHash<int, QString> table = [] {
        QHash<int, QString> t;
        for (StringTableEntry& entry : CompiledStringTableEntries()) {
            if (!t.contains(entry.id))
                t.insert(entry.id, std::move(entry.text));
        }
        return t;
    }();
    return table;
}

} // namespace

bool TryLoadResString(int id, QString& text)
{
    const QHash<int, QString>& table = Table();
    const auto it = table.constFind(id);
    if (it == table.constEnd() || it->isEmpty())
        return false;
    text = *it;
    return true;
}

QString LoadResString(int id)
{
    QString text;
    if (!TryLoadResString(id, text))
        rt::Raise(kErrStringNotFound, QStringLiteral("La tabla de textos no tiene ningún texto con el identificador %1").arg(id));
    return text;
}

QString Texto(int id)
{
    return LoadResString(Idioma + id);
}

namespace {

// The id a design text names: its numeric prefix rounded to a 16-bit whole number,
// halves to even; 0 when it names none (not above 0, or beyond 16 bits).
int IdOf(const QString& design)
{
    const double n = [&] { try { return rt::Val(design); } catch (const rt::RuntimeError&) { return 0.0; } }();
    if (!(n > 0.0) || !(n < 32767.5))
        return 0;
    return rt::CInt(n);
}

// text(n) of the table's current language block, for the id that `design` names.
bool TextFor(const QString& design, QString& text)
{
    const int n = IdOf(design);
    return n > 0 && TryLoadResString(Idioma + n, text);
}

QString TagOf(const QObject* object)
{
    return object->property("Tag").toString();
}

// One pass over one window; remembers the actions it has seen so that an action
// reached twice (a submenu under a menu bar, say) is handled once.
class Translator {
public:
    void Window(QWidget* form)
    {
        QString text;
        if (TextFor(TagOf(form), text))
            form->setWindowTitle(text);
        Children(form);
    }

private:
    QSet<const QAction*> seen_;

    void Children(QWidget* parent)
    {
        const QObjectList children = parent->children(); // a copy: setting a text may add children
        for (QObject* child : children) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget)
                continue;
            if (auto* menu = qobject_cast<QMenu*>(widget)) {
                Guarded([&] { MenuItem(menu->menuAction()); });
                Guarded([&] { MenuItems(menu); });
                continue;
            }
            if (IsOtherWindow(widget))
                continue;
            Guarded([&] { Control(widget); });
            Children(widget);
        }
    }

    // A child dialog or a document hosted in the window translates itself when it loads.
    static bool IsOtherWindow(const QWidget* widget)
    {
        if (qobject_cast<const QMdiSubWindow*>(widget))
            return true;
        // Floating bars stay part of their window.
        return widget->isWindow() && !qobject_cast<const QToolBar*>(widget) && !qobject_cast<const QDockWidget*>(widget);
    }

    template <typename Step>
    static void Guarded(Step step)
    {
        try {
            step();
        } catch (...) {
            // A replacement that fails leaves the design text; the pass goes on.
        }
    }

    bool FirstVisit(const QAction* action)
    {
        if (!action || seen_.contains(action))
            return false;
        seen_.insert(action);
        return true;
    }

    void MenuItem(QAction* action)
    {
        if (!FirstVisit(action))
            return;
        QString text;
        if (TextFor(TagOf(action), text))
            action->setText(text);
        if (QMenu* submenu = action->menu())
            MenuItems(submenu);
    }

    void MenuItems(QWidget* menuOrBar)
    {
        for (QAction* action : menuOrBar->actions())
            Guarded([&] { MenuItem(action); });
    }

    void ToolbarButtons(QToolBar* bar)
    {
        for (QAction* action : bar->actions()) {
            Guarded([&] {
                if (!FirstVisit(action) || IdOf(TagOf(action)) <= 0)
                    return;
                QString text;
                if (TextFor(action->toolTip(), text))
                    action->setToolTip(text);
            });
        }
    }

    // A tab strip: QTabWidget or QTabBar, which share these members.
    template <typename TabStrip>
    static void ApplyTagList(TabStrip* strip, const QStringList& tags)
    {
        const int count = std::min<qsizetype>(strip->count(), tags.size());
        for (int i = 0; i < count; ++i) {
            if (IdOf(tags[i]) <= 0)
                continue;
            QString text;
            if (TextFor(tags[i], text))
                strip->setTabText(i, text);
            if (TextFor(strip->tabToolTip(i), text))
                strip->setTabToolTip(i, text);
        }
    }

    static void ApplyTagList(QTreeWidget* tree, const QStringList& tags)
    {
        QTreeWidgetItem* header = tree->headerItem();
        const int count = std::min<qsizetype>(tree->columnCount(), tags.size());
        for (int column = 0; header && column < count; ++column) {
            QString text;
            if (TextFor(tags[column], text))
                header->setText(column, text);
        }
    }

    static void ApplyTagList(QTableWidget* table, const QStringList& tags)
    {
        const int count = std::min<qsizetype>(table->columnCount(), tags.size());
        for (int column = 0; column < count; ++column) {
            QString text;
            if (!TextFor(tags[column], text))
                continue;
            if (QTableWidgetItem* item = table->horizontalHeaderItem(column))
                item->setText(text);
            else
                table->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        }
    }

    // Tab strips and list views take their texts from a list of Tags; true when
    // the widget is of that kind.
    template <typename Kind>
    static bool ByTagList(QWidget* widget, const char* property)
    {
        auto* control = qobject_cast<Kind*>(widget);
        if (control)
            ApplyTagList(control, widget->property(property).toStringList());
        return control != nullptr;
    }

    // The caption of a control of any other kind: its text or title.
    static void SetCaption(QWidget* widget, const QString& text)
    {
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->setText(text);
            return;
        }
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            group->setTitle(text);
            return;
        }
        const QMetaObject* meta = widget->metaObject();
        for (const char* name : {"text", "title"}) {
            const int index = meta->indexOfProperty(name);
            if (index >= 0 && meta->property(index).isWritable()) {
                widget->setProperty(name, text);
                return;
            }
        }
    }

    void Control(QWidget* widget)
    {
        if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
            MenuItems(bar);
            return;
        }
        if (auto* bar = qobject_cast<QToolBar*>(widget)) {
            ToolbarButtons(bar);
            return;
        }
        // A toolbar's own button shows its action, which the toolbar rule handles.
        if (auto* button = qobject_cast<QToolButton*>(widget);
            button && button->defaultAction() && qobject_cast<QToolBar*>(button->parentWidget()))
            return;
        if (ByTagList<QTabWidget>(widget, "TabTags") || ByTagList<QTabBar>(widget, "TabTags")
            || ByTagList<QTreeWidget>(widget, "HeaderTags") || ByTagList<QTableWidget>(widget, "HeaderTags"))
            return;

        QString text;
        const bool hasText = TextFor(TagOf(widget), text);
        // Labels and text boxes take their text only, never a tooltip.
        const char* textProperty = qobject_cast<QLabel*>(widget) || qobject_cast<QLineEdit*>(widget) ? "text"
            : qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)             ? "plainText"
                                                                                                     : nullptr;
        if (textProperty) {
            if (hasText)
                widget->setProperty(textProperty, text);
            return;
        }
        if (hasText)
            SetCaption(widget, text);
        if (TextFor(widget->toolTip(), text))
            widget->setToolTip(text);
    }
};

} // namespace

void TraduceFormulario(QWidget* form)
{
    if (!form)
        return;
    try {
        Translator().Window(form);
    } catch (...) {
        // The pass reports nothing; whatever was replaced before stays.
    }
}
