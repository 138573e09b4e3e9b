#pragma once
// Keys typed into a widget as the keyboard would deliver them: a key event that
// was not sent by the window system is offered to the shortcuts first.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace testsupport {

inline void PressWithCtrl(QWidget* target, Qt::Key key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::ControlModifier);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::ControlModifier);
    QCoreApplication::sendEvent(target, &up);
}

} // namespace testsupport
