/*
 * Runs the print command in three steps: the caller's preparation, the modal print window, and the
 * caller's job. Each step runs only when the one before it went through. The document overload
 * binds the first and last steps to PreparaImpresion and imprime_documento.
 */
#include "printing/print_commands.h"

#include "platform/services.h"
#include "printing/print_document.h"
#include "printing/print_job.h"
#include "printing/print_parameters_window.h"
#include "printing/print_preparation.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/state.h"

void OrdenImprimir(const QString& caption, const std::function<bool()>& prepara, const std::function<void()>& imprime)
{
    if (!prepara())
        return;
    bool aceptado = false;
    const bool shown = Trapped([&] {
        // With no copies asked for, a warning replaces the window, aceptado stays false and
        // nothing prints.
        if (ImpCantidad < 1) {
            platform::MsgBox(Texto(975) + caption + Texto(976), platform::vbExclamation, QStringLiteral("Velantrio"));
            return;
        }
        Imprimir::DocumentoCaption = caption;
        Imprimir& window = Instance<Imprimir>();
        platform::Dialogs().runModal(&window);
        aceptado = window.aok;
        window.Unload();
    });
    if (shown && aceptado)
        imprime();
}

void OrdenImprimir(PrintableDocument& doc)
{
    OrdenImprimir(
        doc.Caption(), [&] { return PreparaImpresion(doc); }, [&] { imprime_documento(doc); });
}
