#pragma once
// The field editor Form4: edits the kind, the field number and the texts before
// and after of the field in CampoActual. Its buttons only hide it, so the caller
// reads ok, then unloads it.

#include "document/records.h"
#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// True when the two records agree in every field the editor writes (texts before
// and after, field number, base and kind).
bool SameEditedFields(const Campo& a, const Campo& b);

class Form4 : public QDialog, public VbWindow {
    Q_OBJECT
public:
    Form4();

    bool ok = false; // closed with Aceptar

    QPointer<QLabel> Label3;
    QPointer<QLineEdit> anterior;
    QPointer<QLabel> Label4;
    QPointer<QLineEdit> posterior;
    QPointer<QLabel> Label5;
    QPointer<QLineEdit> campo;
    QPointer<QLabel> Label1;      // hidden
    QPointer<QLineEdit> basei;    // hidden, carries the base through
    QPointer<QLabel> Label6;
    QPointer<QListWidget> tipo;   // sorted; each item holds its kind code
    QPointer<QFrame> Line2;
    QPointer<QFrame> Line1;
    QPointer<QPushButton> Command1; // Cancelar, also Enter and Esc
    QPointer<QPushButton> Command2; // Aceptar

    // Selects the kind list's item of this kind code (1..5); any other code
    // clears the selection. Runs the kind rule when the selection changes, except
    // while the dialog loads.
    void SeleccionaTipo(int code);
    // The kind code of the selected item, 0 when none is selected.
    int TipoSeleccionado() const;

    void Command1_Click();
    void Command2_Click();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void tipo_Click();
    // The box's text differs from the one it opened with.
    static bool Cambiado(const QLineEdit* box);

    bool cargando_ = false; // filling the controls from the record
};
