// Form3: the page view. The zoom step lays every item of the page out for a zoom;
// RecolocaCampos re-places and redraws the field boxes alone; the guides are shown
// and hidden together.

#include "document/checked_index.h"
#include "document/form3.h"

#include "document/page_geometry.h"
#include "document/viewport_layout.h"
#include "platform/cursors.h"
#include "platform/services.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/state.h"

#include <QScrollBar>

namespace {

// Hides the canvas's drawing for the whole step and shows it once at the end,
// however the step ends.
class CanvasFreeze {
public:
    // A null canvas is tolerated, and then neither the constructor nor the destructor does
    // anything.
    explicit CanvasFreeze(QWidget* canvas) : canvas_(canvas)
    {
        if (canvas_)
            canvas_->setUpdatesEnabled(false);
    }
    ~CanvasFreeze()
    {
        if (canvas_) {
            // Re-enabling updates does not repaint by itself, so update() schedules one repaint of
            // the whole canvas.
            canvas_->setUpdatesEnabled(true);
            canvas_->update();
        }
    }
    // Copying is deleted, so the destructor runs exactly once for each freeze.
    CanvasFreeze(const CanvasFreeze&) = delete;
    CanvasFreeze& operator=(const CanvasFreeze&) = delete;

private:
    QWidget* canvas_;
};

} // namespace

Single Form3::Picture2Left() const
{
    // The page's offset is the negated scroll value, and 0 when there is no scroll bar.
    return HScroll1 ? static_cast<Single>(-HScroll1->value()) : 0.0f;
}

Single Form3::Picture2Top() const
{
    return VScroll1 ? static_cast<Single>(-VScroll1->value()) : 0.0f;
}

void Form3::PlaceShape(CanvasShape& s, const RectMm& r)
{
    // Each double in RectMm is narrowed to Single.
    s.Left = static_cast<Single>(r.Left);
    s.Top = static_cast<Single>(r.Top);
    s.Width = static_cast<Single>(r.Width);
    s.Height = static_cast<Single>(r.Height);
}

RectMm Form3::AreaNow() const
{
    // Shape1 holds the work area as it was last placed by AplicaZoom.
    return {Shape1->Left, Shape1->Top, Shape1->Width, Shape1->Height};
}

void Form3::PlacePaper(const RectMm& area, double z)
{
    // Each shadow is placed against the paper using its current thickness, so only its position
    // follows the zoom.
    const RectMm paper = Paper(Pref, z, area);
    PlaceShape(*Shape14, paper);
    PlaceShape(*Shape2, RightShadow(paper, Shape2->Width));
    PlaceShape(*Shape3, BottomShadow(paper, Shape3->Height));
}

void Form3::PlaceMargins(const RectMm& area, double z)
{
    // Without margins in Pref the four lines are left untouched; AplicaZoom has hidden them by
    // then.
    if (!HasMargins(Pref))
        return;
    const auto lines = MarginLines(Pref, z, area);
    // The four entries of lines map in order onto Line3, Line5, Line7 and Line8.
    CanvasLine* targets[4] = {Line3, Line5, Line7, Line8};
    for (size_t k = 0; k < 4; ++k) {
        targets[k]->X1 = static_cast<Single>(lines[k].X1);
        targets[k]->Y1 = static_cast<Single>(lines[k].Y1);
        targets[k]->X2 = static_cast<Single>(lines[k].X2);
        targets[k]->Y2 = static_cast<Single>(lines[k].Y2);
        targets[k]->BorderColor = Pref.colormargenes;
        targets[k]->Visible = true;
    }
}

void Form3::PlaceCloneLines(const RectMm& area, double z, bool restyle)
{
    // Pass 0 handles Line4 with horizontal clone lines, and pass 1 handles Line6 with vertical
    // ones. Index 0 and unloaded indices are skipped. AplicaZoom passes restyle false, so stacking
    // and colour are left as they were.
    for (int pass = 0; pass < 2; ++pass) {
        ItemArray<CanvasLine>& lines = pass == 0 ? *Line4 : *Line6;
        for (int i = 1; i <= lines.UBound(); ++i) {
            if (!lines.Loaded(i))
                continue;
            const LineMm m = pass == 0 ? HorizontalCloneLine(Pref, z, area, i) : VerticalCloneLine(Pref, z, area, i);
            CanvasLine& l = lines[i];
            l.X1 = static_cast<Single>(m.X1);
            l.Y1 = static_cast<Single>(m.Y1);
            l.X2 = static_cast<Single>(m.X2);
            l.Y2 = static_cast<Single>(m.Y2);
            l.Visible = true;
            if (restyle) {
                Picture2->BringToFront(l);
                l.BorderColor = Pref.colormargenes;
            }
        }
    }
}

