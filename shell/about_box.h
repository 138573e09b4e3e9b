#pragma once
// The about box frmAbout: the program's identity texts and the system
// information button.

#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

class frmAbout : public QDialog, public VbWindow {
    Q_OBJECT
public:
    frmAbout();

    QPointer<QLabel> picIcon;
    QPointer<QLabel> imgTitle;
    QPointer<QLabel> lblVersion;     // text 46
    QPointer<QLabel> lblDescription; // text 62
    QPointer<QLabel> lblTitle;       // text 10
    QPointer<QLabel> lblDisclaimer;  // text 64
    QPointer<QPushButton> cmdOK;
    QPointer<QPushButton> cmdSysInfo;

    // Starts the system information tool or says it is not available.
    void StartSysInfo();
    // Reads a value of the system's registry. There is no such registry here, so
    // nothing is ever found: KeyVal is emptied and the answer is False.
    static bool GetKeyValue(long KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal);

protected:
    void CreateControls() override;
    void Form_Load() override;
};
