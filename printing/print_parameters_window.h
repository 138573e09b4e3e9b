#pragma once
// The print parameters window Imprimir: the output device, the table's summary, and
// the choice of every page, a page range or one test page. Page numbers always stay
// within 1 .. the job's page count, with the first never after the last.

#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class UpDownControl;

class Imprimir : public QDialog, public VbWindow {
    Q_OBJECT
public:
    Imprimir();

    bool aok = false;
    bool Corrigiendo = false;
    QString RotuloPrueba;
    // The caption of the document being printed, shown in the window's caption at load.
    inline static QString DocumentoCaption;

    QPointer<QGroupBox> Frame7, Frame1, Frame3, Frame10, Frame2;
    QPointer<QLabel> disp;
    QPointer<QPushButton> Command1;
    QPointer<QLabel> series, fracser, frac, part;
    std::array<QPointer<QRadioButton>, 2> Option2;
    QPointer<QLabel> Label4, Label2, Label3, Label14;
    QPointer<QLineEdit> Desde, Hasta, prueba;
    QPointer<QPushButton> Command2;
    QPointer<QPushButton> Cancelar, Aceptar;
    QPointer<QCheckBox> conceros, Backtrans;
    QPointer<QLineEdit> offsetx, OFFSETY;
    QPointer<UpDownControl> UpDown1, UpDown2;

    void Option2_Click(int Index);
    void Desde_Change();
    void Hasta_Change();
    void prueba_Change();
    void Command2_Click();
    void Aceptar_Click();
    void Cancelar_Click();
    void UpDown1_Change();
    void UpDown2_Change();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void reject() override { Cancelar_Click(); }

private:
    void CorrigeRango(bool desdeCambiado);
};
