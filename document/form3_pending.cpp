// Form3: operations that belong to the canvas editing (selection, grips, undo,
// transformations, alignment, field dialog), to the numbering table and printing
// (table panel, grid, generation, preview, print job) and to the file chooser.
// The document window already reaches them where they are called; each does
// nothing here until the file that builds it takes its place.

#include "document/form3.h"

void Form3::AplicaTransformacion() {}
void Form3::alinea_objetos(Integer, Integer) {}

// The table panel's initialisation; a new window is a modified one from here on.
void Form3::inicializa_modulo()
{
    Modificado = true;
}

void Form3::inicializa_grid() {}
void Form3::vista_previa() {}
void Form3::imprime_documento() {}
void Form3::VistaPreviaPagina(Long, double) {}
void Form3::PreparaImpresion() {}
void Form3::mnuarchivo_generate_Click() {}

// After an open: the panel's boxes, grid and masks from Tbl.
void Form3::RellenaPanelTabla() {}

// Without the panel's boxes the table is saved as it stands.
Tabla Form3::TablaParaGuardar() const
{
    return Tbl;
}

// The file chooser's path; none until the chooser exists.
QString Form3::ArchivoElegido() const
{
    return QString();
}

// Opening as a new document is the main window's.
void Form3::AbreComoDocumentoNuevo(const QString&) {}
