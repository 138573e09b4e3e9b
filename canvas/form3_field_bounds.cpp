// Form3: keeping the fields an edit changes within what their records carry back,
// so that a document saved after any edit reopens and prints as it was.

#include "document/checked_index.h"
#include "document/field_limits.h"
#include "document/form3.h"

#include "platform/services.h"
#include "runtime/errors.h"

bool Form3::FieldStorable(Integer k) const
{
    if (k < 1 || static_cast<size_t>(k) >= Campos.size())
        rt::Raise(rt::ErrSubscriptOutOfRange);
    return FieldFileKeeps(Campos[static_cast<size_t>(k)], Pref);
}

rt::RuntimeError Form3::BeyondFieldFile(Integer k)
{
    return rt::RuntimeError(rt::ErrOverflow,
                            QStringLiteral("El campo %1 quedaría mayor de lo que su archivo puede guardar tal como "
                                           "queda; se deja como estaba")
                                .arg(k));
}

Integer Form3::FieldBeyondWithMasks(const Preferencias& masks) const
{
    for (size_t k = 1; k < Campos.size(); ++k) {
        const Campo& c = Campos[k];
        const QString* now = ShownMask(Pref, c.tipo);
        // A kind whose text no mask builds, or whose mask stays, keeps its text.
        if (!now || *now == *ShownMask(masks, c.tipo))
            continue;
        if (FieldFileKeeps(c, Pref) && !FieldFileKeeps(c, masks))
            return static_cast<Integer>(k);
    }
    return 0;
}

bool Form3::MasksKeepFields(const Preferencias& masks) const
{
    const Integer k = FieldBeyondWithMasks(masks);
    if (k == 0)
        return true;
    platform::MsgBox(MasksRefusalText(k), platform::vbExclamation | platform::vbOKOnly, QStringLiteral("Velantrio"));
    return false;
}

Integer Form3::EditWithinFieldFile(const std::vector<Integer>& fields, const std::function<void()>& edit)
{
    struct Before {
        Integer k;
        Campo campo;
        QString tag;
    };
    std::vector<Before> before;
    before.reserve(fields.size());
    for (const Integer k : fields)
        before.push_back({k, Elemento(Campos, k), (*PICTEXT)[k].Tag});
    const ListaSeleccion sel = Sel;
    edit();
    Integer beyond = 0;
    for (const Before& b : before)
        if (!FieldStorable(b.k)) {
            beyond = b.k;
            break;
        }
    if (beyond == 0)
        return 0;
    // Every field of the edit goes back as it was, drawn from its own record.
    for (const Before& b : before) {
        Elemento(Campos, b.k) = b.campo;
        FieldBox& box = (*PICTEXT)[b.k];
        box.Tag = b.tag;
        box.hide();
    }
    Sel = sel;
    RecolocaCampos();
    MarcaSeleccion();
    return beyond;
}

std::vector<Integer> Form3::SelectedFields() const
{
    std::vector<Integer> out;
    for (Long i = 1; i <= SelNum(); ++i)
        out.push_back(Sel[static_cast<size_t>(i)].indice);
    return out;
}
