#pragma once
// The program's pictures, icons and cursors, found by their resource names
// ("LOGOVELANTRIO", "LUPA+", "MANO", ...). They are compiled in under ":/icons/".
// A name with no picture raises error 326, as a missing resource does.

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>

QPixmap LoadResPicture(const QString& name);
QIcon LoadResIcon(const QString& name);
// A button's two pictures: `base` + "0" shown normally, `base` + "1" while pressed.
QIcon LoadResTwoStateIcon(const QString& base);
QCursor LoadResCursor(const QString& name);
// True when the resource is there (no error raised).
bool HasResPicture(const QString& name);