void Form3::PlaceCloneZones(const RectMm& area, double z)
{
    // The hatched zones stay where the page items were laid down, just above the
    // work area: every line, guide and frame drawn on the page shows over them.
    if (!Pref.vgrid)
        return;
    // Each zone is placed only when its clone count is nonzero. Index 1 holds the horizontal zone
    // and index 0 the vertical one.
    if (Pref.clonesh != 0) {
        CanvasShape& zone = (*Shape12)[1];
        PlaceShape(zone, HorizontalCloneZone(Pref, z, area));
        zone.FillColor = 0xFF0000; // blue, whatever the preferences say
        zone.Visible = true;
    }
    if (Pref.clonesv != 0) {
        CanvasShape& zone = (*Shape12)[0];
        PlaceShape(zone, VerticalCloneZone(Pref, z, area));
        zone.FillColor = Pref.colorzonas;
        zone.Visible = true;
    }
}

void Form3::HideCloneLines()
{
    // The lines are hidden but stay loaded, so PlaceCloneLines can show them again.
    for (ItemArray<CanvasLine>* lines : {Line4.get(), Line6.get()})
        for (int i = 1; i <= lines->UBound(); ++i)
            if (lines->Loaded(i))
                (*lines)[i].Visible = false;
}

void Form3::PlaceField(Integer i)
{
    // The position is Zoom percent of the field's stored coordinates plus the canvas origin. For
    // example, Zoom 150, c.x 40 and OrigenLienzoX 20 give 150/100*40+20 = 80.
    const Campo& c = Elemento(Campos, i);
    (*PICTEXT)[i].Move(static_cast<Single>(Zoom / 100.0 * c.x + OrigenLienzoX),
                       static_cast<Single>(Zoom / 100.0 * c.y + OrigenLienzoY));
}

void Form3::RenderField(Integer i, bool fullPrecision, bool measure)
{
    // The Campo is copied. With fullPrecision false, width and height are first rounded through
    // Single.
    const Campo c = Elemento(Campos, i);
    const double width = fullPrecision ? c.anchofuente : static_cast<Single>(c.anchofuente);
    const double height = fullPrecision ? c.tamano : static_cast<Single>(c.tamano);
    PintaCampo(true, measure, false, i, width, height, c.angulo, c.fuente, (*PICTEXT)[i].Tag, 0, c.compx, c.compy);
}

std::vector<std::vector<Long>> Form3::SelectionEntriesByBox() const
{
    // The result has UBound+1 lists so that box index i can be used directly. Selection entries
    // whose indice falls outside that range are dropped. For example, Sel[1] and Sel[2] both with
    // indice 3 give out[3] = {1, 2}.
    std::vector<std::vector<Long>> out(static_cast<size_t>(std::max(PICTEXT->UBound(), 0)) + 1);
    for (Long j = 1; j <= SelNum(); ++j) {
        const Integer box = Sel[static_cast<size_t>(j)].indice;
        if (box >= 0 && static_cast<size_t>(box) < out.size())
            out[static_cast<size_t>(box)].push_back(j);
    }
    return out;
}

void Form3::ApplyViewToSelection(Integer i, const std::vector<Long>& entries)
{
    // Copies the box's current geometry into each of its selection entries, so it must follow
    // placing and rendering.
    const FieldBox& box = (*PICTEXT)[i];
    for (const Long j : entries) {
        Seleccion& s = Sel[static_cast<size_t>(j)];
        s.left = box.Left();
        s.top = box.Top();
        s.height = box.Height();
        s.width = box.Width();
    }
}

void Form3::PintaCampo(bool stretch, bool measure, bool keepFont, Integer index, double width, double height,
                       Integer angle, const QString& face, const QString& text, Long reserved, Single compensationX,
                       Single compensationY)
{
    renderer_.PintaCampo(stretch, measure, keepFont, index, width, height, angle, face, text, reserved,
                         compensationX, compensationY);
    // The box is refreshed only when PICTEXT exists and the index is loaded.
    if (PICTEXT && PICTEXT->Loaded(index))
        (*PICTEXT)[index].Refresh();
}

