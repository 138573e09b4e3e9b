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

// One key pressed and let go, without modifiers.
inline void PressKey(QWidget* target, Qt::Key key, const QString& text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &up);
}

// Types text key by key (letters, digits and signs of the plain keyboard).
inline void TypeKeys(QWidget* target, const QString& text)
{
    for (const QChar c : text)
        PressKey(target, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c));
}

} // namespace testsupport
