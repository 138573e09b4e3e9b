// Form3: the text attributes of the selected fields (face, size, bold, italic,
// underline, colour, alignment), the document's default style and alignment, what
// a new field takes, the box colour commands and the inversion toggle.
//
// A field's text is drawn in Campo::color and its box keeps a fore colour that is
// saved with it; every command that sets one sets the other, so the colour the
// user chose survives saving and opening.

#include "document/checked_index.h"
#include "document/field_limits.h"
#include "document/form3.h"

#include "platform/colour.h"
#include "platform/services.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "shell/error_reporter.h"
#include "shell/main_window.h"
#include "shell/state.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLocale>

#include <cmath>

namespace {

frmMain* LoadedMainWindow()
{
    frmMain* m = PeekInstance<frmMain>();
    return m && m->IsLoaded() ? m : nullptr;
}

double Divided(double value, Integer divisor)
{
    if (divisor == 0)
        rt::Raise(rt::ErrDivisionByZero);
    return value / divisor;
}

} // namespace

// Re-renders a selected field with the flags of the style commands: stretch, no
// measuring, the field's own sizes.
static void RenderSelected(Form3& f, Integer n)
{
    const Campo c = Elemento(f.Campos, n);
    f.PintaCampo(true, false, false, n, c.anchofuente, c.tamano, c.angulo, c.fuente, (*f.PICTEXT)[n].Tag, 0, c.compx,
                 c.compy);
}

template <class Change>
static void ForEachSelected(Form3& f, Change change)
{
    for (Long i = 1; i <= f.SelNum(); ++i) {
        const Integer n = f.Sel[static_cast<size_t>(i)].indice;
        change(i, n, Elemento(f.Campos, n));
    }
}

void Form3::PonNegrita(bool valor)
{
    Trapped([this, valor] {
        Modificado = true;
        ForEachSelected(*this, [&](Integer, Integer n, Campo& c) {
            c.negrita = valor;
            RenderSelected(*this, n);
        });
    });
}

void Form3::PonCursiva(bool valor)
{
    Trapped([this, valor] {
        Modificado = true;
        ForEachSelected(*this, [&](Integer, Integer n, Campo& c) {
            c.cursiva = valor;
            RenderSelected(*this, n);
        });
    });
}

void Form3::PonSubrayado(bool valor)
{
    Trapped([this, valor] {
        Modificado = true;
        ForEachSelected(*this, [&](Integer, Integer n, Campo& c) {
            c.subrayado = valor;
            RenderSelected(*this, n);
        });
    });
}

void Form3::PonColor(Long color)
{
    Trapped([this, color] {
        Modificado = true;
        ForEachSelected(*this, [&](Integer, Integer n, Campo& c) {
            c.color = color;
            (*PICTEXT)[n].ForeColor = color;
            RenderSelected(*this, n);
        });
    });
}

void Form3::PonAlineacion(Integer valor)
{
    Trapped([this, valor] {
        Modificado = true;
        ForEachSelected(*this, [&](Integer, Integer, Campo& c) { c.alineacion = valor; });
    });
}

// The common tail of the face and size commands for entry i, field n.
static void AfterFontChange(Form3& f, Integer i, Integer n)
{
    FieldBox& box = (*f.PICTEXT)[n];
    Campo& c = Elemento(f.Campos, n);
    c.anchomm = box.Width();
    c.altomm = box.Height();
    box.show();
    Seleccion& s = f.Sel[static_cast<size_t>(i)];
    s.width = box.Width();
    s.height = box.Height();
    if (f.Shape8->Loaded(i)) {
        (*f.Shape8)[i].Width = box.Width() + 2;
        (*f.Shape8)[i].Height = box.Height() + 2;
    }
}

// A face or size that would leave a selected field beyond what its record carries
// back is refused before any field changes: the field as the command sets it,
// before its text is measured, must read back as it is; the measuring that follows
// gives the whole command back if it finds more.
template <class Change>
static void RefuseBeyondFieldFile(Form3& f, Change change)
{
    ForEachSelected(f, [&](Integer, Integer n, Campo& c) {
        Campo set = c;
        change(set);
        if (!FieldFileKeeps(set, f.Pref))
            throw Form3::BeyondFieldFile(n);
    });
}

