// frmMain: the six zoom commands of the active document, the zoom property sheet
// and the document's general property sheet, both shown in the property page.

#include "shell/main_window.h"

#include "document/form3.h"
#include "document/preferences_file.h"
#include "platform/services.h"
#include "prefs/preference_texts.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/active_document.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/state.h"
#include "shell/zoom_targets.h"
#include "tools/number_text.h"
#include "tools/property_page.h"

#include <QLineEdit>
#include <QScrollBar>

#include <cmath>
#include <utility>

namespace {

enum ZoomMode : Integer {
    ZoomIn = 0,
    ZoomOut = 1,
    ZoomToSelection = 2,
    ZoomWholePage = 3,
    ZoomOneToOne = 4,
    ZoomWorkArea = 5,
};

enum ZoomStepKind : Integer { StepIn = 1, StepOut = 2 };

// Grips 0 and 3 of the document's selection as the canvas editing places them;
// false while grip 3 is hidden, that is while nothing is selected.
bool SelectionGrips(const Form3& doc, RectMm& grip0, double& grip3Left, double& grip3Top)
{
    const CanvasShape* g0 = doc.Picture7[0];
    const CanvasShape* g3 = doc.Picture7[3];
    if (!g0 || !g3 || !g3->Visible)
        return false;
    grip0 = RectMm{g0->Left, g0->Top, g0->Width, g0->Height};
    grip3Left = g3->Left;
    grip3Top = g3->Top;
    return true;
}

void ZoomStep(Form3& doc, double x, double y, Integer kind)
{
    doc.Deflector(OrdAplicaZoom, x, y, kind, 0);
}

// The canvas point at the middle of the viewport.
double ViewCentreX(const Form3& doc)
{
    return doc.Picture1Width / 2.0 + std::abs(static_cast<double>(doc.Picture2Left()));
}

double ViewCentreY(const Form3& doc)
{
    return doc.Picture1Height / 2.0 + std::abs(static_cast<double>(doc.Picture2Top()));
}

// The page afresh with the rows just filled: a page left loaded by a failed
// sheet would otherwise show that sheet's rows.
Props& FreshPropertyPage()
{
    if (Props* stale = PeekInstance<Props>(); stale && stale->IsLoaded())
        stale->Unload();
    return Instance<Props>();
}

FilaPropiedad Row(const QString& nombre, const QString& descripcion, const QString& valor, Integer tipo)
{
    FilaPropiedad r;
    r.nombre = nombre;
    r.descripcion = descripcion;
    r.valor = valor;
    r.tipo = tipo;
    return r;
}

void SetChoices(FilaPropiedad& r, const std::vector<QString>& opciones)
{
    r.lista = 1;
    r.numopciones = static_cast<Integer>(opciones.size());
    r.opciones.assign(1, QString());
    r.opciones.insert(r.opciones.end(), opciones.begin(), opciones.end());
}

// The zoom choices: from 10 in steps of 15 while at most 150.
std::vector<QString> ZoomChoices()
{
    std::vector<QString> v;
    for (int z = 10; z <= 150; z += 15)
        v.push_back(QString::number(z));
    return v;
}

// Lays the document out at the zoom a sheet's zoom row asks for, about the view
// centre given by the scroll bars: the zoom less the step, then a step in.
void ApplyZoomRow(Form3& doc, const QString& valor)
{
    doc.Zoom = rt::CInt(rt::Val(valor) - PasoZoom);
    const double x = doc.Picture1Width / 2.0 + (doc.HScroll1 ? doc.HScroll1->value() : 0);
    const double y = doc.Picture1Height / 2.0 + (doc.VScroll1 ? doc.VScroll1->value() : 0);
    ZoomStep(doc, x, y, StepIn);
}

Integer RowInteger(const QString& valor)
{
    return rt::CInt(rt::Val(valor));
}

// The zoom step of a sheet's step row (row 0), taken when it is a number within
// its bound (rounded to a whole percent). A text that is no number (which the page
// hands back as 0) and a number beyond the bound are refused with a message, and
// the step in force stays. A cancelled sheet hands back the step it showed.
void TakeZoomStep(const Props& page)
{
    const QString& valor = Propiedades[0].valor;
    const bool number = !page.ok || rt::StartsWithNumber(page.text1[0]->text());
    const double typed = rt::Val(valor);
    if (number && typed >= -0.5 && typed <= kMaxZoomStep + 0.5) {
        PasoZoom = rt::CInt(typed);
        return;
    }
    platform::MsgBox(QStringLiteral("El escalado de ZOOM debe estar entre 0 y %1. Se mantiene el escalado de %2.")
                         .arg(kMaxZoomStep)
                         .arg(PasoZoom),
                     platform::vbExclamation, QStringLiteral("Velantrio"));
}

} // namespace

