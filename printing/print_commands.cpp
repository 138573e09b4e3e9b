#include "printing/print_commands.h"

#include "platform/services.h"
#include "printing/print_document.h"
#include "printing/print_job.h"
#include "printing/print_parameters_window.h"
#include "printing/print_preparation.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/state.h"

void OrdenImprimir(PrintableDocument& doc)
{
    if (!PreparaImpresion(doc))
        return;
    bool aceptado = false;
    const bool shown = Trapped([&] {
        if (ImpCantidad < 1) {
            platform::MsgBox(Texto(975) + doc.Caption() + Texto(976), platform::vbExclamation,
                             QStringLiteral("Velantrio"));
            return;
        }
        Imprimir::DocumentoCaption = doc.Caption();
        Imprimir& window = Instance<Imprimir>();
        platform::Dialogs().runModal(&window);
        aceptado = window.aok;
        window.Unload();
    });
    if (shown && aceptado)
        imprime_documento(doc);
}
