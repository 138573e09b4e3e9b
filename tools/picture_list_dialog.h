#pragma once
// The picture list dialog Form7 ("Importar gráfico"): edits the exchange list
// ListaImagenes of the active document (add through the open dialog, delete,
// reorder, X and Y in millimetres) with a preview of the selected picture fitted
// into a square box, and answers through the document's ok and IMGS.

#include "document/records.h"
#include "platform/picture_file.h"
#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class UpDownControl;

// The document the picture list reads its picture count from and answers to.
class PictureListDocument {
public:
    virtual ~PictureListDocument() = default;
    virtual Long IMGS() const = 0;
    virtual void SetIMGS(Long count) = 0;
    virtual void SetOk(bool accepted) = 0;
};

// Where Form7 finds its document (the active document window); none until set.
void SetPictureListDocumentProvider(std::function<PictureListDocument*()> provider);

// The preview's place in a box of boxWidth x boxHeight (all millimetres): a
// picture that fits the box keeps its natural size, a larger one is shrunk to the
// box less 5 mm a side keeping its proportions; it is centred either way.
QRectF FitPicturePreview(double width, double height, double boxWidth, double boxHeight);

// The white preview box, showing the fitted picture (Image1) when it is visible.
class PicturePreviewBox : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreviewBox(QWidget* parent = nullptr);

    // Inner size in millimetres.
    double ScaleWidth() const;
    double ScaleHeight() const;

    platform::PictureFile picture;
    QRectF Image1;      // millimetres inside the box
    bool Image1Visible = true;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class Form7 : public QDialog, public VbWindow {
    Q_OBJECT
public:
    Form7();

    QPointer<QListWidget> listado;
    QPointer<QLabel> Label1, Label2, Label3, Label4;
    QPointer<UpDownControl> up;
    QPointer<PicturePreviewBox> Picture1;
    std::array<QPointer<QPushButton>, 4> Command1; // Eliminar, Cargar nuevo, Aceptar, Cancelar
    QPointer<QCheckBox> Option1;
    QPointer<QLineEdit> px, py;

    // The picture at its natural size, for measuring.
    platform::PictureFile Image2;

    Long NumImagenes = 0;
    Long ImagenActual = 0;
    QString FicheroActual;

    void listado_Click();
    void Command1_Click(int Index);
    void up_UpClick();
    void up_DownClick();
    void Option1_Click();
    void RellenaLista();
    void MuestraImagen();

    // The open dialog's filter: a general entry and one per picture type.
    static QString OpenFilter();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Eliminar();
    void CargarNuevo();
    void Answer(bool accepted);
    void SelectRow(Long row);
    void StorePosition(QLineEdit* box, double Imagen::*field);
};
