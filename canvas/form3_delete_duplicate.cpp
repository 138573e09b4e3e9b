// Form3: deleting and duplicating the selected fields, and the soft limit on the
// number of fields that asks before an operation reaches it.

#include "canvas/canvas_support.h"
#include "canvas/field_text.h"
#include "document/checked_index.h"
#include "document/form3.h"

#include "platform/services.h"
#include "runtime/numbers.h"
#include "shell/error_reporter.h"
#include "shell/state.h"

#include <QAction>

#include <algorithm>
#include <set>

namespace {

constexpr Integer kTeclaSuprimir = 46;
constexpr Integer kTeclaBorrar = 12;
constexpr Integer kTeclaRetroceso = 8;

// The change list after the fields at the start indexes `removed` (ascending) left
// the list: their entries go, the entries after each removed one are renumbered,
// and the others name their field's new index.
void QuitaDeListaCambios(ListaCambios& cambios, const std::vector<Integer>& removed)
{
    Integer num = static_cast<Integer>(std::min<size_t>(static_cast<size_t>(std::max<Integer>(cambios.num, 0)),
                                                        cambios.items.empty() ? 0 : cambios.items.size() - 1));
    for (const Integer d : removed) {
        for (Long i = 1; i <= num;) {
            if (cambios.items[static_cast<size_t>(i)].campo != d) {
                ++i;
                continue;
            }
            cambios.items.erase(cambios.items.begin() + i);
            num = static_cast<Integer>(num - 1);
            for (Long k = i; k <= num; ++k)
                cambios.items[static_cast<size_t>(k)].codigo = k;
        }
    }
    cambios.num = num;
    for (Long i = 1; i <= num; ++i) {
        Cambio& c = cambios.items[static_cast<size_t>(i)];
        // `removed` is ascending: the fields removed below this one come before it.
        const auto below = std::lower_bound(removed.begin(), removed.end(), c.campo) - removed.begin();
        c.campo = static_cast<Integer>(c.campo - below);
    }
}

} // namespace

bool Form3::ConfirmaRecursos(Integer count, const QString& question)
{
    if (count < MaxCamposAviso())
        return true;
    return platform::MsgBox(question, platform::vbYesNo, QStringLiteral("Gestor de recursos")) != platform::vbNo;
}

void Form3::BorraSeleccion(Integer KeyCode, Integer /*Shift*/)
{
    const bool reported = !Trapped([this, KeyCode] {
        if (KeyCode != kTeclaSuprimir && KeyCode != kTeclaBorrar
            && !(KeyCode == kTeclaRetroceso && seleccionado != kNingunoSeleccionado))
            return;
        if (SelNum() == 0) {
            LimpiaSeleccion();
            return;
        }
        Deshacer.assign(1, PuntoDeshacer{});
        NumDeshacer = 0;
        PosDeshacer = 0;
        E11->setEnabled(false);
        guarda_deshacer(6);

        std::set<Integer> starts;
        for (Long i = 1; i <= SelNum(); ++i)
            starts.insert(Sel[static_cast<size_t>(i)].indice);
        const std::vector<Integer> removed(starts.begin(), starts.end());
        for (const Integer d : removed)
            Elemento(Campos, d);
        PICTEXT->Remove(std::vector<int>(removed.begin(), removed.end()));
        // The records close up the same way, in one pass.
        size_t next = 0, kept = 1;
        for (size_t i = 1; i < Campos.size(); ++i) {
            if (next < removed.size() && static_cast<size_t>(removed[next]) == i) {
                ++next;
                continue;
            }
            if (kept != i)
                Campos[kept] = std::move(Campos[i]);
            ++kept;
        }
        Campos.resize(kept);
        QuitaDeListaCambios(Cambios, removed);
        LimpiaSeleccion();
        RecolocaCampos();
    });
    if (reported)
        seleccionado = kNingunoSeleccionado;
}

void Form3::DuplicaSeleccion()
{
    if (SelNum() == 0) {
        AvisoVelantrio(QStringLiteral("NO HAY NADA QUE DUPLICAR"));
        return;
    }
    const Integer u = static_cast<Integer>(PICTEXT->UBound());
    const Integer k = SelNum();
    if (!ConfirmaRecursos(rt::CheckedInt16(u + k),
                          QStringLiteral("No debería duplicar estos campos,ya tiene demasiados campos en este área. "
                                         "Podría provocar un fallo de protección general por falta de recursos. "
                                         "¿Desea continuar con la operación?")))
        return;
    for (Long i = 1; i <= k; ++i) {
        const Integer s = Sel[static_cast<size_t>(i)].indice;
        const Campo source = Elemento(Campos, s);
        const platform::ColorRef back = (*PICTEXT)[s].BackColor();
        const platform::ColorRef fore = (*PICTEXT)[s].ForeColor;
        const QString sourceText = (*PICTEXT)[s].Tag;
        const Integer n = LoadNewField();
        Campo& c = Campos[static_cast<size_t>(n)];
        c = source;
        FieldBox& box = (*PICTEXT)[n];
        // A copy looks like its source, colours included.
        box.SetBackColor(back);
        box.ForeColor = fore;
        box.Tag = sourceText;
        TakeShownText(c, box.Tag, Pref);
        c.x += 10;
        c.y -= 10;
        Sel[static_cast<size_t>(i)].indice = n;
    }
    guarda_deshacer(7);
    // Only the copies are new: the other boxes stay where they are and show what
    // they showed, so only the copies are placed and drawn, each shown once drawn.
    Trapped([&] {
        for (Long i = 1; i <= k; ++i) {
            const Integer n = Sel[static_cast<size_t>(i)].indice;
            PlaceField(n);
            RenderField(n, true);
            // Each copy is listed once, at entry i: its rectangle is the new box's.
            Seleccion& entry = Sel[static_cast<size_t>(i)];
            const Integer valor = entry.valor;
            entry = EntryOf(n);
            entry.valor = valor;
            (*PICTEXT)[n].show();
        }
    });
    for (Long i = 1; i <= k; ++i)
        FrameOutline(i, Sel[static_cast<size_t>(i)].indice, false);
    ColocaTiradoresSeleccion();
    seleccionado = static_cast<Integer>(u + 1);
    Picture2->update();
}

void Form3::e12_Click()
{
    Trapped([this] { DuplicaSeleccion(); });
}

void Form3::e13_Click()
{
    BorraSeleccion(kTeclaSuprimir, 0);
}

Integer Form3::LoadNewField()
{
    const Integer k = rt::CheckedInt16(static_cast<long long>(std::max(PICTEXT->UBound(), 0)) + 1);
    PICTEXT->Load(k);
    Campos.resize(static_cast<size_t>(k) + 1);
    Campos[static_cast<size_t>(k)] = Campo{};
    return k;
}
