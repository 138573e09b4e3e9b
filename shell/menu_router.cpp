// frmMain: the menu command router comun and the commands of the frame's own
// menus (bars on and off, dialogs, window arrangement, help, exit, close all).

#include "shell/main_window.h"

#include "document/form3.h"
#include "platform/services.h"
#include "prefs/environment_options.h"
#include "shell/about_box.h"
#include "shell/error_reporter.h"
#include "shell/state.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <functional>

namespace {

// Flips one bar and the mark that tells whether it is shown.
void CambiaBarra(QAction* mark, QWidget* bar, bool& shown)
{
    // The mark decides, not the bar's own visibility: checked means shown, so the click hides the
    // bar and clears the mark. Bar, mark and flag always end in agreement, even if they disagreed
    // before.
    if (mark->isChecked()) {
        bar->setVisible(false);
        mark->setChecked(false);
        shown = false;
    } else {
        bar->setVisible(true);
        mark->setChecked(true);
        shown = true;
    }
}

void Mosaico(QMdiArea* area, bool horizontal);

} // namespace

// Each window gets a share of the area. Example: a width of 1000 split 3 ways gives edges 0, 333,
// 666 and 1000, so the widths are 333, 333 and 334. A count of 0 or less, or an empty area, gives
// no rectangles, and Dispone then moves nothing.
std::vector<QRect> MosaicoVentanas(const QRect& area, int count, bool horizontal)
{
    std::vector<QRect> rects;
    if (count <= 0 || area.isEmpty())
        return rects;
    // Horizontal tiling splits the height, so the windows are stacked one above another at full
    // width.
    const int total = horizontal ? area.height() : area.width();
    for (int i = 0; i < count; ++i) {
        // Every window gets its share; the rounding goes to the later ones.
        const int from = total * i / count;
        const int to = total * (i + 1) / count;
        if (horizontal)
            rects.emplace_back(area.left(), area.top() + from, area.width(), to - from);
        else
            rects.emplace_back(area.left() + from, area.top(), to - from, area.height());
    }
    return rects;
}

// Example: an 800x600 area, 4 windows, step 20. The size is max(800-60, 400) x max(600-60, 300) =
// 740x540, there are min(60, 60)/20+1 = 4 places, and the offsets are 0, 20, 40, 60. With 30
// windows the size floors at 400x300, there are 16 places, and windows 16 to 29 start again at
// offset 0.
std::vector<QRect> CascadaVentanas(const QRect& area, int count, int step)
{
    std::vector<QRect> rects;
    if (count <= 0 || area.isEmpty())
        return rects;
    // This keeps the division in places from being by zero when the title bar metric is 0 or
    // negative.
    step = std::max(step, 1);
    const int width = std::max(area.width() - (count - 1) * step, area.width() / 2);
    const int height = std::max(area.height() - (count - 1) * step, area.height() / 2);
    // This counts the offsets that still keep the window inside the area; the outer max ensures
    // there is at least one.
    const int places = std::max(1, std::min(area.width() - width, area.height() - height) / step + 1);
    for (int i = 0; i < count; ++i) {
        const int offset = (i % places) * step;
        rects.emplace_back(area.left() + offset, area.top() + offset, width, height);
    }
    return rects;
}

namespace {

// The windows that are neither hidden nor minimised, in the order they were made
// (the active one last when it is to end on top), restored from maximised and given
// the rectangles of an arrangement, each laid over the ones before.
void Dispone(QMdiArea* area, bool activeOnTop, const std::function<std::vector<QRect>(const QRect&, int)>& arrangement)
{
    QList<QMdiSubWindow*> open;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && !sub->isMinimized())
            open.push_back(sub);
    // When the active window is minimised or hidden, or there is none, removeOne fails and the
    // order stays as it was.
    if (QMdiSubWindow* active = area->activeSubWindow(); activeOnTop && open.removeOne(active))
        open.push_back(active);
    // Each window is restored first, so the geometry set below is its normal geometry and not that
    // of a maximised window.
    for (QMdiSubWindow* sub : open)
        sub->showNormal();
    const std::vector<QRect> rects = arrangement(area->viewport()->rect(), int(open.size()));
    for (size_t i = 0; i < rects.size(); ++i) {
        // Each window is raised in turn, so each lies over the ones before and the last one ends
        // on top.
        open[qsizetype(i)]->setGeometry(rects[i]);
        open[qsizetype(i)]->raise();
    }
}

void Mosaico(QMdiArea* area, bool horizontal)
{
    Dispone(area, false, [horizontal](const QRect& r, int n) { return MosaicoVentanas(r, n, horizontal); });
}

void Cascada(QMdiArea* area)
{
    // The step is one title bar high, so each cascaded window leaves the title bar of the one
    // behind it in view.
    const int step = area->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, area);
    Dispone(area, true, [step](const QRect& r, int n) { return CascadaVentanas(r, n, step); });
}

} // namespace

