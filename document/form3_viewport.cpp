// Form3: the client area. The resize step places the viewport, the scroll bars and
// the rulers; the scroll bars move the canvas (nothing is redrawn) and keep each
// ruler's origin on the page origin; a ruler press starts a guide; the corner
// button starts the origin tool.

#include "document/form3.h"

#include "document/viewport_layout.h"
#include "platform/cursors.h"
#include "platform/services.h"
#include "runtime/numbers.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/state.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Stops the main window's poll for a step and starts it again however it ends.
class PollPause {
public:
    PollPause()
    {
        // With no main window found, nothing is paused, and the destructor likewise has nothing to
        // resume.
        if (frmMain* m = PeekInstance<frmMain>())
            m->Timer1.setEnabled(false);
    }
    ~PollPause()
    {
        if (frmMain* m = PeekInstance<frmMain>())
            m->Timer1.setEnabled(true);
    }
    PollPause(const PollPause&) = delete;
    PollPause& operator=(const PollPause&) = delete;
};

bool RulerVisible(const platform::ComPtr<ruler::IUserControl1>& r)
{
    return r && r->widget() && !r->widget()->isHidden();
}

} // namespace

void Form3::resizeEvent(QResizeEvent* event)
{
    // Form_Resize also returns early while the form is not loaded; this check only skips the call.
    QWidget::resizeEvent(event);
    if (IsLoaded())
        Form_Resize();
}

void Form3::Form_Resize()
{
    frmMain* m = PeekInstance<frmMain>();
    // While this form or the main window is minimised, layout is skipped and the last geometry
    // stays in place.
    if ((m && m->isMinimized()) || isMinimized() || !IsLoaded())
        return;
    platform::HourglassGuard hourglass;
    // Both guards are held until the method returns, so the pointer and the main window's timer
    // come back even when the layout leaves early.
    PollPause pause;
    Trapped([this] {
        // When the side panel leaves too little width it is folded first, through the panel's own
        // mouse-up handler; PlegandoPanel is true only for the length of that call.
        if (PanelMustFold(MmX(Picture8->width()), ScaleWidth())) {
            PlegandoPanel = true;
            Picture9_MouseUp(0, 1, 0, 1, 1);
            PlegandoPanel = false;
        }
        ViewportInput in;
        in.clientWidth = ScaleWidth();
        in.clientHeight = ScaleHeight();
        in.panelWidth = MmX(Picture8->width());
        in.vScrollWidth = MmX(VScroll1->sizeHint().width());
        in.hScrollHeight = MmY(HScroll1->sizeHint().height());
        in.rulersVisible = RulerVisible(REGH) || RulerVisible(REGV);
        in.canvasWidth = Picture2->WidthMm();
        in.canvasHeight = Picture2->HeightMm();
        in.first = PrimeraDisposicion;
        // An anchor serves while the bar still stands where it leads.
        auto from = [](const std::optional<ScrollAnchor>& anchor, const QScrollBar* bar, Integer maxBefore) {
            const auto value = static_cast<Integer>(bar->value());
            if (anchor && RescaleScroll(anchor->value, static_cast<Integer>(bar->maximum()), anchor->max) == value)
                return *anchor;
            return ScrollAnchor{value, maxBefore};
        };
        const ScrollAnchor h = from(hAnchor_, HScroll1, MaxAnteriorH);
        const ScrollAnchor v = from(vAnchor_, VScroll1, MaxAnteriorV);
        in.hValue = h.value;
        in.vValue = v.value;
        in.hMaxBefore = h.max;
        in.vMaxBefore = v.max;
        // Every geometry, maximum, new value and visibility below comes from this result.
        const ViewportLayout out = LayOutViewport(in);
        // A view still where ShowWorkArea put it shows the page as it did: the bars'
        // relative place would move the page's start out of a view that changed size.
        const bool pageStartShown = pageStartView_ && pageStartView_->h == HScroll1->value() &&
                                    pageStartView_->v == VScroll1->value() && pageStartView_->left == Shape1->Left &&
                                    pageStartView_->top == Shape1->Top;

        // The viewport's size in mm is kept in these fields; ShowWorkArea reads Picture1Width and
        // Picture1Height from them.
        Picture1Left = static_cast<Single>(out.left);
        Picture1Top = static_cast<Single>(out.top);
        Picture1Width = static_cast<Single>(out.width);
        Picture1Height = static_cast<Single>(out.height);
        Picture1->setGeometry(PxX(out.left), PxY(out.top), PxX(out.width), PxY(out.height));
        if (out.fitted) {
            SetRulerLength(REGH.get(), out.rulerHLength);
            SetRulerLength(REGV.get(), out.rulerVLength);
        }
        HScroll1->setGeometry(PxX(out.left), PxY(out.top + out.height), PxX(out.width), HScroll1->sizeHint().height());
        VScroll1->setGeometry(PxX(out.left + out.width), PxY(out.top), VScroll1->sizeHint().width(), PxY(out.height));
        // While this is true, KeepScrollAnchor ignores any bar change, so values set by the layout
        // never replace the user's anchors.
        rescalingScroll_ = true;
        HScroll1->setMaximum(out.hMax);
        VScroll1->setMaximum(out.vMax);
        // With the page start in view, the values are left alone; ShowWorkArea below places them
        // against the new maxima.
        if (!pageStartShown) {
            HScroll1->setValue(out.hValue);
            VScroll1->setValue(out.vValue);
        }
        rescalingScroll_ = false;
        // Called after rescalingScroll_ is cleared, so the values it sets can become anchors, and
        // it records a fresh pageStartView_.
        if (pageStartShown)
            ShowWorkArea();
        VScroll1->setVisible(out.vVisible);
        HScroll1->setVisible(out.hVisible);
        // These become the maximum-before of the next layout whenever no anchor applies.
        MaxAnteriorH = out.hMax;
        MaxAnteriorV = out.vMax;
        HScroll1->raise();
        VScroll1->raise();
        // Cleared only after the layout has received it as in.first, so just the first layout sees
        // it true.
        PrimeraDisposicion = false;
        Picture8->setGeometry(width() - Picture8->width(), 0, Picture8->width(), height());
        // Image2 fills the corner where the two bars meet.
        Image2->setGeometry(VScroll1->x(), HScroll1->y(), VScroll1->sizeHint().width(), HScroll1->sizeHint().height());
        // The canvas follows its scroll values, whether or not they changed.
        Picture2->MoveMm(-HScroll1->value(), -VScroll1->value());
        update();
    });
}

