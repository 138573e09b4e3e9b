// Form3: the document's preferences turned into what the user sees (the main
// window's shared bars and the page), adopting the dialogs' copy, the orientation
// command, and reading and writing the preferences file.

#include "document/checked_index.h"
#include "document/field_limits.h"
#include "document/form3.h"

#include "document/file_messages.h"

#include "document/document_files.h"
#include "document/page_geometry.h"
#include "document/preferences_file.h"
#include "platform/colour.h"
#include "platform/cursors.h"
#include "prefs/preferences_dialog.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/resource_pictures.h"
#include "shell/state.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>
#include <optional>
#include <utility>

namespace {

QString ColourStyle(const char* property, platform::ColorRef rgb)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(property), platform::ColourFromRgb(rgb).name());
}

} // namespace

void Form3::RecargaGuias(const Preferencias& p)
{
    Line1->UnloadAbove(0);
    Line2->UnloadAbove(0);
    // Each line keeps its page position, from which every zoom places it.
    for (int i = 1; i <= p.nguiash; ++i) {
        CanvasLine& g = Line1->Load(i);
        g.Tag = rt::Str(Elemento(p.guiash, i));
        Picture2->BringToFront(g);
    }
    for (int i = 1; i <= p.nguiasv; ++i) {
        CanvasLine& g = Line2->Load(i);
        g.Tag = rt::Str(Elemento(p.guiasv, i));
        Picture2->BringToFront(g);
    }
}

void Form3::ShowPreferencesInBars()
{
    frmMain* m = PeekInstance<frmMain>();
    if (!m || !m->IsLoaded())
        return;
    m->tbToolBar->Buttons(9)->setChecked(Pref.negrita);
    m->tbToolBar->Buttons(10)->setChecked(Pref.cursiva);
    m->tbToolBar->Buttons(11)->setChecked(Pref.subrayado);
    m->MEOM = true;
    m->Check1->setChecked(!Pref.correlativo);
    m->MEOM = false;
    {
        // These two boxes have no guard flag: their handlers act on the active
        // document, which while a window loads is another one.
        const QSignalBlocker keyGuard(m->CLAVEAUTO.data());
        const QSignalBlocker seriesGuard(m->verseri.data());
        m->CLAVEAUTO->setCheckState(Pref.AUTOCLAVE ? Qt::Checked : Qt::Unchecked);
        m->verseri->setCheckState(Pref.autom ? Qt::Checked : Qt::Unchecked);
    }
    m->Image3[0]->setVisible(Pref.serieenlinea);
    m->Image3[1]->setVisible(!Pref.serieenlinea);
    m->Image2->setPixmap(LoadResPicture(Pref.comp ? QStringLiteral("COMP") : QStringLiteral("SCOMP")));
    m->CV->setText(rt::Str(Pref.clonesv));
    m->CH->setText(rt::Str(Pref.clonesh));
    const RectMm one = WorkArea(Pref, 1, 0, 0);
    const double aw = one.Width;
    const double ah = one.Height;
    m->area->setText(QStringLiteral("(") + Texto(123) + QStringLiteral(" ")
                     + rt::Str(rt::Val(rt::Format(aw, QStringLiteral("0.00")))) + QStringLiteral(" x")
                     + rt::Str(rt::Val(rt::Format(ah, QStringLiteral("0.00")))) + QStringLiteral(" mm)."));
    m->area->setStyleSheet(
        ColourStyle("color", Pref.Dh != 0 || Pref.dV != 0 ? platform::ColorRef(0x0000FF) : 0xFF0000));
    m->Image1->setPixmap(LoadResPicture(Pref.orient ? QStringLiteral("LANDSCAPE") : QStringLiteral("PORTRAIT")));
    m->Picture8->setStyleSheet(ColourStyle("background-color", Pref.fondonumero));
    m->Picture9->setStyleSheet(ColourStyle("background-color", Pref.colornumero));
    m->NIN = true;
    const std::array<Long, 4> backs{Pref.fondonumero, Pref.fondoclave, Pref.fondoserie, Pref.fondofraccion};
    if (std::all_of(backs.begin(), backs.end(), [](Long c) { return c == 0; }))
        m->inver->setChecked(true);
    else if (std::all_of(backs.begin(), backs.end(), [](Long c) { return c == platform::kWhite; }))
        m->inver->setChecked(false);
    m->NIN = false;
    m->tipo->setText(Pref.tipo + QStringLiteral(",") + rt::Str(Pref.anchopapel) + QStringLiteral(" x")
                     + rt::Str(Pref.altopapel) + QStringLiteral(" mm"));
}