// Stores the undo point of kind and marks the document, unless the change is given back.
template <class Change>
static void ChangeFontWithinFieldFile(Form3& f, Integer kind, Change change)
{
    if (const Integer beyond = f.UndoableEditWithinFieldFile(kind, f.SelectedFields(), [&] { ForEachSelected(f, change); }))
        throw Form3::BeyondFieldFile(beyond);
}

void Form3::aplica_fuente()
{
    Trapped([this] {
        if (seleccionado == kNingunoSeleccionado) {
            Modificado = true;
            return;
        }
        frmMain* m = LoadedMainWindow();
        const QString face = m ? m->FONT->currentText() : QString();
        RefuseBeyondFieldFile(*this, [&](Campo& c) { c.fuente = face; });
        ChangeFontWithinFieldFile(*this, 2, [&](Integer i, Integer n, Campo& c) {
            c.fuente = face;
            PintaCampo(true, true, false, n, Divided(c.anchopx * 72, DpiDocX), Divided(c.altopx * 72, DpiDocY),
                       c.angulo, c.fuente, (*PICTEXT)[n].Tag, 0, c.compx, c.compy);
            AfterFontChange(*this, i, n);
        });
        ColocaTiradoresSeleccion();
    });
}

void Form3::aplica_tamano_fuente()
{
    Trapped([this] {
        frmMain* m = LoadedMainWindow();
        const Single size = m ? static_cast<Single>(rt::Val(m->Combo1->currentText())) : 0.0f;
        if (seleccionado == kNingunoSeleccionado) {
            Modificado = true;
            return;
        }
        const Single px = -size / 72.0f * static_cast<Single>(DpiDocY);
        const auto setSize = [&](Campo& c) {
            c.altopx = px;
            c.altopx0 = px;
            c.tamano0 = -size;
            c.anchopx = 0;
            c.anchopx0 = 0;
            c.anchofuente = 0;
            c.anchofuente0 = 0;
            c.sindeformar = true;
        };
        RefuseBeyondFieldFile(*this, [&](Campo& c) {
            setSize(c);
            c.tamano = -size; // as the measuring makes it
        });
        ChangeFontWithinFieldFile(*this, 3, [&](Integer i, Integer n, Campo& c) {
            setSize(c);
            PintaCampo(true, true, false, n, 0, -size, c.angulo, c.fuente, (*PICTEXT)[n].Tag, 0, c.compx, c.compy);
            AfterFontChange(*this, i, n);
        });
        ColocaTiradoresSeleccion();
    });
}

static void PressStyleButton(int button, bool pressed)
{
    if (frmMain* m = LoadedMainWindow())
        m->tbToolBar->Buttons(button)->setChecked(pressed);
}

void Form3::PonNegritaDefecto(bool valor)
{
    Trapped([this, valor] {
        Modificado = true;
        Pref.negrita = valor;
        PressStyleButton(9, valor);
    });
}

void Form3::PonCursivaDefecto(bool valor)
{
    Trapped([this, valor] {
        Modificado = true;
        Pref.cursiva = valor;
        PressStyleButton(10, valor);
    });
}

void Form3::PonSubrayadoDefecto(bool valor)
{
    Trapped([this, valor] {
        Modificado = true;
        Pref.subrayado = valor;
        PressStyleButton(11, valor);
    });
}

void Form3::PonAlineacionDefecto(Integer valor)
{
    Trapped([this, valor] {
        Modificado = true;
        Pref.alineacion = valor;
        if (valor == 0 || valor == 6 || valor == 2) {
            e21->setChecked(valor == 0);
            e22->setChecked(valor == 6);
            e23->setChecked(valor == 2);
        }
    });
}

