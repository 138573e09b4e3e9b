// Form3: editing one field in the field editor, by double click or command 22.

#include "canvas/canvas_support.h"
#include "canvas/field_text.h"
#include "document/checked_index.h"
#include "document/form3.h"

#include "platform/services.h"
#include "shell/error_reporter.h"
#include "shell/state.h"
#include "tools/field_editor_dialog.h"

Campo Form3::EditedInEditor(Campo c)
{
    c.anchofuente = 0;
    c.anchopx = 0;
    c.anchopx0 = 0;
    c.anchofuente0 = 0;
    c.sindeformar = true;
    return c;
}

void Form3::PICTEXT_DblClick(Integer& Index)
{
    Trapped([this, Index] {
        if (SelNum() != 1)
            return;
        CampoActual = Elemento(Campos, Index);
        platform::Dialogs().runModal(&Instance<Form4>());
        Form4* editor = PeekInstance<Form4>();
        const bool accepted = editor && editor->ok;
        if (editor && editor->IsLoaded())
            editor->Unload();
        if (!accepted) {
            AvisoVelantrio(QStringLiteral("Se ha cancelado la edición de este campo."));
            return;
        }
        // An Aceptar that changed nothing leaves the field as it is: no new text, no
        // new measure, no natural width in place of a squeezed one, no change to save.
        if (SameEditedFields(CampoActual, Elemento(Campos, Index)))
            return;
        // An accepted edit is a change the user must be asked to save.
        Modificado = true;
        FieldBox& box = (*PICTEXT)[Index];
        // Measured, the text may prove too wide for its font: the field keeps what it had.
        const Integer beyond = EditWithinFieldFile({Index}, [&] {
            Campo& c = Elemento(Campos, Index);
            c = EditedInEditor(CampoActual);
            // The record's own text follows the box's, so the next save writes it.
            TakeShownText(c, box.Tag, Pref);
            const Campo drawn = c;
            PintaCampo(true, true, false, Index, 0, drawn.tamano, drawn.angulo, drawn.fuente, box.Tag, 0, drawn.compx,
                       drawn.compy);
        });
        if (beyond != 0)
            throw BeyondFieldFile(beyond);
        CanvasShape& outline = (*Shape8)[1];
        outline.Width = box.Width() + 2;
        outline.Height = box.Height() + 2;
        Seleccion& entry = Sel[1];
        entry.width = box.Width();
        entry.height = box.Height();
        ColocaTiradores(Index);
    });
}
