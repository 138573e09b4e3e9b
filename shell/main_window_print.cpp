// frmMain: the print command and the print preview of the active document.

#include "shell/main_window.h"

#include "document/form3.h"
#include "printing/print_commands.h"
#include "shell/error_reporter.h"
#include "shell/state.h"

#include <QPointer>

void frmMain::a10_Click()
{
    Trapped([this] {
        const QPointer<Form3> doc = ActiveDocument();
        if (!doc)
            return;
        OrdenImprimir(
            doc->Caption(),
            [doc] {
                if (!doc)
                    return false;
                doc->ImpresionPreparada = false;
                doc->Deflector(48);
                return doc && doc->ImpresionPreparada;
            },
            [this, doc] {
                if (doc)
                    doc->Deflector(46);
                // Whatever ended the job, the interface poll runs again.
                Timer1.setEnabled(true);
            });
    });
}

void frmMain::vistapreliminar()
{
    Trapped([] {
        if (Form3* doc = ActiveDocument())
            doc->Deflector(43);
    });
    Timer1.setEnabled(true);
}
