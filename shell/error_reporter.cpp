#include "shell/error_reporter.h"

#include "document/form3.h"
#include "platform/services.h"
#include "runtime/text_format.h"
#include "shell/state.h"
#include "shell/window_instance.h"

#include <utility>

namespace {

rt::ErrorSink& Gathering()
{
    static rt::ErrorSink sink;
    return sink;
}

} // namespace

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
    if (Form3* doc = ActiveDocument())
        doc->seleccionado = kNingunoSeleccionado;
}
