// Form3: the command entry through which every other window drives the document,
// and the small setters that have no home of their own.

#include "document/command_arguments.h"
#include "document/checked_index.h"
#include "document/form3.h"

#include "shell/error_reporter.h"
#include "shell/main_window.h"
#include "shell/state.h"

#include <QLabel>
#include <QRadioButton>

using namespace command_args;

// Routes each numbered command another window sends to the Form3 handler it names, converting up
// to three QVariant options into the types that handler takes; the fourth option is ignored. The
// setters below mostly mark the document as modified with Modificado and write one field of Pref,
// the document's preferences. Other setters copy Pref or Tbl wholesale into PrefsActivo, Entorno
// or TablaActiva, and leave Modificado untouched. Dispatch runs inside Trapped, so each handler's
// failure is handled there rather than by the sending window.
void Form3::Deflector(Integer Index, const QVariant& opt1, const QVariant& opt2, const QVariant& opt3,
                      const QVariant& /*opt4*/)
{
    // A window that is not loaded has no controls to act on.
    if (!IsLoaded())
        return;
    Trapped([&] {
        switch (Index) {
        case 2: AplicaPreferenciasActivas(); break;
        case 3: DetieneNumeracion(ToBoolean(opt1)); break;
        case 4: VerClave(ToBoolean(opt1)); break;
        case 5: CopiaTablaGlobal(); break;
        case 6: Autocompensa(ToInteger(opt1)); break;
        case 7: CambiaOrientacion(ToInteger(opt1)); break;
        case 8: {
            // Key and shift are read into locals and handed to Form_KeyDown as variables rather
            // than as the converted values themselves.
            Integer key = ToIntegerByReference(opt1);
            Integer shift = ToIntegerByReference(opt2);
            Form_KeyDown(key, shift);
            break;
        }
        case 9: CopiaPreferenciasGlobal(); break;
        case 10: Form_Resize(); break;
        case 11: OrientacionSerie(); break;
        case 12: AplicaTransformacion(); break;
        case 13: AsignaHerramienta(ToText(opt1)); break;
        case 14: PublicaPreferencias(); break;
        case 15: PonNegrita(ToBoolean(opt1)); break;
        case 16: PonCursiva(ToBoolean(opt1)); break;
        case 17: PonSubrayado(ToBoolean(opt1)); break;
        case 18: AbreDocumento(ToText(opt1)); break;
        case 19: LeePreferencias(ToText(opt1)); break;
        case 20: GuardaDocumento(ToText(opt1)); break;
        case 21: PonAlineacion(ToInteger(opt1)); break;
        case 22: {
            Integer index = ToIntegerByReference(opt1);
            PICTEXT_DblClick(index);
            break;
        }
        case 23: RecolocaCampos(); break;
        case 24: {
            const Single x = ToSingle(opt1);
            const Single y = ToSingle(opt2);
            const Integer mode = ToInteger(opt3);
            AplicaZoom(x, y, mode);
            break;
        }
        case 25: ColorFondoSeleccion(); break;
        case 26: ColorTextoSeleccion(); break;
        case 27: OcultaReglas(); break;
        case 28: MuestraReglas(); break;
        case 29: PonSerieFraccion(ToBoolean(opt1)); break;
        case 30: MuestraFuenteSeleccion(); break;
        case 31: VuelcaPreferenciasDocumento(); break;
        case 32: GuardaEntorno(ToText(opt1)); break;
        case 33: PonNegritaDefecto(ToBoolean(opt1)); break;
        case 34: PonCursivaDefecto(ToBoolean(opt1)); break;
        case 35: PonSubrayadoDefecto(ToBoolean(opt1)); break;
        case 36: PonAlineacionDefecto(ToInteger(opt1)); break;
        case 37: aplica_alineacion_predet(); break;
        case 38: aplica_fuente(); break;
        case 39: guarda_deshacer(ToInteger(opt1)); break;
        case 40: aplica_tamano_fuente(); break;
        case 41: abre_archivo(ToInteger(opt1)); break;
        case 42: inicializa_grid(); break;
        case 43: vista_previa(); break;
        case 44: restaura_deshacer(ToText(opt1)); break;
        case 45: {
            const Integer h = ToInteger(opt1);
            const Integer v = ToInteger(opt2);
            alinea_objetos(h, v);
            break;
        }
        case 46: imprime_documento(); break;
        case 47: {
            const Long page = ToLong(opt1);
            const double zoom = ToDouble(opt2);
            VistaPreviaPagina(page, zoom);
            break;
        }
        case 48: PreparaImpresion(); break;
        case 49: form3_invert(ToBoolean(opt1)); break;
        case 50: mnuarchivo_generate_Click(); break;
        case 51: PonColor(ToLong(opt1)); break;
        default: break; // any other code is a valid call that does nothing
        }
    });
}