// This is built once, on the first call, as a function-local static. Each row maps a (menu,
// option) pair to a member command.
const std::vector<frmMain::OrdenMenu>& frmMain::TablaOrdenMenu()
{
    static const std::vector<OrdenMenu> table = {
        {1, 1, &frmMain::A1_Click},
        {1, 2, &frmMain::a2_Click},
        {1, 3, &frmMain::CierraDocumentoActivo},
        {1, 4, &frmMain::guardar},
        {1, 5, &frmMain::guardarcomo},
        {1, 6, &frmMain::importaplantilla},
        {1, 7, &frmMain::cuadropreferencias},
        {1, 8, &frmMain::A8_Click},
        {1, 9, &frmMain::vistapreliminar},
        {1, 10, &frmMain::a10_Click},
        {1, 11, &frmMain::A11_Click},
        {1, 153, &frmMain::Label7_Click},
        {1, 155, &frmMain::CierraTodosLosDocumentos},
        {2, 1, &frmMain::deshacer},
        {2, 5, &frmMain::lineasguia},
        {2, 6, &frmMain::prefsdocumento},
        {3, 1, &frmMain::v1_Click},
        {3, 2, &frmMain::v2_Click},
        {3, 3, &frmMain::verbarrapropiedades},
        {3, 4, &frmMain::v4_Click},
        {3, 5, &frmMain::v5_Click},
        {4, 1, &frmMain::editortablas},
        {4, 2, &frmMain::cargaplantilla},
        {4, 3, &frmMain::ajustepropiedades},
        {5, 1, &frmMain::nuevaventana},
        {5, 2, &frmMain::renovar},
        {5, 3, &frmMain::cascada},
        {5, 4, &frmMain::mosaicohorizontal},
        {5, 5, &frmMain::mosaicovertical},
        {5, 6, &frmMain::organizaiconos},
        {6, 1, &frmMain::y1_Click},
        {6, 3, &frmMain::y3_Click},
    };
    return table;
}

// This is a linear search, and the first row that matches runs. A pair that is in no row is
// ignored silently.
void frmMain::comun(Integer men, Integer opt)
{
    for (const OrdenMenu& row : TablaOrdenMenu()) {
        if (row.men == men && row.opt == opt) {
            (this->*row.orden)();
            return;
        }
    }
}

void frmMain::CierraDocumentoActivo()
{
    // The subwindow's own close handling runs here and may ask to save. With no active window
    // nothing happens.
    if (QMdiSubWindow* sub = mdiArea->activeSubWindow())
        sub->close();
}

void frmMain::CierraTodosLosDocumentos()
{
    // The flag is raised only for the span of the synchronous close() call. The close handlers
    // that run inside it see the flag; a later close does not.
    SalDenegate = true;
    close();
    SalDenegate = false;
}

void frmMain::A11_Click()
{
    // Closing destroys the menus, so it runs once the menu's click has returned.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void frmMain::v1_Click()
{
    Trapped([this] {
        Form3* doc = ActiveDocument();
        // With a document active, the document's mark is flipped, since the menu bar then shows
        // the document's menus. The toolbar and ShowToolBar are the frame's in either case.
        CambiaBarra(doc ? doc->v1.data() : v1.data(), tbToolBar, ShowToolBar);
    });
}

void frmMain::v2_Click()
{
    Trapped([this] {
        Form3* doc = ActiveDocument();
        CambiaBarra(doc ? doc->v2.data() : v2.data(), sbStatusBar, ShowStBar);
    });
}

void frmMain::verbarrapropiedades()
{
    // Reached only from a document's menu, so a document is active.
    Trapped([this] {
        // The frame's own View menu has no mark for this bar, so with no document active the click
        // does nothing.
        if (Form3* doc = ActiveDocument())
            CambiaBarra(doc->v3, CoolBar2, ShowPropBar);
    });
}

void frmMain::v5_Click()
{
    MuestraOpcionesEntorno();
}

void frmMain::deshacer()
{
    Trapped([] {
        if (Form3* doc = ActiveDocument())
            doc->Deflector(44, 0, 0, 0, 0);
    });
}

void frmMain::renovar()
{
    Trapped([] {
        if (Form3* doc = ActiveDocument())
            doc->Deflector(OrdRecolocaCampos);
    });
}

void frmMain::nuevaventana()
{
    nuevodoc();
}

void frmMain::cascada()
{
    Trapped([this] { Cascada(mdiArea); });
}

void frmMain::mosaicohorizontal()
{
    Trapped([this] { Mosaico(mdiArea, true); });
}

void frmMain::mosaicovertical()
{
    Trapped([this] { Mosaico(mdiArea, false); });
}

void frmMain::organizaiconos()
{
    Trapped([this] {
        // The minimised windows in a row along the bottom edge, left to right.
        const QRect area = mdiArea->viewport()->rect();
        int x = area.left();
        for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
            if (!sub->isMinimized())
                continue;
            const QSize size = sub->size();
            // QRect's bottom is top+height-1, so bottom+1-height puts each window's lower edge on
            // the area's lower edge. Example: bottom 599 and height 30 give y = 570, and widths of
            // 160 give x = 0, 160, 320.
            sub->move(x, area.bottom() + 1 - size.height());
            x += size.width();
        }
    });
}

void frmMain::y1_Click()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/AYUDAVEL.CHM");
    // The page is opened from the help file beside the executable. Any failure to show it ends in
    // the exclamation box.
    if (!platform::Help().showPage(path, QStringLiteral("PAGE19.htm")))
        platform::MsgBox(QStringLiteral("No se encuentra el archivo de ayuda."), platform::vbExclamation,
                         QStringLiteral("Agente de errores"));
}

void frmMain::y3_Click()
{
    Trapped([] {
        frmAbout& about = Instance<frmAbout>();
        platform::Dialogs().runModal(&about);
        // The box is unloaded once the modal run returns, whichever way it was closed.
        about.Unload();
    });
}
