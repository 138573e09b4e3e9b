#pragma once
// The label text dialog EDETI: asks for the text of a label just placed on the
// page. It answers in CampoActual.anterior, or asks the active document to drop
// the label through its suprimir. It unloads itself when it closes.

#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class EDETI : public QDialog, public VbWindow {
    Q_OBJECT
public:
    EDETI();

    QPointer<QLabel> Label1;
    QPointer<QLineEdit> Text1;
    // 0 Aceptar (Enter), 1 Cancelar (Esc).
    std::array<QPointer<QPushButton>, 2> Command1;

    void Command1_Click(int Index);

protected:
    void CreateControls() override;
    void Form_Load() override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void DropLabel();
};