void Form3::DetieneNumeracion(bool valor)
{
    Modificado = true;
    // The flag is inverted: DetieneNumeracion(true) stores correlativo = false, so stopping the
    // numbering turns the consecutive setting off.
    Pref.correlativo = !valor;
    if (Option3)
        Option3->setFocus();
}

void Form3::VerClave(bool valor)
{
    Modificado = true;
    Pref.AUTOCLAVE = valor;
}

void Form3::CopiaTablaGlobal()
{
    // Replaces the shared active table with this document's table.
    TablaActiva = Tbl;
}

void Form3::Autocompensa(Integer valor)
{
    Modificado = true;
    // With nothing selected, only the document default changes: comp becomes true for every value
    // except 1, so 0 or 2 gives true.
    if (seleccionado == kNingunoSeleccionado) {
        Pref.comp = valor != 1;
        return;
    }
    // Sel is walked from 1 to SelNum. A nonzero value zeroes each selected field's offsets, and
    // zero restores the document's compx and compy. For example, valor 1 gives compx = 0 and compy
    // = 0.
    for (Long i = 1; i <= SelNum(); ++i) {
        Campo& c = Elemento(Campos, Sel[static_cast<size_t>(i)].indice);
        c.compx = valor != 0 ? 0 : Pref.compx;
        c.compy = valor != 0 ? 0 : Pref.compy;
    }
    // The boxes are placed again only after the offsets change; the no-selection path returns
    // before this.
    RecolocaCampos();
}

void Form3::CopiaPreferenciasGlobal()
{
    PrefsActivo = Pref;
}

void Form3::OrientacionSerie()
{
    Modificado = true;
    frmMain* m = PeekInstance<frmMain>();
    // True only when the main window exists, its first Image3 exists, and that image is not
    // hidden. Any missing piece gives false.
    Pref.serieenlinea = m && m->Image3[0] && !m->Image3[0]->isHidden();
}

void Form3::PublicaPreferencias()
{
    // Same copy as CopiaPreferenciasGlobal, but run inside Trapped.
    Trapped([this] { PrefsActivo = Pref; });
}

void Form3::PonSerieFraccion(bool valor)
{
    Modificado = true;
    Pref.autom = valor;
}

void Form3::VuelcaPreferenciasDocumento()
{
    // Overwrites the shared environment defaults with this document's preferences.
    Entorno = Pref;
    // The main window shows the new defaults.
    if (frmMain* m = PeekInstance<frmMain>(); m && m->IsLoaded())
        m->resetfrmmain();
}

void Form3::ColorArea()
{
    // The document counts as modified even when there is no main window or area to recolour.
    Modificado = true;
    // The colour is red when either Dh or dV is nonzero and blue only when both are zero.
    if (frmMain* m = PeekInstance<frmMain>(); m && m->area)
        m->area->setStyleSheet(Pref.Dh != 0 || Pref.dV != 0 ? QStringLiteral("color: #ff0000")
                                                             : QStringLiteral("color: #0000ff"));
}
