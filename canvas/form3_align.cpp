// Form3: aligning and distributing the selected boxes within the frame the grips
// surround. Boxes are only moved: neither their sizes nor their pictures change.

#include "canvas/alignment.h"
#include "canvas/selection_outline.h"
#include "document/checked_index.h"
#include "document/form3.h"

#include "runtime/errors.h"
#include "shell/error_reporter.h"

void Form3::alinea_objetos(Integer h, Integer v)
{
    Trapped([&] {
        // With nothing selected there is nothing to move, nor anything to undo.
        const Integer n = SelNum();
        if (n == 0)
            return;
        Modificado = true;
        guarda_deshacer(1);

        // The grips surround the bounding box of the selection's entries.
        std::vector<AlignBox> entries;
        std::vector<AlignBox> boxes;
        for (Long i = 1; i <= n; ++i) {
            const Seleccion& s = Elemento(Sel, i);
            entries.push_back({s.left, s.top, s.width, s.height});
            const FieldBox& box = (*PICTEXT)[s.indice];
            boxes.push_back({box.Left(), box.Top(), box.Width(), box.Height()});
        }
        const bool across = AxisMoves(h, boxes.size());
        const bool down = AxisMoves(v, boxes.size());
        if ((across || down) && FactorZoom == 0)
            rt::Raise(rt::ErrDivisionByZero);
        const std::vector<AlignBox> placed = AlignBoxes(boxes, BoundingFrame(entries), h, v);

        for (Long i = 1; i <= n; ++i) {
            Seleccion& s = Elemento(Sel, i);
            FieldBox& box = (*PICTEXT)[s.indice];
            Campo& c = Elemento(Campos, s.indice);
            const AlignBox& to = placed[static_cast<size_t>(i - 1)];
            box.Move(across ? static_cast<Single>(to.left) : box.Left(), down ? static_cast<Single>(to.top) : box.Top());
            if (across) {
                c.x = (static_cast<double>(box.Left()) - OrigenLienzoX) / FactorZoom;
                s.left = box.Left();
            }
            if (down) {
                c.y = (static_cast<double>(box.Top()) - OrigenLienzoY) / FactorZoom;
                s.top = box.Top();
            }
            FitSelectionOutline(*this, i, box);
            if (Shape8->Loaded(i))
                (*Shape8)[i].Visible = true;
        }
        Picture2->update();
        ColocaTiradoresSeleccion();
    });
}
