// Form3: inserting a number field group (number, then series and fraction, then
// key, as the preferences say) and a free text label where the user pressed.

#include "canvas/canvas_support.h"
#include "canvas/field_text.h"
#include "document/checked_index.h"
#include "document/field_limits.h"
#include "document/form3.h"

#include "platform/services.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "tools/label_text_dialog.h"

#include <QLineEdit>

#include <vector>

namespace {

const QString kDemasiadosCampos = QStringLiteral(
    "No debería crear más campos, ya tiene demasiados campos en este área. Podría provocar un fallo de protección "
    "general por falta de recursos. ¿Desea continuar con la operación?");

// What a new field of a kind takes from the preferences.
struct Formato {
    QString anterior, posterior, fuente;
    double size = 0;
    Long color = 0, fondo = 0;
};

Formato FormatoDe(Integer kind, const Preferencias& p)
{
    switch (kind) {
    case CampoSerie:
        return {p.anteriorSerie, p.posteriorserie, p.fuenteserifrac, p.sizeserifrac, p.colorserie, p.fondoserie};
    case CampoFraccion:
        return {p.anteriorFraccion, p.posteriorfraccion, p.fuenteserifrac, p.sizeserifrac, p.colorfraccion,
                p.fondofraccion};
    case CampoClave: return {p.canterior, p.cposterior, p.fuenclave, p.tamclave, p.colorclave, p.fondoclave};
    case CampoEtiqueta:
        return {QString(), QString(), p.fuentnumero, p.sizeetiqueta, p.coloretiqueta, p.fondoetiqueta};
    default: return {p.cabezanumero, p.POSTERIOR, p.fuentnumero, p.sizenumero, p.colornumero, p.fondonumero};
    }
}

// The field number of a new group from the main window's next-number box; in
// Correlativo mode the box moves on to the next number, up to its up-down's maximum.
Integer NumeroDeGrupo(bool correlativo)
{
    frmMain* m = MainWindowLoaded();
    const double value = rt::Val(m ? m->Text4->text() : QString());
    Integer numero = 0;
    QString next;
    if (!correlativo) {
        numero = rt::CInt(value);
        next = rt::Str(numero);
    } else {
        const int maximum = m ? m->UpDown1->maximum() : 29999;
        if (value >= maximum) {
            numero = rt::CheckedInt16(maximum);
            next = rt::Str(numero);
        } else {
            numero = rt::CInt(value);
            next = rt::Str(static_cast<int>(numero) + 1);
        }
    }
    if (m)
        m->Text4->setText(next);
    return numero;
}

// The zoom and the window's resolution divide every new box's placement and font
// size; a zero one is refused before any box exists.
void CompruebaDivisores(Integer zoom, Single factorZoom)
{
    if (zoom == 0 || factorZoom == 0 || DpiDocY == 0)
        rt::Raise(rt::ErrDivisionByZero);
}

// The sizes and face a new field takes from the preferences, before its text is measured.
void SizeAsNew(Campo& c, double size, const QString& face)
{
    c.marcaguiah = -10;
    c.marcaguiav = -10;
    c.anchopx0 = 0;
    c.anchopx = 0;
    c.anchofuente0 = 0;
    c.altopx = -size / 72 * DpiDocY;
    c.altopx0 = c.altopx;
    c.tamano0 = static_cast<Single>(-size);
    c.tamanooriginal = -size;
    c.fuente = face;
}

const QString kCampoNuevoFueraDeArchivo = QStringLiteral(
    "El texto de los campos nuevos es demasiado largo para su tamaño de letra: no se podrían guardar tal como "
    "quedan. Acorte sus textos o su tamaño en las preferencias del documento.");

const QString kEtiquetaFueraDeArchivo = QStringLiteral(
    "El texto de la etiqueta es demasiado largo para el tamaño de letra de las etiquetas: su campo no se podría "
    "guardar tal como queda.");

} // namespace

void Form3::DropNewFields(Integer first)
{
    // Counted in 32 bits: the highest box index may be the 16-bit top.
    for (int k = PICTEXT->UBound(); k >= first; --k)
        PICTEXT->Unload(static_cast<Integer>(k));
    Campos.resize(static_cast<size_t>(first));
}

bool Form3::NewFieldStorable(const Campo& campo) const
{
    const Formato f = FormatoDe(campo.tipo, Pref);
    Campo c = campo;
    SizeAsNew(c, f.size, f.fuente);
    c.tamano = -f.size; // as the measuring makes it
    return FieldFileKeeps(c, Pref);
}

QString Form3::NewLabelRefusal()
{
    return kEtiquetaFueraDeArchivo + QStringLiteral(" Escriba un texto más corto.");
}

void Form3::FinishNewBox(Integer k, double size, const QString& face)
{
    Campo& c = Elemento(Campos, k);
    FieldBox& box = (*PICTEXT)[k];
    // The record carries the text its box shows, as the field file's reader builds
    // it again: a document saved and opened again saves the same bytes.
    c.texto = box.Tag;
    SizeAsNew(c, size, face);
    AplicaEstiloDefecto(k);
    c.sindeformar = true;
    AplicaCompensacionDefecto(k);
    AplicaAlineacionDefecto(k);
    const Campo drawn = c;
    PintaCampo(true, true, false, k, 0, Dividido(drawn.altopx * 72, DpiDocY), 0, drawn.fuente, box.Tag, 0,
               drawn.compx, drawn.compy);
    Campo& measured = Elemento(Campos, k);
    measured.anchomm = box.Width();
    measured.altomm = box.Height();
    box.show();
}

