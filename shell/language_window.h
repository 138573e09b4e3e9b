#pragma once
// The language window selectidioma: sets the language offset Idioma. No command
// of the program opens it.

#include "shell/window_instance.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

class selectidioma : public QDialog, public VbWindow {
    Q_OBJECT
public:
    selectidioma();

    // Option1 has the indexes 0 to 6 and 10; the others stay empty.
    std::array<QPointer<QRadioButton>, 11> Option1;
    std::array<QPointer<QLabel>, 11> Flags;
    QPointer<QPushButton> Command1; // "&Aceptar"

    void Option1_Click(int index);

protected:
    void CreateControls() override;
    void Form_Load() override;
};
