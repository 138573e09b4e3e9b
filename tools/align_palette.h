#pragma once
// The align-and-distribute palette Alinear: a floating tool window owned by the
// main window. One vertical and one horizontal choice (0..2 edges or middle,
// 3 none, 4 distribute), shown on three sample shapes, applied to the active
// document's selection in one command. It collapses to its button strip and
// docks into the main window's right strip, where the same choices live on the
// docked panel.

#include "document/records.h"
#include "shell/window_instance.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>

class QButtonGroup;
class QFrame;
class QPushButton;
class QToolButton;

#include "tools/tool_window.h"

// The vertical choices 0..4 (top, middle, bottom, none, distribute) and the
// horizontal ones (left, centre, right, none, distribute), on the palette and on
// the main window's docked align panel alike; each picture has a pressed twin.
extern const std::array<PictureChoice, 5> kEleccionesVerticales;
extern const std::array<PictureChoice, 5> kEleccionesHorizontales;

class Alinear : public QWidget, public VbWindow {
    Q_OBJECT
public:
    Alinear();

    std::array<QPointer<QToolButton>, 5> Option1; // vertical: top, middle, bottom, none, distribute
    std::array<QPointer<QToolButton>, 5> Option2; // horizontal: left, centre, right, none, distribute
    QPointer<QFrame> Frame1, Frame2;
    QPointer<QWidget> PICTURE1; // the sample area
    QPointer<QPushButton> ACEPTAR;
    QPointer<QWidget> Picture2; // the button strip
    std::array<QPointer<QToolButton>, 2> tama; // 0 collapse/expand, 1 dock

    Integer EleccionVertical = 3;
    Integer EleccionHorizontal = 3;
    bool Expandido = true;

    // Sample i (1..3) in twips inside the sample area.
    QRect Shape(int i) const { return shapes_.at(static_cast<size_t>(i)); }

    void Option1_Click(Integer Index);
    void Option2_Click(Integer Index);
    void ACEPTAR_Click();
    void tama_Click(Integer Index);
    // Presses a choice button as a click would (the panel's float copies its rows here).
    void PulsaOpcion(bool vertical, Integer index, bool pressed);

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PlaceControls();
    std::array<QRect, 4> shapes_{};      // 1..3, twips
    std::array<QPoint, 4> designPlaces_{}; // 1..3, twips
    QPointer<QButtonGroup> vertical_, horizontal_;
};
