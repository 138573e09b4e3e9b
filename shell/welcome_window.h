#pragma once
// The welcome window asistente: shown modally once the main window is up, it
// offers a new document, a document from a template, an existing file, the help,
// or nothing, and leaves the choice in EleccionAsistente and AsistenteCerrado.

#include "shell/control_widgets.h"
#include "shell/window_instance.h"
#include "platform/timer.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QPushButton;

class asistente : public QDialog, public VbWindow {
    Q_OBJECT
public:
    asistente();

    std::array<QPointer<QPushButton>, 5> Command1;
    QPointer<PictureLabel> Picture1; // the background that holds every control
    std::array<QPointer<PictureLabel>, 4> Image1;
    std::array<QPointer<QLabel>, 4> Label1;
    QPointer<QLabel> Label6; // the orange hover highlight
    QPointer<PictureLabel> Label2; // the web link
    QPointer<QLabel> imgLogo;
    platform::Timer Timer1;

    // A click on Command1(index) or on Image1(index) (the same choice).
    void Command1_Click(int index);
    // The pointer over Image1(index), or over the background (index -1).
    void Image1_MouseMove(int index);
    void Label2_Click();
    // The address the web link opens: the setting "WebPage", by default the start
    // page of the help shipped with the program.
    static QString WebAddress();
    static QString ShippedHelpAddress();

protected:
    void CreateControls() override;
    void Form_Load() override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};