void Form3::CreateGroupBox(Integer kind, Integer number, Single X, Single Y, Integer previous)
{
    const Formato f = FormatoDe(kind, Pref);
    const Integer k = LoadNewField();
    Campo& c = Campos[static_cast<size_t>(k)];
    FieldBox& box = (*PICTEXT)[k];
    c.numcampo = number;
    c.tipo = kind;
    c.anterior = f.anterior;
    c.posterior = f.posterior;
    if (kind == CampoNumero && number < 1) {
        platform::MsgBox(QStringLiteral("Debería asignar un número de campo mayor de cero, si lo que pretende es "
                                        "numerar no tiene sentido la expresión"),
                         platform::vbExclamation, QStringLiteral("Agente de errores"));
        box.Tag = f.anterior;
    } else {
        box.Tag = TextoCampo(c, Pref).value_or(QString());
    }

    Single left = X;
    Single top = Y;
    c.x = (X - OrigenLienzoX) * Dividido(100, Zoom);
    c.y = (Y - OrigenLienzoY) * Dividido(100, Zoom);
    if (previous != 0) {
        const FieldBox& p = (*PICTEXT)[previous];
        if (Pref.serieenlinea) {
            left = static_cast<Single>(p.Left() + p.Width() + Pref.hor * FactorZoom);
            c.x = Dividido(left - OrigenLienzoX, FactorZoom);
        } else {
            top = static_cast<Single>(p.Top() + p.Height() + Pref.ver * FactorZoom);
            c.y = Dividido(top - OrigenLienzoY, FactorZoom);
        }
    }
    box.Move(left, top);
    box.ForeColor = f.color;
    c.color = f.color;
    box.SetBackColor(f.fondo);
    FinishNewBox(k, f.size, f.fuente);
}

void Form3::InsertaGrupoNumeracion(Single X, Single Y)
{
    Trapped([this, X, Y] {
        CompruebaDivisores(Zoom, FactorZoom);
        LimpiaSeleccion();
        if (frmMain* m = MainWindowLoaded())
            m->resetfrmmain();
        std::vector<Integer> kinds{CampoNumero};
        if (Pref.autom) {
            kinds.push_back(CampoSerie);
            kinds.push_back(CampoFraccion);
        }
        if (Pref.AUTOCLAVE)
            kinds.push_back(CampoClave);
        const long long after = static_cast<long long>(std::max(PICTEXT->UBound(), 0)) + static_cast<long long>(kinds.size());
        if (!ConfirmaRecursos(rt::CheckedInt16(after), kDemasiadosCampos))
            return;
        frmMain* m = MainWindowLoaded();
        const QString next = m ? m->Text4->text() : QString();
        IDEN = NumeroDeGrupo(Pref.correlativo);
        // A group whose text is too long for its size in the preferences is not made:
        // its fields could not be saved as they stand. The next number stays.
        const auto refuse = [&] {
            if (m)
                m->Text4->setText(next);
            throw rt::RuntimeError(rt::ErrOverflow, kCampoNuevoFueraDeArchivo);
        };
        for (const Integer kind : kinds) {
            const Formato f = FormatoDe(kind, Pref);
            Campo c;
            c.numcampo = IDEN;
            c.tipo = kind;
            c.anterior = f.anterior;
            c.posterior = f.posterior;
            if (!NewFieldStorable(c))
                refuse();
        }
        const Integer first = static_cast<Integer>(std::max(PICTEXT->UBound(), 0) + 1);
        Integer previous = 0;
        for (const Integer kind : kinds) {
            CreateGroupBox(kind, IDEN, X, Y, previous);
            previous = static_cast<Integer>(PICTEXT->UBound());
        }
        // Measured, its text may still prove too wide for the font.
        for (int k = first; k <= previous; ++k)
            if (!FieldStorable(static_cast<Integer>(k))) {
                DropNewFields(first);
                refuse();
            }
    });
    Picture2->update();
}

void Form3::InsertaEtiqueta(Single X, Single Y)
{
    Trapped([this, X, Y] {
        CompruebaDivisores(Zoom, FactorZoom);
        const long long after = static_cast<long long>(std::max(PICTEXT->UBound(), 0)) + 1;
        if (!ConfirmaRecursos(rt::CheckedInt16(after), kDemasiadosCampos))
            return;
        const Formato f = FormatoDe(CampoEtiqueta, Pref);
        const Integer k = LoadNewField();
        {
            Campo& c = Campos[static_cast<size_t>(k)];
            c.numcampo = 0;
            c.tipo = CampoEtiqueta;
            c.anterior = Texto(152);
            c.posterior.clear();
            c.color = f.color;
            FieldBox& box = (*PICTEXT)[k];
            box.SetBackColor(f.fondo);
            box.ForeColor = f.color;
        }
        suprimir = false;
        CampoActual = Campos[static_cast<size_t>(k)];
        platform::Dialogs().runModal(&Instance<EDETI>());
        if (PeekInstance<EDETI>() && PeekInstance<EDETI>()->IsLoaded())
            PeekInstance<EDETI>()->Unload();
        if (suprimir) {
            DropNewFields(k);
            return;
        }
        Campo& c = Campos[static_cast<size_t>(k)];
        c = CampoActual;
        FieldBox& box = (*PICTEXT)[k];
        box.Tag = c.anterior;
        c.x = (X - OrigenLienzoX) * Dividido(100, Zoom);
        c.y = (Y - OrigenLienzoY) * Dividido(100, Zoom);
        box.Move(X, Y);
        FinishNewBox(k, f.size, f.fuente);
        // Measured, the text may prove too wide for the font: the label is not made.
        if (!FieldStorable(k)) {
            DropNewFields(k);
            throw rt::RuntimeError(rt::ErrOverflow, kEtiquetaFueraDeArchivo);
        }
    });
    Picture2->update();
}