// A bar set anew (not by the resize step, nor left where its anchor leads, as a
// refresh of the view leaves it) anchors there.
void Form3::KeepScrollAnchor(std::optional<ScrollAnchor>& anchor, const QScrollBar* bar) const
{
    const auto value = static_cast<Integer>(bar->value());
    const auto max = static_cast<Integer>(bar->maximum());
    // Example: with an anchor of {40, 100} and a maximum now of 200, a bar reading what
    // RescaleScroll(40, 200, 100) gives keeps the anchor. A drag to any other value anchors at
    // that value and the maximum of 200.
    if (rescalingScroll_ || (anchor && RescaleScroll(anchor->value, max, anchor->max) == value))
        return;
    anchor = ScrollAnchor{value, max};
}

void Form3::HScroll1_Change()
{
    // Anchor bookkeeping runs before, and outside, the trapped canvas move.
    KeepScrollAnchor(hAnchor_, HScroll1);
    Trapped([this] {
        // MoveMm takes the whole position, so both bars' values are passed, negated, as the
        // canvas's offset in mm.
        Picture2->MoveMm(-HScroll1->value(), -VScroll1->value());
        // A hidden ruler is skipped; MuestraReglas runs both handlers once the rulers are shown,
        // which brings it up to date.
        if (RulerVisible(REGH)) {
            REGH->put_INICIx(RulerOrigin(OrigenLienzoX, static_cast<Integer>(HScroll1->value()), DpiPantallaX));
            REGH->VISDATA();
        }
    });
}

void Form3::VScroll1_Change()
{
    KeepScrollAnchor(vAnchor_, VScroll1);
    Trapped([this] {
        Picture2->MoveMm(-HScroll1->value(), -VScroll1->value());
        if (RulerVisible(REGV)) {
            REGV->put_INICIx(RulerOrigin(OrigenLienzoY, static_cast<Integer>(VScroll1->value()), DpiPantallaY));
            REGV->VISDATA();
        }
    });
}

