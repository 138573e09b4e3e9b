// Form3: operations that belong to the canvas editing (selection, grips, undo,
// transformations, alignment, field dialog), to the numbering table and printing
// (table panel, grid, generation, preview, print job).
// The document window already reaches them where they are called; each does
// nothing here until the file that builds it takes its place.

#include "document/form3.h"


// The table panel's initialisation; a new window is a modified one from here on.
void Form3::inicializa_modulo()
{
    Modificado = true;
}

void Form3::inicializa_grid() {}
void Form3::mnuarchivo_generate_Click() {}

// After an open: the panel's boxes, grid and masks from Tbl.
void Form3::RellenaPanelTabla() {}

// Without the panel's boxes the table is saved as it stands.
Tabla Form3::TablaParaGuardar() const
{
    return Tbl;
}


// The table panel's file buttons and erasing belong to the table panel.
void Form3::Command2_Click(Integer) {}
void Form3::e220_Click() {}
