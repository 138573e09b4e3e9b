// Form3: a field box's press, move and release. By tool and button a press zooms
// about the pointer, selects by click, drops a new guide that follows the pointer,
// or starts moving the selection with the right button. The moves keep the rulers'
// marks and the status line current, move the selection (outlines only, or the
// boxes live with Shift), and let a new guide or the origin cross-hair follow the
// pointer over the boxes. The release shows the boxes again, frames them and
// places the grips. Moving never renders a box again: the boxes are only moved
// and the outlines repainted where they stand.

#include "canvas/canvas_support.h"
#include "document/pointer_texts.h"
#include "document/checked_index.h"
#include "document/form3.h"

#include "runtime/text_format.h"
#include "shell/error_reporter.h"
#include "shell/state.h"

#include <QLineEdit>

#include <cmath>

namespace {

// A page position (millimetres at 100 % from the origin) for a canvas position.
double Pagina(double canvas, Single origen, Single factor)
{
    return Dividido(canvas - origen, factor);
}

void Muestra(PageCanvas& canvas, CanvasItem& item, bool visible)
{
    if (item.Visible == visible)
        return;
    item.Visible = visible;
    canvas.UpdateItem(item);
}

} // namespace

void Form3::PICTEXT_MouseDown(Integer Index, Integer Button, Integer Shift, Single X, Single Y)
{
    Trapped([&] {
        if (Herramienta == HerrZoom) {
            const FieldBox& box = (*PICTEXT)[Index];
            const Single x = box.Left() + X;
            const Single y = box.Top() + Y;
            for (Long i = 1; i <= SelNum(); ++i)
                if (Shape8->Loaded(i))
                    (*Shape8)[i].Visible = false;
            AplicaZoom(x, y, Button);
            MarcaSeleccion();
            return;
        }
        if (Herramienta != HerrSeleccion)
            return;
        if (Button == 1 && !CreandoGuia && !FijandoOrigen) {
            VISUAL(Index, Shift);
            return;
        }
        // A guide dropped here keeps the place its line had reached.
        SueltaGuias();
        if (Button != 2)
            return;
        static_cast<void>((*PICTEXT)[Index]); // a box that is not there raises before anything changes
        AgarreX = X;
        AgarreY = Y;
        if (SelNum() == 0)
            VISUAL(Index, Shift);
        OcultaTiradores();
        guarda_deshacer(4);
        for (Long i = 1; i <= SelNum(); ++i) {
            const Integer b = Sel[static_cast<size_t>(i)].indice;
            FieldBox& box = (*PICTEXT)[b];
            if (!Shape9->Loaded(i))
                Shape9->Load(i);
            if (!Shape8->Loaded(i))
                Shape8->Load(i);
            CanvasShape& outline = (*Shape8)[i];
            Picture2->UpdateItem(outline);
            outline.Left = box.Left();
            outline.Top = box.Top();
            outline.Width = box.Width();
            outline.Height = box.Height();
            seleccionado = b;
            box.lower();
            CampoArrastrado = b;
            box.setVisible(Shift != 0);
        }
        for (Long i = 1; i <= SelNum(); ++i) {
            CanvasShape& outline = (*Shape8)[i];
            outline.Visible = true;
            Picture2->UpdateItem(outline);
        }
    });
}

