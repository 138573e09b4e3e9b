// Form3: operations that belong to the canvas editing (selection, grips, undo,
// transformations, alignment, field dialog), to printing (preview, print job)
// and to the file chooser.
// The document window already reaches them where they are called; each does
// nothing here until the file that builds it takes its place.

#include "document/form3.h"

void Form3::BorraSeleccion(Integer, Integer) {}
void Form3::AplicaTransformacion() {}
void Form3::AsignaHerramienta(const QString&) {}
void Form3::PICTEXT_DblClick(Integer&) {}
void Form3::guarda_deshacer(Integer) {}
void Form3::restaura_deshacer(const QString&) {}
void Form3::alinea_objetos(Integer, Integer) {}
void Form3::OcultaTiradores() {}
void Form3::ColocaTiradores(Integer) {}
void Form3::ColocaTiradoresSeleccion() {}

void Form3::vista_previa() {}
void Form3::imprime_documento() {}
void Form3::VistaPreviaPagina(Long, double) {}
void Form3::PreparaImpresion() {}

// The file chooser's path; none until the chooser exists.
QString Form3::ArchivoElegido() const
{
    return QString();
}

// Opening as a new document is the main window's.
void Form3::AbreComoDocumentoNuevo(const QString&) {}
