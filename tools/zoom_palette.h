#pragma once
// The zoom palette VentZoom: a floating tool window owned by the main window with
// six buttons that run the main window's zoom commands on the active document,
// and a button that docks it back into the main window's right strip.

#include "document/records.h"
#include "shell/window_instance.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QToolButton;

#include "tools/tool_window.h"

// The six zoom buttons, on the palette and on the main window's docked zoom panel alike.
extern const std::array<PictureChoice, 6> kBotonesZoom;

class VentZoom : public QWidget, public VbWindow {
    Q_OBJECT
public:
    VentZoom();

    std::array<QPointer<QToolButton>, 6> Command3;
    QPointer<QToolButton> tama;

    void Command3_Click(Integer Index);
    void tama_Click();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload() override;
    void closeEvent(QCloseEvent* event) override;
};
