#pragma once
// The question box `dialog`: asks the Yes / No / Cancel question held in
// TextoDialogo and answers through dok and cierra. Its buttons hide it; the caller
// reads the answer, then unloads it and drops the instance.

#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

class QFrame;
class QPushButton;
class QTextEdit;

class dialog : public QDialog, public VbWindow {
    Q_OBJECT
public:
    dialog();

    bool dok = false;    // the answer was Yes
    bool cierra = false; // the answer was Yes or No, not Cancel

    QPointer<QTextEdit> text1;
    QPointer<QFrame> Frame1;
    QPointer<QPushButton> OKButton;
    QPointer<QPushButton> Command1;
    QPointer<QPushButton> CancelButton;

    // Lines of the prompt as text1 lays it out.
    int PromptLineCount() const;
    // What the buttons do: set the answer and hide the box.
    void Answer(bool yes, bool closes);

protected:
    void CreateControls() override;
    void Form_Load() override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};
