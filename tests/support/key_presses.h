#pragma once
// Keys typed into a widget as the keyboard would deliver them: a key event that
// was not sent by the window system is offered to the shortcuts first.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace testsupport {

inline void Press(QWidget* target, QKeyCombination keys)
{
    QKeyEvent down(QEvent::KeyPress, keys.key(), keys.keyboardModifiers());
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, keys.key(), keys.keyboardModifiers());
    QCoreApplication::sendEvent(target, &up);
}

inline void PressWithCtrl(QWidget* target, Qt::Key key)
{
    Press(target, Qt::ControlModifier | key);
}

} // namespace testsupport
