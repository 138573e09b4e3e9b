#pragma once
// The progress window Progreso: the print job writes its texts and bar while it
// prints and closes it at the end.

#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class Progreso : public QDialog, public VbWindow {
    Q_OBJECT
public:
    Progreso();

    QPointer<QLabel> nombre;
    QPointer<QLabel> pages;
    QPointer<QProgressBar> progress;
    // Below the visible area: never filled.
    QPointer<QFrame> Frame1;
    QPointer<QLabel> ini, fin, total, ppm;
    QPointer<QPushButton> Command1;

    void Command1_Click();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void reject() override {}
};
