#pragma once
// The wait window esperar, shown while the preferences dialog lists the screen
// fonts.

#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;

class esperar : public QDialog, public VbWindow {
    Q_OBJECT
public:
    esperar();

    QPointer<QLabel> Label1;      // "Cargando fuentes del sistema.."
    QPointer<QLabel> Label2;      // "Progreso"
    QPointer<QLabel> percentprog;
    QPointer<QLabel> Label3;      // "Procesando"
    QPointer<QLabel> namefont;
    QPointer<QLabel> Label5;      // the font count
    QPointer<QProgressBar> prog;

protected:
    void CreateControls() override;
};