void Form3::ActualizaDocumento()
{
    platform::HourglassGuard hourglass;
    Trapped([this] {
        // Every guide of the preferences has its line, whichever lines a dialog or a
        // file loaded or unloaded before.
        for (int i = 1; i <= Pref.nguiash; ++i)
            (Line1->Loaded(i) ? (*Line1)[i] : Line1->Load(i)).Visible = false;
        for (int i = 1; i <= Pref.nguiasv; ++i)
            (Line2->Loaded(i) ? (*Line2)[i] : Line2->Load(i)).Visible = false;
        ShowPreferencesInBars();
        Picture2->SetBackColor(Pref.colorescritorio);
        Shape1->BackOpaque = !Pref.doctrans;
        Shape1->BackColor = Pref.colordocumento;
        ORIENTACION = Pref.orient;
        FieldBox& design = (*PICTEXT)[0];
        design.SetBackColor(Pref.fondonumero);
        design.ForeColor = Pref.colornumero;
        {
            // The rulers' commands mark the document; showing its own setting does not.
            const bool modificado = Modificado;
            if (Pref.reglas)
                MuestraReglas();
            else
                OcultaReglas();
            Modificado = modificado;
        }
        for (CanvasLine* l : {Line3, Line5, Line7, Line8})
            l->BorderColor = Pref.colormargenes;
        for (int i = 1; i <= Line4->UBound(); ++i)
            if (Line4->Loaded(i))
                (*Line4)[i].BorderColor = Pref.colormargenes;
        for (int i = 1; i <= Line6->UBound(); ++i)
            if (Line6->Loaded(i))
                (*Line6)[i].BorderColor = Pref.colormargenes;
        for (CanvasLine* l : {Line3, Line5, Line7, Line8})
            l->Visible = false;
        const double z = FactorZoom;
        const RectMm area = WorkArea(Pref, z, Picture2->WidthMm(), Picture2->HeightMm());
        PlaceShape(*Shape1, area);
        PlacePaper(area, z);
        const Single originX = OrigenLienzoX;
        const Single originY = OrigenLienzoY;
        OrigenLienzoX = static_cast<Single>(Shape1->Left + Zoom / 100.0 * OrigenAreaX);
        OrigenLienzoY = static_cast<Single>(Shape1->Top + Zoom / 100.0 * OrigenAreaY);
        for (int i = 1; i <= Pref.nguiash; ++i) {
            CanvasLine& g = (*Line1)[i];
            const double pos = Elemento(Pref.guiash, i);
            g.Y1 = g.Y2 = static_cast<Single>(z * pos + OrigenLienzoY);
            g.Tag = rt::Str(pos);
        }
        for (int i = 1; i <= Pref.nguiasv; ++i) {
            CanvasLine& g = (*Line2)[i];
            const double pos = Elemento(Pref.guiasv, i);
            g.X1 = g.X2 = static_cast<Single>(z * pos + OrigenLienzoX);
            g.Tag = rt::Str(pos);
        }
        Line1->UnloadAbove(Pref.nguiash);
        Line2->UnloadAbove(Pref.nguiasv);
        for (int i = 1; i <= Line1->UBound(); ++i)
            (*Line1)[i].BorderColor = Pref.colorguias;
        for (int i = 1; i <= Line2->UBound(); ++i)
            (*Line2)[i].BorderColor = Pref.colorguias;
        if (Pref.verguias)
            MuestraGuias();
        else
            OcultaGuias();
        PlaceMargins(area, z);
        // The fields keep their positions: the page moved on the canvas, so their
        // boxes go with it.
        if (OrigenLienzoX != originX || OrigenLienzoY != originY)
            PlaceFieldBoxes();
        Form_Resize();
    });
    Picture2->update();
}

void Form3::AplicaPreferenciasActivas()
{
    // Masks that would leave a field beyond its record are refused whole: the
    // document keeps its preferences, and the shared copy shows them again.
    if (!MasksKeepFields(PrefsActivo)) {
        PrefsActivo = Pref;
        return;
    }
    // Preferences taken back as they were (a dialog accepted untouched or cancelled)
    // are no change to save.
    if (PrefsActivo != Pref)
        Modificado = true;
    const Preferencias before = Pref;
    AdoptaPreferenciasActivas();
    RedrawFieldsWhoseMaskChanged(before);
}

