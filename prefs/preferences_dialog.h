#pragma once
// The document preferences dialog frmprefs. Loaded hidden at start-up and kept
// loaded; its load lists the screen fonts and the offered sizes in its font and
// size boxes while the wait window shows the progress.

#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QPushButton;

class frmprefs : public QDialog, public VbWindow {
    Q_OBJECT
public:
    frmprefs();

    bool cok = false;

    QPointer<QComboBox> fuentnumero, fuenteserifrac, fuenclave;
    QPointer<QComboBox> sizenumero, sizeserifrac, tamclave;
    QPointer<QPushButton> cmdOK;
    QPointer<QPushButton> cmdCancel;

protected:
    void CreateControls() override;
    void Form_Load() override;

private:
    bool Rellenando = false;
};
