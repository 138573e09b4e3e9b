/*
 * Builds the window helpers: a fixed toolbar whose every added action, separators and placeholders
 * included, gets the next 1-based index; a label that turns its own presses and moves into
 * signals; a two-arrow spinner that clamps its value to a range; a tagged-label factory; and a
 * press setter that can empty an exclusive group. The spinner keeps its value only through
 * setValue, so arrow clicks and range changes share one clamp and one signal.
 */
#include "shell/control_widgets.h"

#include "runtime/errors.h"
#include "shell/resource_pictures.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

VbToolbar::VbToolbar(const QString& objectName, QWidget* parent) : QToolBar(parent)
{
    setObjectName(objectName);
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

QAction* VbToolbar::AddButton(const QString& key, const QString& toolTip, const QString& iconName, bool checkable)
{
    QAction* a = addAction(LoadResIcon(iconName), toolTip);
    // A button's key is read back from this dynamic property.
    a->setProperty("Key", key);
    a->setToolTip(toolTip);
    a->setCheckable(checkable);
    // Buttons, separators and placeholders all append here, so indices follow insertion order; a
    // QPointer entry goes null if its action is deleted.
    buttons_.emplace_back(a);
    return a;
}

QAction* VbToolbar::AddSeparator()
{
    QAction* a = addSeparator();
    buttons_.emplace_back(a);
    return a;
}

QAction* VbToolbar::AddPlaceholder(QWidget* holder)
{
    QAction* a = addWidget(holder);
    buttons_.emplace_back(a);
    return a;
}

QAction* VbToolbar::Buttons(int index) const
{
    // With three actions, 0 or 4 raises, and so does an index whose action is gone.
    if (index < 1 || index > ButtonCount() || !buttons_[static_cast<size_t>(index - 1)])
        rt::Raise(rt::ErrSubscriptOutOfRange);
    return buttons_[static_cast<size_t>(index - 1)];
}

QToolButton* VbToolbar::ButtonWidget(int index) const
{
    // For a placeholder the widget is the holder, not a QToolButton, so the cast yields null.
    return qobject_cast<QToolButton*>(widgetForAction(Buttons(index)));
}

// A label passes presses and moves it does not use on to the widget under it; these
// are this label's own, so the picture it sits on (the welcome's background, say)
// must not take them as well. The signal goes last: its handler may close the window.
void PictureLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void PictureLabel::mouseMoveEvent(QMouseEvent* event)
{
    QLabel::mouseMoveEvent(event);
    event->accept();
    emit hovered();
}

UpDownControl::UpDownControl(QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    for (const bool up : {true, false}) {
        auto* b = new QToolButton(this);
        b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        b->setFocusPolicy(Qt::NoFocus);
        // Each step goes through setValue, so auto-repeat stops at the range ends.
        connect(b, &QToolButton::clicked, this, [this, up] { setValue(value_ + (up ? 1 : -1)); });
        box->addWidget(b);
    }
}

void UpDownControl::setValue(int value)
{
    // In range 1..100, an up click at 100 clamps 101 back to 100, equal to the value, so nothing
    // is emitted.
    const int v = std::clamp(value, min_, max_);
    if (v == value_)
        return;
    value_ = v;
    emit valueChanged(v);
}

void UpDownControl::setRange(int minimum, int maximum)
{
    min_ = minimum;
    // Keeps the range valid for std::clamp: setRange(5, 2) gives 5..5.
    max_ = std::max(minimum, maximum);
    // Re-clamps the current value into the new range, emitting only if it moved.
    setValue(value_);
}

QLabel* NewTaggedLabel(QWidget* parent, const char* name, int tag, double pointDelta, bool bold)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("Tag", QString::number(tag));
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() + pointDelta);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

void SetPressed(QAbstractButton* button, bool pressed)
{
    if (!button || button->isChecked() == pressed)
        return;
    QButtonGroup* group = button->group();
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted just for a
    // release and then restored.
    const bool releaseExclusive = group && group->exclusive() && !pressed;
    if (releaseExclusive)
        group->setExclusive(false);
    button->setChecked(pressed);
    if (releaseExclusive)
        group->setExclusive(true);
}
