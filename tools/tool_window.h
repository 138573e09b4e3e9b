#pragma once
// Small pieces every tool dialog's window is built with.

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// A picture button: its picture's resource name and its tooltip.
struct PictureChoice {
    const char* picture;
    const char* tip;
};

inline QFont ArialFont(double points)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    return f;
}

inline void CentreOnScreen(QWidget* w)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->geometry().center() - QPoint(w->width() / 2, w->height() / 2));
}
