#pragma once
// The splash window frmSplash, shown while the main window is being built.

#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

class QLabel;

class frmSplash : public QDialog, public VbWindow {
    Q_OBJECT
public:
    frmSplash();

    QPointer<QLabel> imgLogo;
    QPointer<QLabel> imgTitle;
    QPointer<QLabel> lblVersion;      // text 46
    QPointer<QLabel> lblVersionBadge; // text 46, second layout
    QPointer<QLabel> lblPlatform;     // text 45
    QPointer<QLabel> lblWarning;      // text 43
    QPointer<QLabel> lblTrademark;    // text 44
    QPointer<QLabel> lblOwnership;    // text 10

protected:
    void CreateControls() override;
    void Form_Load() override;
};
