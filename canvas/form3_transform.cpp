// Form3: applying the transformation panel's tool to the selected fields. The
// record arithmetic is TransformField's; here the boxes are moved, redrawn and
// framed again.

#include "canvas/field_transformation.h"
#include "canvas/selection_outline.h"
#include "document/checked_index.h"
#include "document/field_limits.h"
#include "document/form3.h"

#include "platform/services.h"
#include "runtime/errors.h"
#include "runtime/text_format.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "shell/window_instance.h"

#include <new>

namespace {

// A failed apply tells its error number and closes the panel, which may hold the
// values that caused it.
void ReportTransformFailure(int number)
{
    try {
        platform::MsgBox(Texto(966) + rt::Str(number), platform::vbCritical | platform::vbOKOnly, Texto(967));
        if (window_registry::Shown(QStringLiteral("Form2")))
            window_registry::Peek(QStringLiteral("Form2"))->Unload();
    } catch (const rt::RuntimeError&) {
        // Nothing more can be told.
    }
}

// What one apply of the tool `current` names hands to every selected field.
TransformInputs InputsFor(Form3& f, const Campo& current, double scaleX, double scaleY, Integer relative)
{
    TransformInputs in;
    in.keyword = current.persiana;
    in.scaleX = scaleX;
    in.scaleY = scaleY;
    in.relativeAngle = relative;
    in.workingAngle = FoldWorkingAngle(current.angulo);
    in.autoCompensation = f.Pref.comp;
    in.dpiDocY = DpiDocY;
    platform::DeviceContext& design = (*f.PICTEXT)[0].hDC();
    in.logPixelsX = design.GetDeviceCaps(platform::LOGPIXELSX);
    in.logPixelsY = design.GetDeviceCaps(platform::LOGPIXELSY);
    return in;
}

} // namespace

Integer Form3::FieldBeyondFileAfter(const Campo& current, double scaleX, double scaleY, Integer relative)
{
    const TransformInputs in = InputsFor(*this, current, scaleX, scaleY, relative);
    for (const Integer k : SelectedFields()) {
        Campo c = Elemento(Campos, k);
        Campo exchange = current;
        if (in.keyword == kTransformPosicion) {
            c.x = current.x;
            c.y = current.y;
        }
        try {
            TransformField(c, exchange, in);
        } catch (const rt::RuntimeError&) {
            continue; // the apply itself tells what fails
        }
        if (!FieldFileKeeps(c, Pref))
            return k;
    }
    return 0;
}

QString Form3::TransformRefusal(Integer k, bool typedPositive)
{
    return BeyondFieldFile(k).description()
           + (typedPositive ? QStringLiteral(". Escriba un valor menor.") : QStringLiteral(". Escriba un valor mayor."));
}

void Form3::AplicaTransformacion()
{
    // With nothing selected there is nothing to change, nor anything to undo.
    if (SelNum() == 0)
        return;
    try {
        PERSIANA = CampoActual.persiana;
        AnguloTrabajo = FoldWorkingAngle(CampoActual.angulo);
        const TransformInputs in = InputsFor(*this, CampoActual, EscalaX, EscalaY, AnguloRelativo);

        // A field the tool would leave beyond what its record carries back (a text
        // measured again too large for its font) keeps what it had, and so do the
        // others; the exchange record shows them as they are, and the apply leaves
        // neither an undo point nor a change to save. A failure midway keeps both:
        // the point gives back the fields it changed.
        const Campo published = CampoActual;
        const Integer beyond = UndoableEditWithinFieldFile(1, SelectedFields(), [&] {
            const Integer n = SelNum();
            for (Long i = 1; i <= n; ++i) {
                Seleccion& entry = Elemento(Sel, i);
                const Integer k = entry.indice;
                Campo& c = Elemento(Campos, k);
                FieldBox& box = (*PICTEXT)[k];
                if (in.keyword == kTransformPosicion) {
                    // Every selected box goes to the same point.
                    box.hide();
                    box.Move(static_cast<Single>(Zoom / 100.0 * CampoActual.x + OrigenLienzoX),
                             static_cast<Single>(Zoom / 100.0 * CampoActual.y + OrigenLienzoY));
                    entry.left = box.Left();
                    c.x = CampoActual.x;
                    entry.top = box.Top();
                    c.y = CampoActual.y;
                }
                const bool remeasure = TransformField(c, CampoActual, in);
                PintaCampo(true, remeasure, false, k, c.anchofuente, c.tamano, c.angulo, c.fuente, box.Tag, 0, c.compx,
                           c.compy);
                entry.height = box.Height();
                entry.width = box.Width();
                c.anchomm = box.Width();
                c.altomm = box.Height();
                box.show();
                FitSelectionOutline(*this, i, box);
            }
        });
        if (beyond != 0) {
            // A value to correct, not a failure: the panel stays for it. Only the
            // tools that measure the text again get here, each with its sizes
            // positive.
            CampoActual = published;
            platform::MsgBox(TransformRefusal(beyond, true), platform::vbExclamation | platform::vbOKOnly,
                             QStringLiteral("Velantrio"));
            return;
        }
        Picture2->update();
        ColocaTiradoresSeleccion();
    } catch (const rt::RuntimeError& e) {
        ReportTransformFailure(e.number());
    } catch (const std::bad_alloc&) {
        ReportTransformFailure(rt::ErrOutOfMemory);
    }
}