void Form3::ShowWorkArea()
{
    Trapped([this] {
        // Each bar takes the value ScrollToShowPage derives from its maximum, Shape1's and
        // Shape14's extent on that axis and the viewport's size in mm; the vertical bar is set
        // first.
        VScroll1->setValue(ScrollToShowPage(static_cast<Integer>(VScroll1->maximum()), Shape1->Top, Shape1->Height,
                                            Shape14->Top, Shape14->Height, Picture1Height));
        HScroll1->setValue(ScrollToShowPage(static_cast<Integer>(HScroll1->maximum()), Shape1->Left, Shape1->Width,
                                            Shape14->Left, Shape14->Width, Picture1Width));
        // The view is recorded with Shape1's corner, so a later resize can tell whether neither
        // the bars nor the page have moved since.
        pageStartView_ = PageStartView{static_cast<Integer>(HScroll1->value()), static_cast<Integer>(VScroll1->value()),
                                       Shape1->Left, Shape1->Top};
    });
}

void Form3::REGH_MouseDown(Integer, Integer, Single, Single)
{
    StartGuide(true);
}

void Form3::REGV_MouseDown(Integer, Integer, Single, Single)
{
    StartGuide(false);
}

void Form3::StartGuide(bool horizontal)
{
    Trapped([this, horizontal] {
        // With guides turned off, a press on a ruler only shows a message and starts no guide.
        if (!Pref.verguias) {
            platform::MsgBox(Texto(968), platform::vbExclamation | platform::vbOKOnly, Texto(962));
            return;
        }
        bool& grabbed = horizontal ? GuiaHCogida : GuiaVCogida;
        // A second press while a guide of that direction is held, or a press with any tool but
        // selection, does nothing.
        if (grabbed || Herramienta != HerrSeleccion)
            return;
        grabbed = true;
        // A new guide is a change of the document, wherever it is dropped.
        Modificado = true;
        ItemArray<CanvasLine>& lines = horizontal ? *Line1 : *Line2;
        const Integer n = rt::CheckedInt16(lines.UBound() + 1LL);
        CanvasLine& g = lines.Load(n);
        // At the canvas row or column the pointer-following rule gives for the
        // pointer at the canvas's edge.
        if (horizontal)
            g.Y1 = g.Y2 = static_cast<Single>(Picture1Top - RulerThickness(REGH.get(), true));
        else
            g.X1 = g.X2 = static_cast<Single>(Picture1Left - RulerThickness(REGV.get(), false));
        g.BorderColor = Pref.colorguias;
        std::vector<double>& positions = horizontal ? Pref.guiash : Pref.guiasv;
        // The preference list of positions is grown to hold index n (a new slot reads 0) and its
        // count set to n, in step with the line array.
        positions.resize(static_cast<size_t>(n) + 1);
        (horizontal ? Pref.nguiash : Pref.nguiasv) = n;
        g.Visible = true;
        Picture2->BringToFront(g);
        (horizontal ? GuiaHActual : GuiaVActual) = n;
        CreandoGuia = true;
        Picture2->update();
    });
}

void Form3::OcultaReglas()
{
    Trapped([this] {
        Modificado = true;
        // Both the form's flag and Pref.reglas are cleared, and the corner button is hidden with
        // the rulers.
        reglas = false;
        if (REGV && REGV->widget())
            REGV->widget()->hide();
        if (REGH && REGH->widget())
            REGH->widget()->hide();
        SITO->hide();
        Pref.reglas = false;
    });
}

void Form3::MuestraReglas()
{
    Trapped([this] {
        Modificado = true;
        reglas = true;
        Pref.reglas = true;
        if (REGV && REGV->widget())
            REGV->widget()->show();
        if (REGH && REGH->widget())
            REGH->widget()->show();
        // Run after the ruler widgets are shown, since both handlers skip hidden rulers; this sets
        // each ruler's origin for the current scroll position.
        HScroll1_Change();
        VScroll1_Change();
        SITO->show();
    });
}

void Form3::SITO_Click()
{
    Trapped([this] {
        // Origin setting is turned on, and the first line of each array is shown in black before
        // the canvas is repainted.
        FijandoOrigen = true;
        (*Line1)[0].BorderColor = platform::kBlack;
        (*Line2)[0].BorderColor = platform::kBlack;
        (*Line1)[0].Visible = true;
        (*Line2)[0].Visible = true;
        Picture2->update();
    });
}
