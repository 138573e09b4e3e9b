#pragma once
// The property page Props: a modal grid of named values taken from Propiedades
// (rows 0..NumPropiedades - 1), with the current row's description below. It
// writes the rows' values back only on Aceptar; its buttons only hide it, so the
// caller reads ok and the rows, then unloads it. While it is open no canvas tool
// is current; the tool that was current comes back when it closes.

#include "document/records.h"
#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

#include <vector>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class Props : public QDialog, public VbWindow {
    Q_OBJECT
public:
    Props();

    bool ok = false;         // closed with Aceptar
    Integer FilaActual = 0;  // the current row

    // All inner positions and sizes are pixels.
    QPointer<QFrame> Picture2;  // viewport of the rows
    QPointer<QWidget> Picture1; // holds every row; its top is minus the scroll offset
    std::vector<QPointer<QLabel>> Label1;   // row names
    std::vector<QPointer<QLineEdit>> text1; // row values
    QPointer<QComboBox> Combo1;             // editor of a choice row, over its value box
    QPointer<QScrollBar> VS;                // value = scroll offset, 0 at the top
    QPointer<QGroupBox> Frame1;             // titled with the current row's name
    QPointer<QLabel> Label2;                // the current row's description
    QPointer<QPushButton> cancelar;         // also Esc
    QPointer<QPushButton> aceptar;          // also Return

    // A click in row Index's value box makes it the current row.
    void text1_Click(int Index);
    void VS_Change();
    void aceptar_Click();
    void cancelar_Click();

    // Name colours of a highlighted row and of a row that lost the highlight.
    static const QColor kNombreResaltado, kFondoResaltado, kNombreNormal, kFondoNormal;

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload() override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Resize();
    void Resalta(int row, bool on);
    // Puts the choice box's text into the value box it covers and hides it.
    void CierraLista();
    void Acepta();
    void Oculta(bool accepted);
    void RestauraHerramienta();

    QPointer<QWidget> inner_; // the inside of Picture2's border, clipping Picture1
    int filas_ = 0;
    Integer herramientaPrevia_ = 0;
    bool herramientaGuardada_ = false;
};