void Form3::RedrawFieldsWhoseMaskChanged(const Preferencias& before)
{
    // The boxes show, and their records carry, the texts the new masks make, as the
    // document shows them when it is opened again.
    for (const Integer tipo : {CampoNumero, CampoSerie, CampoFraccion, CampoClave})
        if (*ShownMask(before, tipo) != *ShownMask(Pref, tipo))
            Trapped([this, tipo] { RedrawFieldsOfKind(tipo); });
}

void Form3::AdoptaPreferenciasActivas()
{
    Trapped([this] {
        MoveFieldsWithBlock(Pref, PrefsActivo);
        OrigenAreaX = static_cast<Single>(-PrefsActivo.sangriaizq);
        OrigenAreaY = static_cast<Single>(-PrefsActivo.sangriasup);
        OrigenLienzoX = static_cast<Single>(Shape1->Left + Zoom / 100.0 * OrigenAreaX);
        OrigenLienzoY = static_cast<Single>(Shape1->Top + Zoom / 100.0 * OrigenAreaY);
        FactorZoom = static_cast<Single>(Zoom / 100.0);
        HideCloneLines();
        (*Shape12)[0].Visible = false;
        (*Shape12)[1].Visible = false;
        Pref = PrefsActivo;
        ActualizaDocumento();
        const double z = FactorZoom;
        const RectMm area = AreaNow();
        // One line per row and per column boundary of the clone zones.
        for (int i = Line4->UBound() + 1; i <= Pref.clonesv; ++i)
            Line4->Load(i);
        Line4->UnloadAbove(std::max<int>(0, Pref.clonesv));
        for (int i = Line6->UBound() + 1; i <= Pref.clonesh; ++i)
            Line6->Load(i);
        Line6->UnloadAbove(std::max<int>(0, Pref.clonesh));
        PlaceCloneLines(area, z, true);
        PlaceCloneZones(area, z);
        // A page not yet laid out at the document's zoom (a new document's starting
        // zoom) has no place of the user's to keep: it shows as an opened page does,
        // from the work area's start where the paper is taller than the view.
        const bool firstAtThisZoom = Zoom != ZoomAnterior;
        if (TakeZoomLessStep(Zoom)) {
            AplicaZoom(static_cast<Single>(HScroll1->value() + Picture1Width / 2.0),
                       static_cast<Single>(VScroll1->value() + Picture1Height / 2.0), 1);
            if (firstAtThisZoom)
                ShowWorkArea();
        }
    });
}

bool Form3::MoveFieldsWithBlock(const Preferencias& from, const Preferencias& to)
{
    const double dx = to.sangriaizq - from.sangriaizq;
    const double dy = to.sangriasup - from.sangriasup;
    // An indent beyond any number moves nothing: no position is made infinite.
    if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0 && dy == 0))
        return false;
    for (size_t i = 1; i < Campos.size(); ++i) {
        Campos[i].x += dx;
        Campos[i].y += dy;
    }
    return true;
}

bool Form3::TakeZoomLessStep(Integer zoom)
{
    try {
        Zoom = rt::CheckedInt16(static_cast<long long>(zoom) - PasoZoom);
        return true;
    } catch (const rt::RuntimeError& e) {
        // The step is the program's setting: while a document opens, its failure is
        // told apart from the files, none of which it charges.
        if (opening_)
            opening_->reportApart(e);
        else
            GestionErrores(e);
        return false;
    }
}

