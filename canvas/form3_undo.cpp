// Form3: the bounded undo history. A point keeps the selection and copies of the
// selected records; restoring exchanges them with the live ones, so the same point
// undoes and redoes. A deletion point re-creates the fields and becomes a
// duplication point; a duplication point deletes the copies again.

#include "canvas/canvas_support.h"
#include "canvas/field_text.h"
#include "runtime/numbers.h"
#include "document/checked_index.h"
#include "document/form3.h"

#include "shell/error_reporter.h"
#include "shell/state.h"

#include <QAction>

#include <optional>
#include <utility>

namespace {
const QString kNoDeshacer = QStringLiteral("No se puede deshacer.");
const QString kNoRehacer = QStringLiteral("No se puede rehacer.");
} // namespace

// Stores point NumDeshacer, the newest, and makes it the current position: the selection, its
// records and each box's back and fore colours. With the history full, point 1 is dropped and the
// rest move down one; limit 3 with A B C gives B C, and the new point goes to 3. Slot 0 is never
// used.
void Form3::guarda_deshacer(Integer kind)
{
    Trapped([this, kind] {
        // An edit of nothing has nothing to give back; the older points stay reachable.
        if (SelNum() == 0)
            return;
        const Integer limit = MaxPuntosDeshacer();
        if (limit < 1)
            return;
        NumDeshacer = static_cast<Integer>(NumDeshacer + 1);
        if (NumDeshacer > limit) {
            NumDeshacer = static_cast<Integer>(NumDeshacer - 1);
            Deshacer.erase(Deshacer.begin() + 1);
        }
        e1->setEnabled(true);
        if (Deshacer.size() <= static_cast<size_t>(NumDeshacer))
            Deshacer.resize(static_cast<size_t>(NumDeshacer) + 1);
        PuntoDeshacer p;
        p.sel = Sel;
        for (Long i = 1; i <= SelNum(); ++i) {
            const Integer f = Sel[static_cast<size_t>(i)].indice;
            p.campos.push_back(Elemento(Campos, f));
            const FieldBox& box = (*PICTEXT)[f];
            p.fondos.push_back(box.BackColor());
            p.frentes.push_back(box.ForeColor);
        }
        p.tipo = kind;
        Deshacer[static_cast<size_t>(NumDeshacer)] = std::move(p);
        Modificado = true;
        PosDeshacer = NumDeshacer;
    });
}

// Returns EditWithinFieldFile's result: 0 when every field fits, otherwise the field beyond its
// record. On a refusal the history is put back as it was, so the refused edit can be neither
// undone nor redone.
Integer Form3::UndoableEditWithinFieldFile(Integer kind, const std::vector<Integer>& fields,
                                           const std::function<void()>& edit)
{
    // What storing the point changes, so that a refused edit can take it back: the
    // counts, the menu item, the mark and, with the history full, the oldest point.
    const bool stores = SelNum() > 0 && MaxPuntosDeshacer() >= 1;
    const Integer num = NumDeshacer;
    const Integer pos = PosDeshacer;
    const bool modified = Modificado;
    const bool undoEnabled = e1 && e1->isEnabled();
    const size_t points = Deshacer.size();
    std::optional<PuntoDeshacer> oldest;
    // Only a full history loses a point on storing, so only then is a copy kept.
    if (stores && NumDeshacer >= MaxPuntosDeshacer() && Deshacer.size() > 1)
        oldest = Deshacer[1];
    guarda_deshacer(kind);
    Modificado = true;
    const Integer beyond = EditWithinFieldFile(fields, edit);
    if (beyond == 0)
        return beyond;
    // Every field is as it was: the history and the mark are too.
    if (stores) {
        // With A B C and limit 3, storing gave B C N; erasing N and inserting A at 1 gives A B C
        // again.
        if (oldest) {
            Deshacer.erase(Deshacer.begin() + NumDeshacer);
            Deshacer.insert(Deshacer.begin() + 1, std::move(*oldest));
        } else {
            Deshacer.resize(points);
        }
        NumDeshacer = num;
        PosDeshacer = pos;
        if (e1)
            e1->setEnabled(undoEnabled);
    }
    Modificado = modified;
    return beyond;
}

