#pragma once
// asistlot2: the table wizard. It fills the table panel of the active document
// either with the seven values of a share division or with a plain run of numbers
// (one share per number), and answers through frmMain.OkG. It opens in the mode
// whose Aceptar gives the document's table back.

#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

#include <QString>

#include <array>
#include <optional>

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TablePanel;

class asistlot2 : public QDialog, public VbWindow {
    Q_OBJECT
public:
    asistlot2();

    QPointer<QRadioButton> COPISTEROS, LOTEROS;
    QPointer<QGroupBox> Frame3, Frame4;
    QPointer<QLineEdit> DESDE, HASTA, COSTESERIE, FRACSERIE, COSTEPART, BASEAL, Text4;
    QPointer<QLineEdit> Text1, TEXT2;
    QPointer<QFrame> Frame2;
    std::array<QPointer<QPushButton>, 2> Command1;

    void LOTEROS_Click();
    void COPISTEROS_Click();
    // Index 0 accepts, 1 cancels; both close the wizard, except that a value that
    // cannot make a table is reported and the wizard stays open.
    void Command1_Click(int Index);

protected:
    void CreateControls() override;
    void Form_Load() override;
    void reject() override;

private:
    // The texts of the panel's DESDE, HASTA, COSTESERIE, FRACSERIE, COSTEPART,
    // BASEAL and Text4.
    using Cajas = std::array<QString, 7>;
    static Cajas CajasDocumento(const TablePanel& doc);
    // What a plain run from Text1 to TEXT2 writes into doc's boxes; nothing when a
    // box holds no number. Throws overflow (6) for a run beyond the 32-bit range.
    std::optional<Cajas> CajasTramo(const TablePanel& doc) const;
    void Disposicion(bool participaciones);
    bool Acepta();
};
