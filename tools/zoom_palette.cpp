/*
 * The palette forwards clicks to the main window and holds no zoom state of its own. Each of the
 * six buttons passes its index to the main window's Command3_Click. Load sets ZoomAbierto to -1,
 * and unload sets it to 0 and re-enables button 5 of Toolbar5. A close request is turned into
 * Unload. Docking through tama unloads the palette first, then shows the main window's zoom panel
 * and disables that toolbar button again.
 */
#include "tools/zoom_palette.h"

#include "shell/main_window.h"
#include "shell/resource_pictures.h"
#include "shell/state.h"
#include "shell/twips.h"

#include <QCloseEvent>
#include <QToolButton>

// The order matters: an entry's index is both its button's position and the index passed to
// Command3_Click.
const std::array<PictureChoice, 6> kBotonesZoom{{
    {"LUPA+", "Aumentar zoom"},
    {"LUPA-", "Reducir zoom"},
    {"LUPASEL", "Zoom a la selección"},
    {"LUPATODO", "Página completa"},
    {"UNOUNO", "Zoom 1:1"},
    {"LUPAAR", "Zoom al área de trabajo"},
}};

VentZoom::VentZoom() : QWidget(PeekInstance<frmMain>()), VbWindow(this)
{
    setObjectName(QStringLiteral("VentZoom"));
    // Sizable, without minimise and maximise; above the main window, never in the task bar.
    platform::SetFrame(this, platform::FrameKind::Tool, true, platform::Sizing::Sizable);
}

void VentZoom::CreateControls()
{
    setWindowTitle(QStringLiteral("Zoom"));
    resize(TwX(this, 2505), TwY(this, 360));
    for (int i = 0; i < 6; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Command3_%1").arg(i));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(16, 16));
        b->setToolTip(QString::fromUtf8(kBotonesZoom[static_cast<size_t>(i)].tip));
        // Buttons are 330 twips wide, side by side from 15, so button 5 spans 1665 to 1995 and
        // leaves room for tama at 2250.
        platform::PlaceTwips(b, 15 + 330 * i, 15, 330, 330);
        Command3[static_cast<size_t>(i)] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { Command3_Click(static_cast<Integer>(i)); });
    }
    tama = new QToolButton(this);
    tama->setObjectName(QStringLiteral("tama"));
    tama->setAutoRaise(true);
    tama->setFocusPolicy(Qt::NoFocus);
    tama->setIconSize(QSize(8, 8));
    platform::PlaceTwips(tama, 2250, 90, 240, 240);
    // Docking unloads this window and with it the button: it runs once the click has returned.
    connect(tama.data(), &QToolButton::clicked, this,
            [this] { QMetaObject::invokeMethod(this, [this] { tama_Click(); }, Qt::QueuedConnection); });
}

void VentZoom::Form_Load()
{
    // The icons are set here rather than in CreateControls, once the buttons exist.
    for (size_t i = 0; i < 6; ++i)
        Command3[i]->setIcon(LoadResIcon(QString::fromLatin1(kBotonesZoom[i].picture)));
    tama->setIcon(LoadResIcon(QStringLiteral("ACCO")));
    ZoomAbierto = -1;
    move(TwX(this, 8925), TwY(this, 6990));
}

void VentZoom::Command3_Click(Integer Index)
{
    // With no main window instance, a click does nothing.
    if (frmMain* m = PeekInstance<frmMain>())
        m->Command3_Click(Index);
}

void VentZoom::tama_Click()
{
    // Unloading first: its unload enables the strip's button, which docking disables again.
    Unload();
    if (frmMain* m = PeekInstance<frmMain>()) {
        m->MuestraPanelZoom();
        if (m->Toolbar5)
            m->Toolbar5->Buttons(5)->setEnabled(false);
    }
}

void VentZoom::Form_Unload()
{
    ZoomAbierto = 0;
    if (frmMain* m = PeekInstance<frmMain>(); m && m->Toolbar5)
        m->Toolbar5->Buttons(5)->setEnabled(true);
}

void VentZoom::closeEvent(QCloseEvent* event)
{
    // Qt's close is refused so that closing goes through Unload.
    event->ignore();
    Unload();
}