void Form3::MuestraZoom()
{
    // Does nothing when the main window or its label is missing.
    if (frmMain* m = PeekInstance<frmMain>(); m && m->Label7)
        m->Label7->setText(QStringLiteral("ZOOM:") + rt::Str(Zoom) + QStringLiteral(" %"));
}

void Form3::AplicaZoom(Single x, Single y, Integer mode)
{
    // The freeze and the hourglass are declared outside Trapped, so the canvas repaints and the
    // cursor returns however the step ends.
    CanvasFreeze freeze(Picture2);
    platform::HourglassGuard hourglass;
    Trapped([&] {
        // The old factor and work-area corner are kept to turn (x, y) into page units before the
        // layout moves them.
        const Single z0 = FactorZoom;
        const Single L0 = Shape1->Left;
        const Single T0 = Shape1->Top;
        // ZoomStep decides the new zoom, and layOut false means the step is refused.
        const ZoomOutcome outcome = ZoomStep(Zoom, PasoZoom, mode, FactorZoom, ZoomAnterior);
        if (outcome.layOut) {
            Zoom = outcome.zoom;
            OcultaTiradores();
            if (Pref.verguias)
                OcultaGuias();
            for (CanvasLine* l : {Line3, Line5, Line7, Line8})
                l->Visible = false;
            HideCloneLines();
            // The boxes are not hidden one by one: the frozen canvas shows none of
            // them until the whole page is laid out.
            (*Shape12)[0].Visible = false;
            (*Shape12)[1].Visible = false;
            MuestraZoom();
            // Without an earlier layout (a factor of 0, as an empty preferences file
            // gives) the point is taken at the work area's corner.
            const Single px = z0 != 0 ? (x - L0) / z0 : 0.0f;
            const Single py = z0 != 0 ? (y - T0) / z0 : 0.0f;
            const double zoomFactor = Zoom / 100.0;
            const RectMm area = WorkArea(Pref, zoomFactor, Picture2->WidthMm(), Picture2->HeightMm());
            PlaceShape(*Shape1, area);
            const Single L = Shape1->Left;
            const Single T = Shape1->Top;
            OrigenLienzoX = static_cast<Single>(zoomFactor * OrigenAreaX + L);
            OrigenLienzoY = static_cast<Single>(zoomFactor * OrigenAreaY + T);
            // This maps the anchor back onto the canvas at the new zoom. For example, x 500, L0
            // 100 and z0 2 give px 200; at Zoom 100 with a new L of 50, qx is 250.
            const double qx = Zoom * static_cast<double>(px) / 100 + L;
            const double qy = Zoom * static_cast<double>(py) / 100 + T;
            VScroll1->setValue(ScrollToCentre(static_cast<Integer>(VScroll1->value()),
                                              static_cast<Integer>(VScroll1->maximum()), qy, Picture1Height));
            HScroll1->setValue(ScrollToCentre(static_cast<Integer>(HScroll1->value()),
                                              static_cast<Integer>(HScroll1->maximum()), qx, Picture1Width));
            // FactorZoom changes only after the scroll values are set, while z0 still holds the
            // old factor.
            FactorZoom = static_cast<Single>(Zoom / 100.0);
            const double z = FactorZoom;
            // Each guide's Tag holds its page position as text. Line1 guides get a new Y and Line2
            // guides a new X, both from the new canvas origin.
            for (int i = 1; i <= Line1->UBound(); ++i)
                if (Line1->Loaded(i)) {
                    CanvasLine& g = (*Line1)[i];
                    g.Y1 = g.Y2 = static_cast<Single>(zoomFactor * rt::Val(g.Tag) + OrigenLienzoY);
                }
            for (int i = 1; i <= Line2->UBound(); ++i)
                if (Line2->Loaded(i)) {
                    CanvasLine& g = (*Line2)[i];
                    g.X1 = g.X2 = static_cast<Single>(zoomFactor * rt::Val(g.Tag) + OrigenLienzoX);
                }
            // The clone lines and zones are placed against the Shape1 that was just laid out.
            const RectMm placed = AreaNow();
            PlaceCloneLines(placed, z, false);
            PlaceCloneZones(placed, z);
            PlaceFieldBoxes(true);
            // ZoomAnterior records the accepted zoom, which a later refused step restores.
            ZoomAnterior = Zoom;
        } else {
            platform::MsgBox(Texto(970), platform::vbExclamation | platform::vbOKOnly, Texto(962));
            // Everything stays at the zoom of the last layout, the closing steps too.
            Zoom = ZoomAnterior;
            FactorZoom = static_cast<Single>(Zoom / 100.0);
            // The selection marks are placed again from the boxes' current rectangles.
            PlaceSelectionMarks();
        }

        // Both branches reach here: hidden boxes are shown, and then guides, margins, the saved
        // preferences and the rulers follow at FactorZoom.
        for (int i = 1; i <= PICTEXT->UBound(); ++i)
            if (PICTEXT->Loaded(i) && (*PICTEXT)[i].isHidden())
                (*PICTEXT)[i].show();
        if (Pref.verguias)
            MuestraGuias();
        const double z = FactorZoom;
        const RectMm area = AreaNow();
        PlaceMargins(area, z);
        Pref.origenx = OrigenLienzoX;
        Pref.origeny = OrigenLienzoY;
        Pref.zoom = Zoom;
        // REGH gets its origin before the paper is placed; the step sizes and REGV's origin are
        // set only when both rulers exist.
        if (REGH)
            REGH->put_INICIx(RulerOrigin(OrigenLienzoX, static_cast<Integer>(HScroll1->value()), DpiPantallaX));
        PlacePaper(area, z);
        if (REGH && REGV) {
            REGH->put_pas(z);
            REGV->put_pas(z);
            REGV->put_INICIx(RulerOrigin(OrigenLienzoY, static_cast<Integer>(VScroll1->value()), DpiPantallaY));
            REGH->VISDATA();
            REGV->VISDATA();
        }
    });
}

