#pragma once
// The preview window previo: one sheet at a time, with page navigation, print and
// close. It belongs to the document that opened it and closes with it.

#include "platform/picture_box.h"
#include "shell/window_instance.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class PrintableDocument;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolButton;

class previo : public QWidget, public VbWindow {
    Q_OBJECT
public:
    previo();
    ~previo() override;

    double FactorVista = 1.0;

    QPointer<QLabel> Label1;
    std::array<QPointer<QToolButton>, 4> Command4; // 0 next, 1 previous, 2 last, 3 first
    QPointer<QLineEdit> PAG;
    QPointer<QPushButton> Command3; // print
    QPointer<QPushButton> Command2; // close
    QPointer<QWidget> Picture1;     // the view
    QPointer<platform::PictureBoxWidget> hoja;
    std::unique_ptr<platform::PictureBox> picclip;
    QPointer<QScrollBar> HScroll1, VScroll1;
    QPointer<QCheckBox> Check1;

    // The document the preview shows; the window closes when it goes away.
    void Muestra(std::shared_ptr<PrintableDocument> doc);
    PrintableDocument* Documento() const { return doc_.get(); }

    void Command4_Click(int Index);
    void Command3_Click();
    void Command2_Click();
    void HScroll1_Change();
    void VScroll1_Change();
    void hoja_MouseDown();
    // Ranges the bars over the sheet as it is sized in the frame as it is, and
    // places the sheet where they stand.
    void RangeBars();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The wheel over the sheet turns it as its bars do (down, or across with Shift).
    void wheelEvent(QWheelEvent* event) override;

private:
    void Layout();
    std::shared_ptr<PrintableDocument> doc_;
    QMetaObject::Connection closing_;
};