// Restores point PosDeshacer. With no such point, or a point with no entry (entry 0 is unused, so
// size 1 is empty), it shows message and leaves DeshacerOk false, and the callers then keep their
// position.
void Form3::restaura_deshacer(const QString& message)
{
    Trapped([this, &message] {
        DeshacerOk = true;
        if (PosDeshacer <= 0 || PosDeshacer > NumDeshacer || static_cast<size_t>(PosDeshacer) >= Deshacer.size()
            || Deshacer[static_cast<size_t>(PosDeshacer)].sel.size() <= 1) {
            AvisoVelantrio(message);
            DeshacerOk = false;
            return;
        }
        PuntoDeshacer& p = Deshacer[static_cast<size_t>(PosDeshacer)];
        if (SelNum() > 0) {
            OcultaTiradores();
            Shape8->UnloadAbove(0);
            Shape9->UnloadAbove(0);
        }
        Sel = p.sel;
        Modificado = true;
        const Integer k = SelNum();
        switch (p.tipo) {
        // Swapping leaves the point holding the records just replaced, so restoring it again gives
        // them back: one point serves both undo and redo.
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            for (Long i = 1; i <= k; ++i) {
                const Integer f = Sel[static_cast<size_t>(i)].indice;
                std::swap(Elemento(Campos, f), Elemento(p.campos, i));
                (*PICTEXT)[f].hide();
            }
            seleccionado = k > 0 ? Sel[1].indice : kNingunoSeleccionado;
            RecolocaCampos();
            MarcaSeleccion();
            break;
        // A deletion point loads its fields anew, so the box count after adding k is confirmed
        // first.
        case 6: {
            const Integer u = static_cast<Integer>(PICTEXT->UBound());
            DeshacerOk = ConfirmaRecursos(rt::CheckedInt16(u + k),
                                          QStringLiteral("No debería recuperar los campos eliminados,ya tiene demasiados "
                                                         "campos en este área. Podría provocar un fallo de protección "
                                                         "general por falta de recursos. ¿Desea continuar con la "
                                                         "operación?"));
            if (!DeshacerOk) {
                LimpiaSeleccion();
                return;
            }
            for (Long i = 1; i <= k; ++i) {
                // Each copy gets a new index; entry i is redirected to it and the point becomes
                // kind 7, so the next restore deletes these same copies.
                const Integer n = LoadNewField();
                Campo& c = Campos[static_cast<size_t>(n)];
                c = Elemento(p.campos, i);
                p.tipo = 7;
                p.sel[static_cast<size_t>(i)].indice = n;
                FieldBox& box = (*PICTEXT)[n];
                TakeShownText(c, box.Tag, Pref);
                box.SetBackColor(Elemento(p.fondos, i));
                box.ForeColor = Elemento(p.frentes, i);
                box.Move(static_cast<Single>(Zoom / 100.0 * c.x + OrigenLienzoX),
                         static_cast<Single>(Zoom / 100.0 * c.y + OrigenLienzoY));
                box.show();
            }
            // Sel was taken before the redirection, so it is taken again.
            Sel = p.sel;
            RecolocaCampos();
            MarcaSeleccion();
            break;
        }
        case 7:
            // The live records go into the point first, so it keeps the fields as they stand
            // before the deletion.
            for (Long i = 1; i <= k; ++i)
                std::swap(Elemento(Campos, Sel[static_cast<size_t>(i)].indice), Elemento(p.campos, i));
            p.tipo = 6;
            // The deletion replaces the whole history, this point with it.
            BorraSeleccion(46, 0);
            break;
        default: break;
        }
    });
}

// Undo restores point PosDeshacer and then steps back, so redo finds it at PosDeshacer + 1. With
// both counts at 2, undo restores point 2 and leaves PosDeshacer at 1.
void Form3::e1_Click()
{
    Trapped([this] {
        if (PosDeshacer < 1) {
            AvisoVelantrio(kNoDeshacer);
            return;
        }
        restaura_deshacer(kNoDeshacer);
        E11->setEnabled(true);
        if (DeshacerOk)
            PosDeshacer = static_cast<Integer>(PosDeshacer - 1);
        if (PosDeshacer <= 0)
            e1->setEnabled(false);
    });
}

// Redo steps forward first and restores that point, swapping its records back; a failed restore
// steps back again.
void Form3::E11_Click()
{
    Trapped([this] {
        if (PosDeshacer == NumDeshacer) {
            AvisoVelantrio(kNoRehacer);
            return;
        }
        PosDeshacer = static_cast<Integer>(PosDeshacer + 1);
        restaura_deshacer(kNoRehacer);
        if (!DeshacerOk)
            PosDeshacer = static_cast<Integer>(PosDeshacer - 1);
        e1->setEnabled(true);
        if (PosDeshacer == NumDeshacer)
            E11->setEnabled(false);
    });
}
