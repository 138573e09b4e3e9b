#pragma once
// The panels dialog frmPers: one check box per bar or panel of the main window,
// checked for those shown when it opens; Aceptar hands the marks to the main
// window's persianas, Cancelar changes nothing. Built anew for every opening.

#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

class QPushButton;
class QTreeWidget;

class frmPers : public QDialog, public VbWindow {
    Q_OBJECT
public:
    frmPers();

    // Eight top-level nodes, in this order: Zoom, Alinear y distribuir,
    // Herramientas para campos, Tabla de datos, Acceso a editores, Barra de
    // preferencias, Barra de herramientas, Barra de estado.
    QPointer<QTreeWidget> TreeView1;
    QPointer<QPushButton> cmdOK, cmdCancel;

    // Node i (1..8) checked.
    bool NodeChecked(int i) const;
    void SetNodeChecked(int i, bool checked);

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void CreateControls() override;
    void Form_Load() override;
};
