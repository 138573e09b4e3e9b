#pragma once
// cprog: the small progress window of table generation, with its cancel button.

#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TablePanel;

class cprog : public QDialog, public VbWindow {
    Q_OBJECT
public:
    cprog();

    QPointer<QGroupBox> Frame1;
    QPointer<QLabel> Label1, Label2, Label3, Label5, Label4, pp;
    std::array<QPointer<QLabel>, 4> Label6;
    QPointer<QProgressBar> ProgressBar1;
    QPointer<QPushButton> Command1;

    // The panel whose generation this window follows; its cancel goes there.
    QPointer<TablePanel> documento;

    // Re-enables the main window and asks the generating document to cancel.
    void Command1_Click();

protected:
    void CreateControls() override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
};