void frmMain::Command3_Click(Integer Index)
{
    if (Index < ZoomIn || Index > ZoomWorkArea)
        return;
    Trapped([Index] {
        Form3& doc = RequireActiveDocument();
        switch (Index) {
        case ZoomIn:
        case ZoomOut:
            ZoomStep(doc, ViewCentreX(doc), ViewCentreY(doc), Index == ZoomIn ? StepIn : StepOut);
            break;
        case ZoomToSelection: {
            RectMm grip0;
            double l3 = 0, t3 = 0;
            if (!SelectionGrips(doc, grip0, l3, t3))
                return;
            const RectMm frame = SelectionZoomFrame(grip0, l3, t3);
            CanvasShape& marco = *doc.Shape13;
            marco.Left = static_cast<Single>(frame.Left);
            marco.Top = static_cast<Single>(frame.Top);
            marco.Width = static_cast<Single>(frame.Width);
            marco.Height = static_cast<Single>(frame.Height);
            marco.Visible = false;
            const RectMm fitted{marco.Left, marco.Top, marco.Width, marco.Height};
            doc.Zoom = ZoomBeforeStep(ZoomToFillFrame(doc.Zoom, doc.Picture1Width, doc.Picture1Height, fitted),
                                      PasoZoom);
            ZoomStep(doc, fitted.Left + fitted.Width / 2, fitted.Top + fitted.Height / 2, StepIn);
            break;
        }
        case ZoomWholePage: {
            doc.Deflector(9);
            const CanvasShape& papel = *doc.Shape14;
            const RectMm outline{papel.Left, papel.Top, papel.Width, papel.Height};
            const double target = FitsByWidth(outline) ? ZoomToFitLength(doc.Picture1Width, PrefsActivo.anchopapel)
                                                       : ZoomToFitLength(doc.Picture1Height, PrefsActivo.altopapel);
            doc.Zoom = ZoomBeforeStep(target, PasoZoom);
            ZoomStep(doc, outline.Left + outline.Width / 2, outline.Top + outline.Height / 2, StepIn);
            break;
        }
        case ZoomOneToOne:
            doc.Zoom = ZoomBeforeStep(100, PasoZoom);
            ZoomStep(doc, doc.Picture2->WidthMm() / 2, doc.Picture2->HeightMm() / 2, StepIn);
            break;
        case ZoomWorkArea: {
            doc.Deflector(9);
            const CanvasShape& area = *doc.Shape1;
            const RectMm outline{area.Left, area.Top, area.Width, area.Height};
            const double target = FitsByWidth(outline) ? ZoomToFitLength(doc.Picture1Width, AreaWidth(PrefsActivo))
                                                       : ZoomToFitLength(doc.Picture1Height, AreaHeight(PrefsActivo));
            doc.Zoom = ZoomBeforeStep(target, PasoZoom);
            ZoomStep(doc, doc.Picture2->WidthMm() / 2, doc.Picture2->HeightMm() / 2, StepIn);
            break;
        }
        default: break;
        }
    });
}

void frmMain::Label7_Click()
{
    Trapped([this] {
        Form3& doc = RequireActiveDocument();
        TituloPropiedades = QStringLiteral("Propiedades de ZOOM");
        NumPropiedades = 2;
        Propiedades.assign(2, FilaPropiedad{});
        Propiedades[0] = Row(QStringLiteral("Escalado de ZOOM"),
                             QStringLiteral(" Determina el porcentaje de incremento para el ZOOM."),
                             QString::number(PasoZoom), 1);
        Propiedades[1] = Row(QStringLiteral("ZOOM actual del documento ") + doc.Caption(),
                             QStringLiteral(" Determina el valor de ZOOM para el documento indicado."),
                             rt::Str(doc.Zoom), 1);
        SetChoices(Propiedades[1], ZoomChoices());
        FilaPropSel = 0;
        Props& page = FreshPropertyPage();
        ShowModal(page);
        // Whatever the answer: a cancelled sheet still holds the values it showed.
        ApplyZoomRow(doc, Propiedades[1].valor);
        TakeZoomStep(page);
        Panels[2]->setText(QStringLiteral("Escalar ZOOM al ") + rt::Str(PasoZoom) + QStringLiteral("%"));
        page.Unload();
    });
}

