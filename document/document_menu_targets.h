#pragma once
// The routines the document menus forward to: the main window's router and
// buttons, the active document's command entry, and this document's canvas,
// table panel and zoom. The menus call them only through DocumentMenuTargets, so
// a test can put a recorder in place of the real routines.

#include "document/records.h"

class Form3;

class DocumentMenuTargets {
public:
    virtual ~DocumentMenuTargets() = default;

    // The main window.
    virtual void comun(Integer men, Integer opt);
    virtual void Command2_Click(Integer Index);
    virtual void Command3_Click(Integer Index);
    // The active document's command entry (no options).
    virtual void Deflector(Integer Index);

    // The document whose menu was used: canvas editing.
    virtual void e1_Click(Form3& doc);
    virtual void E11_Click(Form3& doc);
    virtual void BorraSeleccion(Form3& doc, Integer KeyCode, Integer Shift);
    virtual void DuplicaSeleccion(Form3& doc);
    virtual void e14_Click(Form3& doc);
    virtual void alinea_objetos(Form3& doc, Integer h, Integer v);
    // Its table panel.
    virtual void PanelCommand2_Click(Form3& doc, Integer Index);
    virtual void e220_Click(Form3& doc);
    virtual void Picture9_MouseUp(Form3& doc, Integer Index, Integer Button, Integer Shift, Single X, Single Y);
    virtual void mnuarchivo_generate_Click(Form3& doc);
    // Its page view.
    virtual void AplicaZoom(Form3& doc, Single x, Single y, Integer mode);
};

// The targets in force: the real routines unless a test installed others. A
// null argument puts the real routines back.
DocumentMenuTargets& MenuTargets();
void SetDocumentMenuTargets(DocumentMenuTargets* targets);
