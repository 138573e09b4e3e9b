#pragma once
// Keys typed into a widget as the keyboard would deliver them: a key event that
// was not sent by the window system is offered to the shortcuts first.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace testsupport {

// One key pressed and let go.
inline void PressKey(QWidget* target, Qt::Key key, const QString& text = QString(),
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &up);
}

// A key with its modifiers, pressed and let go.
inline void Press(QWidget* target, QKeyCombination keys)
{
    PressKey(target, keys.key(), QString(), keys.keyboardModifiers());
}

inline void PressWithCtrl(QWidget* target, Qt::Key key)
{
    PressKey(target, key, QString(), Qt::ControlModifier);
}

// Types text key by key (letters, digits and signs of the plain keyboard).
inline void TypeKeys(QWidget* target, const QString& text)
{
    for (const QChar c : text)
        PressKey(target, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c));
}

} // namespace testsupport