void Form3::PlaceSelectionMarks()
{
    // A Shape8 outline is loaded the first time a selection entry needs one. It is one unit larger
    // than the box on every side.
    for (Long i = 1; i <= SelNum(); ++i) {
        if (!Shape8->Loaded(i))
            Shape8->Load(i);
        const FieldBox& box = (*PICTEXT)[Sel[static_cast<size_t>(i)].indice];
        CanvasShape& outline = (*Shape8)[i];
        outline.Left = box.Left() - 1;
        outline.Top = box.Top() - 1;
        outline.Width = box.Width() + 2;
        outline.Height = box.Height() + 2;
        outline.Visible = true;
    }
    // Several entries get the group's handles, and a single entry gets its box's handles.
    if (SelNum() > 1)
        ColocaTiradoresSeleccion();
    else if (SelNum() == 1)
        ColocaTiradores(Sel[1].indice);
}

void Form3::PlaceFieldBoxes(bool redraw)
{
    // The selection is grouped by box once, before the loop, and the group is read for every box.
    const std::vector<std::vector<Long>> entries = SelectionEntriesByBox();
    for (Long i = 1; i <= PICTEXT->UBound(); ++i) {
        PlaceField(i);
        // Drawn before the selection takes the box's rectangle: a zoom resizes it.
        if (redraw)
            RenderField(i, false);
        ApplyViewToSelection(i, entries[static_cast<size_t>(i)]);
    }
    PlaceSelectionMarks();
}

void Form3::RecolocaCampos()
{
    // An empty measure vector means no field is measured.
    PlaceAndDrawFields({});
}

void Form3::PlaceAndDrawFields(const std::vector<bool>& measure)
{
    // Failures go to ReportFieldFailure instead of Trapped. measure is indexed by box number, and
    // any index past its end counts as false.
    rt::ReportFailure([this](const rt::RuntimeError& e) { ReportFieldFailure(e); }, [this, &measure] {
        const std::vector<std::vector<Long>> entries = SelectionEntriesByBox();
        for (Long i = 1; i <= PICTEXT->UBound(); ++i) {
            PlaceField(i);
            RenderField(i, true, static_cast<size_t>(i) < measure.size() && measure[static_cast<size_t>(i)]);
            ApplyViewToSelection(i, entries[static_cast<size_t>(i)]);
            (*PICTEXT)[i].show();
        }
    });
}

void Form3::MuestraGuias()
{
    Trapped([this] {
        for (int i = 1; i <= Line1->UBound(); ++i)
            (*Line1)[i].Visible = true;
        for (int i = 1; i <= Line2->UBound(); ++i)
            (*Line2)[i].Visible = true;
    });
    // The repaint is requested outside Trapped, so it happens even when showing the guides fails
    // part way.
    Picture2->update();
}

void Form3::OcultaGuias()
{
    Trapped([this] {
        for (int i = 1; i <= Line1->UBound(); ++i)
            (*Line1)[i].Visible = false;
        for (int i = 1; i <= Line2->UBound(); ++i)
            (*Line2)[i].Visible = false;
    });
    Picture2->update();
}
