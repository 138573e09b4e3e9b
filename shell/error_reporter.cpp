/*
 * Errors reach GestionErrores, which hands them to the sink a GatheredErrors has installed, or
 * else shows them. An error other than resource exhaustion marks the active document as having
 * nothing selected. HandlerScope counts nested handlers, so that document's leftover selection is
 * cleared only when the outermost handler ends, or at once when no handler is running.
 */
#include "shell/error_reporter.h"

#include "document/form3.h"
#include "platform/services.h"
#include "runtime/text_format.h"
#include "shell/state.h"
#include "shell/window_instance.h"

#include <QPointer>
#include <utility>

namespace {

// Depth of live HandlerScope objects.
int handlersRunning = 0;
// True while LimpiaSeleccion runs, so an error it reports does not queue the same document again.
bool droppingSelection = false;
QPointer<Form3> orphanedSelection;

// The document's selection, when nothing of it is selected any more, goes whole.
void DropOrphanedSelection()
{
    Form3* doc = orphanedSelection;
    orphanedSelection = nullptr;
    if (!doc || doc->seleccionado != kNingunoSeleccionado || doc->SelNum() == 0)
        return;
    droppingSelection = true;
    // Errors raised while clearing come back through GestionErrores, where droppingSelection keeps
    // them from re-queuing the document.
    rt::ReportFailure(GestionErrores, [doc] { doc->LimpiaSeleccion(); });
    droppingSelection = false;
}

rt::ErrorSink& Gathering()
{
    static rt::ErrorSink sink;
    return sink;
}

} // namespace

HandlerScope::HandlerScope()
{
    ++handlersRunning;
}

HandlerScope::~HandlerScope()
{
    if (--handlersRunning == 0 && orphanedSelection) {
        try {
            DropOrphanedSelection();
        } catch (...) {
            // Any exception is swallowed in the destructor, and the flag is reset so later reports
            // can queue a selection again.
            droppingSelection = false;
        }
    }
}

// std::exchange installs the new sink and keeps the old one for the destructor to restore.
GatheredErrors::GatheredErrors(rt::ErrorSink sink) : previous_(std::exchange(Gathering(), std::move(sink))) {}

GatheredErrors::~GatheredErrors()
{
    Gathering() = std::move(previous_);
}

void GestionErrores(const rt::RuntimeError& error)
{
    if (const rt::ErrorSink sink = Gathering()) {
        sink(error);
        return;
    }
    const int n = error.number();
    if (n == rt::ErrCannotCreateImage || n == rt::ErrOutOfMemory || n == rt::ErrControlOutOfMemory) {
        // Free what can be freed: the floating editing windows and the preferences
        // dialog, but only those already open; none is created here.
        for (const char* name : {"Form2", "Alinear", "frmprefs", "VentZoom"}) {
            if (window_registry::Shown(QString::fromLatin1(name)))
                window_registry::Peek(QString::fromLatin1(name))->Unload();
        }
        platform::MsgBox(QStringLiteral("Está cargando demasiado el sistema, se recomienda cerrar archivos"), platform::vbOKOnly, QString());
        return;
    }
    platform::MsgBox(rt::Str(n) + QStringLiteral(": ") + error.description(), platform::vbCritical | platform::vbOKOnly,
                     QStringLiteral("Velantrio"));
    if (Form3* doc = ActiveDocument()) {
        doc->seleccionado = kNingunoSeleccionado;
        if (!droppingSelection) {
            orphanedSelection = doc;
            // Inside a handler, the outermost HandlerScope destructor drops the selection instead.
            if (handlersRunning == 0)
                DropOrphanedSelection();
        }
    }
}