void Form3::PICTEXT_MouseMove(Integer Index, Integer Button, Integer Shift, Single X, Single Y)
{
    Trapped([&] {
        if (Button == 2 && !MoviendoSel)
            if (const Integer e = EntryIndexOf(Index); e != 0) {
                MoviendoSel = true;
                EntradaArrastrada = e;
            }
        const FieldBox& pressed = (*PICTEXT)[Index];
        const Single cx = pressed.Left() + X;
        const Single cy = pressed.Top() + Y;
        if (Button != 2) {
            MarcaReglas(cx, cy);
            TextoEstado(TextoCursorCampo(Pagina(cx, OrigenLienzoX, FactorZoom), Pagina(cy, OrigenLienzoY, FactorZoom)));
        } else if (EntradaArrastrada >= 1 && EntradaArrastrada <= SelNum() && Shape8->Loaded(EntradaArrastrada)) {
            // The outline where the previous event left it; an entry of an earlier
            // drag that is gone shows nothing.
            const CanvasShape& outline = (*Shape8)[EntradaArrastrada];
            MarcaReglas(outline.Left, outline.Top);
            TextoEstado(TextoMoviendo(Pagina(outline.Left, OrigenLienzoX, FactorZoom),
                                      Pagina(outline.Top, OrigenLienzoY, FactorZoom)));
        }
        if (Button == 2 && CampoArrastrado != kNingunoSeleccionado) {
            if (EntryIndexOf(Index) == 0)
                return;
            labelx->move(static_cast<int>(std::lround((cx + 5) * Picture2->PxPerMmX())),
                         static_cast<int>(std::lround((cy + 5) * Picture2->PxPerMmY())));
            Picture2->UpdateItem(*Shape5);
            Shape5->Left = pressed.Left() - 0.5f;
            Shape5->Top = pressed.Top() - 0.5f;
            Shape5->Visible = true;
            Picture2->UpdateItem(*Shape5);
            labelx->setText(TextoEsquina(Pagina(pressed.Left(), OrigenLienzoX, FactorZoom),
                                         Pagina(pressed.Top(), OrigenLienzoY, FactorZoom)));
            if (labelx->isHidden())
                labelx->show();
            const Single dx = X - AgarreX;
            const Single dy = Y - AgarreY;
            const double escala = Dividido(100.0, Zoom);
            for (Long i = 1; i <= SelNum(); ++i) {
                Seleccion& s = Sel[static_cast<size_t>(i)];
                FieldBox& box = (*PICTEXT)[s.indice];
                CanvasShape& outline = (*Shape8)[i];
                Campo& c = Elemento(Campos, s.indice);
                Picture2->UpdateItem(outline);
                if (Shift == 0) {
                    box.hide();
                    outline.Visible = true;
                } else if (Shift == 1) {
                    box.show();
                    outline.Visible = false;
                }
                const Single left = box.Left() + dx;
                const Single top = box.Top() + dy;
                outline.Left = left;
                outline.Top = top;
                box.Move(left, top);
                c.x = (left - OrigenLienzoX) * escala;
                c.y = (top - OrigenLienzoY) * escala;
                s.left = left;
                s.top = top;
                Picture2->UpdateItem(outline);
            }
        }
        // A new guide out of a ruler, and the origin cross-hair, stand where the
        // pointer is on the canvas.
        if (CreandoGuia)
            SigueGuias(cx, cy);
        if (FijandoOrigen)
            SigueCruz(cx, cy);
    });
}

void Form3::PICTEXT_MouseUp(Integer, Integer Button, Integer Shift, Single, Single)
{
    Trapped([&] {
        MoviendoSel = false;
        if (labelx->isVisible())
            labelx->hide();
        Muestra(*Picture2, *Shape5, false);
        if (Shift == 0 && seleccionado != kNingunoSeleccionado) {
            (*PICTEXT)[seleccionado].show();
            CampoArrastrado = kNingunoSeleccionado;
        }
        // The moved boxes went behind the others for the move; dropped, they take
        // their place in field order again, the order printing draws them in.
        PICTEXT->StackInIndexOrder();
        if (Button != 2 || SelNum() == 0)
            return;
        for (Long i = 1; i <= SelNum(); ++i) {
            const Integer b = Sel[static_cast<size_t>(i)].indice;
            (*PICTEXT)[b].show();
            FrameOutline(i, b, false);
        }
        ColocaTiradoresSeleccion();
        AsignaHerramienta(PERSIANA);
    });
}