void Form3::CambiaOrientacion(Integer valor)
{
    Trapped([this, valor] {
        Modificado = true;
        HideCloneLines();
        const bool portrait = valor != 0;
        if (portrait == Pref.orient) {
            std::swap(Pref.H, Pref.V);
            std::swap(Pref.x1h, Pref.y1h);
            std::swap(Pref.x2h, Pref.y2h);
            std::swap(Pref.x1v, Pref.y1v);
            std::swap(Pref.x2v, Pref.y2v);
            Pref.orient = !portrait;
            ORIENTACION = Pref.orient;
            PrefsActivo = Pref;
            AplicaPreferenciasActivas();
        }
        // The clone lines spaced evenly between the area's margins.
        const double z = FactorZoom;
        const Single L = Shape1->Left, T = Shape1->Top, W = Shape1->Width, H = Shape1->Height;
        if (Pref.clonesv + 1 == 0 || Pref.clonesh + 1 == 0)
            rt::Raise(rt::ErrDivisionByZero);
        const double rowHeight = (H - z * (Pref.CABECERA + Pref.PIE)) / (Pref.clonesv + 1);
        const double columnWidth = (W - z * (Pref.MARGENI + Pref.MARGEND)) / (Pref.clonesh + 1);
        const double left = L + z * Pref.MARGENI;
        const double right = L + W - z * Pref.MARGEND;
        const double top = T + z * Pref.CABECERA;
        const double bottom = T + H - z * Pref.PIE;
        for (int i = 1; i <= Line4->UBound(); ++i)
            if (Line4->Loaded(i)) {
                CanvasLine& l = (*Line4)[i];
                l.X1 = static_cast<Single>(left);
                l.X2 = static_cast<Single>(right);
                l.Y1 = l.Y2 = static_cast<Single>(rowHeight * i + top);
                l.Visible = true;
            }
        for (int i = 1; i <= Line6->UBound(); ++i)
            if (Line6->Loaded(i)) {
                CanvasLine& l = (*Line6)[i];
                l.X1 = l.X2 = static_cast<Single>(columnWidth * i + left);
                l.Y1 = static_cast<Single>(top);
                l.Y2 = static_cast<Single>(bottom);
                l.Visible = true;
            }
        CanvasShape& horizontal = (*Shape12)[1];
        CanvasShape& vertical = (*Shape12)[0];
        horizontal.Visible = false;
        vertical.Visible = false;
        if (Pref.vgrid) {
            if (Pref.clonesh != 0) {
                PlaceShape(horizontal, RectMm{left + columnWidth, top, columnWidth * Pref.clonesh, rowHeight});
                horizontal.FillColor = Pref.colorzonas;
                horizontal.Visible = true;
            }
            if (Pref.clonesv != 0) {
                PlaceShape(vertical, RectMm{left, top + rowHeight, right - left, rowHeight * Pref.clonesv});
                vertical.FillColor = Pref.colorzonas;
                vertical.Visible = true;
            }
        }
    });
    Picture2->update();
}

void Form3::LeePreferencias(const QString& path)
{
    ReadWithinOpen(DocumentFile::Preferences, path, false, [&](OpenRecord& record) {
        platform::HourglassGuard hourglass;
        // Item by item over the document's own preferences: an item the file cannot
        // give keeps its value alone.
        std::optional<PreferencesReading> reading;
        bool beyondBound = false;
        try {
            reading = ReadPreferencesFile(path, Pref);
        } catch (const rt::RuntimeError& e) {
            beyondBound = rt::TooLargeToRead(e, path, kMaxPreferencesFileBytes);
        } catch (const std::bad_alloc&) {
        }
        if (!reading || !reading->whole())
            record.notWhole(DocumentFile::Preferences,
                            reading ? DamagedPreferencesText(path, *reading)
                                    : UnreadablePreferencesText(path, record.ownFiles(), beyondBound));
        const bool done = reading && Trapped([this, &reading, &record] {
            const Preferencias& read = reading->pref;
            originRead_.emplace(read.origenx, read.origeny);
            RecargaGuias(read);
            Pref = read;
            record.file(DocumentFile::Preferences).itemsFromFile = ItemsFromFile(*reading);
            PrefsActivo = Pref;
            Zoom = Pref.zoom;
            OrigenLienzoX = static_cast<Single>(Pref.origenx);
            OrigenLienzoY = static_cast<Single>(Pref.origeny);
            OrigenAreaX = static_cast<Single>(-PrefsActivo.sangriaizq);
            OrigenAreaY = static_cast<Single>(-PrefsActivo.sangriasup);
            FactorZoom = static_cast<Single>(Pref.zoom / 100.0);
            if (TakeZoomLessStep(Pref.zoom))
                AplicaZoom(static_cast<Single>(Picture2->WidthMm() / 2), static_cast<Single>(Picture2->HeightMm() / 2),
                           1);
            // Whatever part of the canvas was in view before, the page shows.
            ShowWorkArea();
            // A template read into the document shown shows its page at once in the bars.
            if (ActiveDocument() == this)
                ShowPreferencesInBars();
            CopiaPreferenciasGlobal();
            frmMain* m = PeekInstance<frmMain>();
            if (m)
                m->Timer1.setEnabled(false);
            frmprefs& prefs = Instance<frmprefs>();
            prefs.setWindowTitle(QStringLiteral("Preferencias para ") + Caption());
            if (m)
                m->Timer1.setEnabled(true);
        });
        // Whatever happened to the guide lines, they match the preferences kept.
        if (!done)
            Trapped([this] { RecargaGuias(Pref); });
    });
}

void Form3::GuardaEntorno(const QString& nom)
{
    Trapped([this, &nom] {
        Pref.origenx = OrigenLienzoX;
        Pref.origeny = OrigenLienzoY;
        Pref.zoom = Zoom;
        WritePreferencesFile(::cogenombre(nom) + QStringLiteral(".dv0"), Pref);
    });
}
