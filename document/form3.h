#pragma once
// The document window: one instance per open document.

#include "document/records.h"

#include <QWidget>

class Form3 : public QWidget {
    Q_OBJECT
public:
    explicit Form3(QWidget* parent = nullptr);

    // Index of the selected field box; kNingunoSeleccionado when none is selected.
    Integer seleccionado = kNingunoSeleccionado;
    // Set by the label text dialog to drop the label just inserted.
    bool suprimir = false;
};