void frmMain::ajustepropiedades()
{
    Form3* active = ActiveDocument();
    if (!active)
        return;
    Trapped([this, active] {
        Form3& doc = *active;
        doc.Deflector(14);
        const QString caption = doc.Caption();
        const QString si = Texto(929);
        const QString no = Texto(930);
        auto siNo = [&](bool v) { return v ? si : no; };
        const QString tamanoMostrado = rt::Str(PrefsActivo.sizenumero);

        TituloPropiedades = Texto(922);
        NumPropiedades = 10;
        Propiedades.assign(10, FilaPropiedad{});
        Propiedades[0] = Row(Texto(923), Texto(924), QString::number(PasoZoom), 1);
        Propiedades[1] = Row(Texto(925) + caption, Texto(926), rt::Str(doc.Zoom), 1);
        SetChoices(Propiedades[1], ZoomChoices());
        Propiedades[2] = Row(Texto(927) + caption, Texto(928), siNo(PrefsActivo.comp), 0);
        Propiedades[3] = Row(Texto(931) + caption, Texto(932), tamanoMostrado, 1);
        SetChoices(Propiedades[3], {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"),
                                    QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14"),
                                    QStringLiteral("16"), QStringLiteral("32"), QStringLiteral("64"),
                                    QStringLiteral("120")});
        Propiedades[4] = Row(Texto(914), Texto(933), siNo(PrefsActivo.autom), 0);
        Propiedades[5] = Row(Texto(915), Texto(934), siNo(PrefsActivo.AUTOCLAVE), 0);
        Propiedades[6] = Row(Texto(918), Texto(935), siNo(PrefsActivo.dupli), 0);
        for (int i : {2, 4, 5, 6})
            SetChoices(Propiedades[size_t(i)], {si, no});
        Propiedades[7] = Row(Texto(936), Texto(937), PrefsActivo.fuentnumero, 0);
        Propiedades[8] = Row(Texto(938), Texto(939), PrefsActivo.fuenteserifrac, 0);
        Propiedades[9] = Row(Texto(940), Texto(941), PrefsActivo.fuenclave, 0);
        FilaPropSel = 0;

        Props& page = FreshPropertyPage();
        ShowModal(page);
        if (!page.ok) {
            page.Unload();
            return;
        }
        auto valor = [](int i) { return Propiedades[size_t(i)].valor; };
        TakeZoomStep(page);
        PrefsActivo.zoom = RowInteger(valor(1));
        PrefsActivo.comp = valor(2) == si;
        // The one size row stands for three sizes: they change only when it was
        // edited, so differing series, fraction and key sizes survive an accept.
        QString tamanoSinCambios;
        if (!LeadingNumberText(tamanoMostrado, tamanoSinCambios) || valor(3) != tamanoSinCambios) {
            const double size = rt::Val(valor(3));
            // A size the document's preferences cannot hold is refused, as in the
            // preferences window; the rest of the sheet still applies.
            const QString refusal =
                prefs::LimitText(PreferenceLabel(&Preferencias::sizenumero), size,
                                 LimitReadReal(&Preferencias::sizenumero, size));
            if (refusal.isEmpty()) {
                PrefsActivo.sizenumero = size;
                PrefsActivo.sizeserifrac = size;
                PrefsActivo.tamclave = size;
            } else {
                platform::MsgBox(refusal, platform::vbExclamation, QStringLiteral("Velantrio"));
            }
        }
        PrefsActivo.autom = valor(4) == si;
        PrefsActivo.AUTOCLAVE = valor(5) == si;
        PrefsActivo.dupli = valor(6) == si;
        // So is a font name the preferences cannot hold (too long for a field's
        // record, or with a character the files cannot hold).
        const std::pair<QString Preferencias::*, int> fonts[] = {
            {&Preferencias::fuentnumero, 7}, {&Preferencias::fuenteserifrac, 8}, {&Preferencias::fuenclave, 9}};
        for (const auto& [field, row] : fonts) {
            const QString refusal = prefs::TextRefusal(field, PreferenceLabel(field), valor(row));
            if (refusal.isEmpty())
                PrefsActivo.*field = valor(row);
            else
                platform::MsgBox(refusal, platform::vbExclamation, QStringLiteral("Velantrio"));
        }
        doc.Deflector(OrdAplicaPreferencias);
        // The zoom row and the step act on the view as the zoom sheet's do.
        ApplyZoomRow(doc, valor(1));
        Panels[2]->setText(QStringLiteral("Escalar ZOOM al ") + rt::Str(PasoZoom) + QStringLiteral("%"));
        page.Unload();
    });
}
