// frmMain: the right strip with its docked zoom and align panels, the floating
// palettes that replace them, the panels dialog's command and the status bar's
// clicks.

#include "document/form3.h"
#include "platform/services.h"
#include "prefs/panels_dialog.h"
#include "shell/error_reporter.h"
#include "shell/localisation.h"
#include "shell/main_window.h"
#include "shell/palette_hooks.h"
#include "shell/state.h"
#include "tools/align_palette.h"
#include "tools/zoom_palette.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace {

// Align without a document fails like any call on a missing object.
constexpr int kErrNoObject = 91;

// A control's own visibility, whatever its parents show.
bool Shown(const QWidget* w)
{
    return w && !w->isHidden();
}

template <class W>
bool PaletteShown()
{
    return window_registry::Shown(QString::fromLatin1(W::staticMetaObject.className()));
}

template <class W>
void HidePalette()
{
    if (W* w = PeekInstance<W>(); w && w->IsLoaded())
        w->hide();
}

// The index of the pressed button of a choice column; none pressed gives 0.
Integer PressedIndex(const std::array<QPointer<QToolButton>, 5>& column)
{
    for (size_t i = 0; i < column.size(); ++i)
        if (column[i] && column[i]->isChecked())
            return static_cast<Integer>(i);
    return 0;
}

} // namespace

void frmMain::ConnectSidePanels()
{
    for (int i = 0; i < 2; ++i) {
        // Both close or hide the button's own panel: they run once the click has returned.
        connect(Command4[static_cast<size_t>(i)].data(), &QToolButton::clicked, this, [this, i] {
            QMetaObject::invokeMethod(this, [this, i] { Command4_Click(static_cast<Integer>(i)); },
                                      Qt::QueuedConnection);
        });
        connect(tama[static_cast<size_t>(i)].data(), &QToolButton::clicked, this, [this, i] {
            QMetaObject::invokeMethod(this, [this, i] { tama_Click(static_cast<Integer>(i)); }, Qt::QueuedConnection);
        });
    }
    connect(Aceptar.data(), &QPushButton::clicked, this, [this] { Aceptar_Click(); });
    // Panel 2 ("ESC") opens the zoom sheet through PanelClick, which first checks for a document.
    for (int i = 1; i <= 4; ++i)
        connect(Panels[static_cast<size_t>(i)].data(), &PictureLabel::clicked, this,
                [this, i] { PanelClick(static_cast<Integer>(i)); });
}

void frmMain::persianas()
{
    Trapped([this] {
        frmPers& dialog = Instance<frmPers>();
        // 1: zoom palette or docked panel.
        if (dialog.NodeChecked(1)) {
            if (!PaletteShown<VentZoom>() && !Shown(pic2)) {
                Picture1->show();
                pic2->show();
                Toolbar5->Buttons(5)->setEnabled(false);
            }
        } else {
            HidePalette<VentZoom>();
            pic2->hide();
            Toolbar5->Buttons(5)->setEnabled(true);
        }
        // 2: align palette or docked panel.
        if (dialog.NodeChecked(2)) {
            if (!PaletteShown<Alinear>() && !Shown(pic1)) {
                Picture1->show();
                pic1->show();
                Toolbar5->Buttons(2)->setEnabled(false);
            }
        } else {
            HidePalette<Alinear>();
            pic1->hide();
        }
        // 3: the edit-tool strip, unless the transformation panel stands for it.
        if (dialog.NodeChecked(3)) {
            if (!window_registry::Shown(QStringLiteral("Form2")) && !Shown(Toolbar2))
                Toolbar2->show();
        } else {
            Toolbar2->hide();
        }
        // 4: only remembered for the next opening of the dialog.
        PanelTabla = dialog.NodeChecked(4) ? -1 : 0;
        Frame5->setVisible(dialog.NodeChecked(5));
        CoolBar2->setVisible(dialog.NodeChecked(6));
        Picture1->setVisible(Shown(pic1) || Shown(pic2));
        tbToolBar->setVisible(dialog.NodeChecked(7));
        sbStatusBar->setVisible(dialog.NodeChecked(8));
    });
}

void frmMain::Command4_Click(Integer Index)
{
    Trapped([this, Index] {
        pic2->hide();
        if (Index == 0) {
            MuestraVentZoom();
        } else {
            Toolbar5->Buttons(5)->setEnabled(true);
        }
        ocultapaneles();
    });
}

void frmMain::tama_Click(Integer Index)
{
    Trapped([this, Index] {
        if (Index == 1) {
            Alinear& palette = Instance<Alinear>();
            for (size_t i = 0; i < 5; ++i) {
                palette.PulsaOpcion(true, static_cast<Integer>(i), Option1[i]->isChecked());
                palette.PulsaOpcion(false, static_cast<Integer>(i), Option2[i]->isChecked());
            }
            pic1->hide();
            palette.show();
        } else {
            pic1->hide();
        }
        ocultapaneles();
    });
}

void frmMain::ocultapaneles()
{
    if (!Shown(pic1) && !Shown(pic2))
        Picture1->hide();
}

void frmMain::Aceptar_Click()
{
    Trapped([this] {
        Integer h = PressedIndex(Option2);
        Integer v = PressedIndex(Option1);
        Form3* doc = ActiveDocument();
        if (!doc)
            rt::Raise(kErrNoObject);
        doc->Deflector(45, h, v);
    });
}

void frmMain::PanelClick(Integer panel)
{
    Trapped([this, panel] {
        if (!ActiveDocument()) {
            platform::MsgBox(Texto(982), platform::vbInformation, QStringLiteral("Velantrio"));
            return;
        }
        if (panel < 1 || panel > 4)
            rt::Raise(rt::ErrSubscriptOutOfRange);
        const PictureLabel* clicked = Panels[static_cast<size_t>(panel)];
        if (clicked && clicked->property("Key").toString() == QLatin1String("ESC"))
            Label7_Click();
    });
}

void frmMain::v4_Click()
{
    Trapped([] {
        frmPers& dialog = Instance<frmPers>();
        platform::Dialogs().runModal(&dialog);
        dialog.Unload();
        DropInstance<frmPers>();
    });
}

void frmMain::MuestraAlinear()
{
    if (palettes::ShowAlignPalette())
        Toolbar5->Buttons(2)->setEnabled(false);
}

void frmMain::MuestraVentZoom()
{
    if (palettes::ShowZoomPalette())
        Toolbar5->Buttons(5)->setEnabled(false);
}

void frmMain::MuestraPanelAlinear()
{
    pic1->show();
    Picture1->show();
}

void frmMain::MuestraPanelZoom()
{
    pic2->show();
    Picture1->show();
}