void Form3::aplica_alineacion_predet()
{
    Trapped([this] {
        Modificado = true;
        Pref.alineacion = Entorno.alineacion;
        if (seleccionado == kNingunoSeleccionado)
            if (frmMain* m = LoadedMainWindow())
                m->resetfrmmain();
    });
}

QString TextoTamanoFuente(double tamano)
{
    // A measured size carries many decimals the narrow size box cannot show: it
    // shows the points to one decimal, and none for a whole size.
    const double points = std::round(-tamano * 10) / 10;
    return QLocale().toString(points, 'f', points == std::trunc(points) ? 0 : 1);
}

QStringList TextosTamanoMasAnchos()
{
    const double largest = kMaxFontPoints - 0.1;
    return {TextoTamanoFuente(-largest), TextoTamanoFuente(largest)};
}

void Form3::MuestraFuenteSeleccion()
{
    // Showing the field's own font changes nothing in the document.
    Trapped([this] {
        if (seleccionado == kNingunoSeleccionado)
            return;
        const Campo& c = Elemento(Campos, seleccionado);
        if (frmMain* m = LoadedMainWindow()) {
            m->FONT->setCurrentText(c.fuente);
            m->Combo1->setCurrentText(TextoTamanoFuente(c.tamano));
        }
    });
}

void Form3::AplicaEstiloDefecto(Integer n)
{
    Campo& c = Elemento(Campos, n);
    c.negrita = NegritaActual;
    c.cursiva = CursivaActual;
    c.subrayado = SubrayadoActual;
}

void Form3::AplicaCompensacionDefecto(Integer n)
{
    Campo& c = Elemento(Campos, n);
    c.compx = Pref.comp ? Pref.compx : 0;
    c.compy = Pref.comp ? Pref.compy : 0;
}

void Form3::AplicaAlineacionDefecto(Integer n)
{
    if (Entorno.alineacion == 0 || Entorno.alineacion == 6 || Entorno.alineacion == 2)
        Elemento(Campos, n).alineacion = Entorno.alineacion;
}

void Form3::ColorFondoSeleccion()
{
    Trapped([this] {
        const std::optional<int> chosen = platform::Files().colour((*PICTEXT)[0].BackColor());
        if (!chosen)
            return;
        Modificado = true;
        if (SelNum() < 1) {
            (*PICTEXT)[0].SetBackColor(*chosen);
            Pref.fondonumero = *chosen;
            return;
        }
        ForEachSelected(*this, [&](Integer, Integer n, Campo&) {
            (*PICTEXT)[n].SetBackColor(*chosen);
            RenderSelected(*this, n);
        });
    });
}

void Form3::ColorTextoSeleccion()
{
    Trapped([this] {
        const std::optional<int> chosen = platform::Files().colour((*PICTEXT)[0].ForeColor);
        if (!chosen)
            return;
        Modificado = true;
        if (SelNum() < 1) {
            (*PICTEXT)[0].ForeColor = *chosen;
            Pref.colornumero = *chosen;
            return;
        }
        ForEachSelected(*this, [&](Integer, Integer n, Campo& c) {
            (*PICTEXT)[n].ForeColor = *chosen;
            c.color = *chosen;
            RenderSelected(*this, n);
        });
    });
}

void Form3::form3_invert(bool valor)
{
    Trapped([this, valor] {
        Modificado = true;
        const Long back = valor ? platform::kBlack : platform::kWhite;
        const Long fore = valor ? platform::kWhite : platform::kBlack;
        if (seleccionado == kNingunoSeleccionado) {
            Pref.fondonumero = Pref.fondoserie = Pref.fondofraccion = Pref.fondoclave = Pref.fondoetiqueta = back;
            Pref.colornumero = Pref.colorserie = Pref.colorfraccion = Pref.colorclave = Pref.coloretiqueta = fore;
            return;
        }
        ForEachSelected(*this, [&](Integer, Integer n, Campo& c) {
            FieldBox& box = (*PICTEXT)[n];
            box.SetBackColor(back);
            box.ForeColor = fore;
            c.color = fore;
        });
        RecolocaCampos();
    });
}
