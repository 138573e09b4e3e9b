#pragma once
// The environment options dialog frmOptions: part of the defaults of new
// documents (Entorno) as a tree of check boxes. Accepting stores the tree into
// Entorno; "Guardar como INICIO" stores it and writes Entorno as a start-up
// environment file, by default the per-user one that start-up reads first.

#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmOptions : public QDialog, public VbWindow {
    Q_OBJECT
public:
    frmOptions();

    static constexpr int kNodos = 37;

    QPointer<QTreeWidget> TreeView1;
    QPointer<QPushButton> Command1, Command2, cmdCancel, cmdOK;

    // Node i (1..37), as the dialog addresses them.
    QTreeWidgetItem* Nodes(int index) const;

    // The user toggled a node's check box: the other members of its exclusive
    // group are unchecked.
    void TreeView1_NodeCheck(int index);
    // The user ended an in-place edit of a node's caption: the new caption stays
    // only when the number at its start is above 0.
    void TreeView1_AfterLabelEdit(int index, const QString& caption);

    void cmdOK_Click();
    void cmdCancel_Click();
    void Command1_Click();

    // The folder and name the start-up file is saved to unless the user picks another.
    static QString DefaultStartupFile();

protected:
    void CreateControls() override;
    void Form_Load() override;

private:
    void Store();
    void Remember(QTreeWidgetItem* item);

    std::array<QTreeWidgetItem*, kNodos + 1> nodes_{};
    bool quiet_ = false;
};

// Shows the environment options dialog modally (the View menu's item).
void MuestraOpcionesEntorno();
