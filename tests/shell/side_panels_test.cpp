// The right strip's docked panels, the palettes that replace them, the panels
// dialog and the status bar's clicks.

#include "window_fixture.h"

#include "prefs/panels_dialog.h"
#include "runtime/errors.h"
#include "shell/error_reporter.h"
#include "shell/state.h"
#include "support/scripted_services.h"
#include "tools/align_palette.h"
#include "tools/zoom_palette.h"

#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

using testsupport::Services;

namespace {

// Fixture for the docked panels and their palettes. TearDown first drops the panels dialog and
// both palettes, then runs the base teardown. After that it zeroes AlinearAbierto, ZoomAbierto and
// PanelTabla, so a later test, or a later pass of a loop that calls TearDown itself, starts with
// no palette marked open.
class SidePanelsTest : public StartupWindows {
protected:
    void TearDown() override
    {
        DropInstance<frmPers>();
        DropInstance<Alinear>();
        DropInstance<VentZoom>();
        StartupWindows::TearDown();
        AlinearAbierto = ZoomAbierto = 0;
        PanelTabla = 0;
    }

    // The pressed buttons of a choice column, as indexes.
    static std::vector<int> Pressed(const std::array<QPointer<QToolButton>, 5>& column)
    {
        std::vector<int> pressed;
        for (size_t i = 0; i < column.size(); ++i)
            if (column[i]->isChecked())
                pressed.push_back(static_cast<int>(i));
        return pressed;
    }

    // A null pointer counts as not shown. isHidden reflects only the widget's own show or hide, so
    // a panel counts as shown even while the window or strip around it is hidden.
    static bool Shown(const QWidget* w) { return w && !w->isHidden(); }
};

} // namespace

// Picks vertical 0 and horizontal 2 on the docked panel and floats it with the main window's
// tama_Click(1). It then picks vertical 4 on the palette and docks it with the palette's own
// tama_Click(1). Each move must carry both columns across and swap which of pic1 and the palette
// is shown.
TEST_F(SidePanelsTest, FloatingAndDockingTheAlignPanelKeepsBothChoices)
{
    frmMain& m = Instance<frmMain>();
    m.MuestraPanelAlinear();
    m.Option1[0]->click();
    m.Option2[2]->click();

    m.tama_Click(1);
    Alinear* palette = PeekInstance<Alinear>();
    ASSERT_TRUE(palette);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(Pressed(palette->Option1), std::vector<int>{0});
    EXPECT_EQ(Pressed(palette->Option2), std::vector<int>{2});
    EXPECT_EQ(palette->EleccionVertical, 0);
    EXPECT_EQ(palette->EleccionHorizontal, 2);
    EXPECT_FALSE(Shown(m.pic1));
    EXPECT_FALSE(Shown(m.Picture1)) << "no docked panel is left";

    palette->Option1[4]->click();
    palette->tama_Click(1);
    EXPECT_EQ(Pressed(m.Option1), std::vector<int>{4});
    EXPECT_EQ(Pressed(m.Option2), std::vector<int>{2});
    EXPECT_TRUE(Shown(m.pic1));
    EXPECT_TRUE(Shown(m.Picture1));
    EXPECT_FALSE(palette->isVisible());
    EXPECT_TRUE(palette->IsLoaded()) << "docking hides the palette without unloading it";
    EXPECT_NE(AlinearAbierto, 0);
    EXPECT_FALSE(m.Toolbar5->Buttons(2)->isEnabled());

    // A column with nothing pressed on the panel floats as nothing pressed.
    SetPressed(m.Option1[4], false);
    // Floating again copies the empty vertical column as empty rather than falling back to a
    // default, while the horizontal choice 2 still carries over.
    m.tama_Click(1);
    EXPECT_TRUE(Pressed(palette->Option1).empty());
    EXPECT_EQ(Pressed(palette->Option2), std::vector<int>{2});
}

// Unlike the align palette, the zoom palette is unloaded when docked. Command4_Click(0) floats the
// zoom panel and Command4_Click(1) closes it. Only closing it enables side button 5, and the strip
// Picture1 stays up until tama_Click(0) closes the align panel, the last docked one.
TEST_F(SidePanelsTest, FloatingAndDockingTheZoomPanelMovesItAndKeepsTheSideButtonDisabled)
{
    frmMain& m = Instance<frmMain>();
    m.MuestraPanelZoom();
    m.MuestraPanelAlinear();

    m.Command4_Click(0);
    VentZoom* palette = PeekInstance<VentZoom>();
    ASSERT_TRUE(palette);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_NE(ZoomAbierto, 0);
    EXPECT_FALSE(Shown(m.pic2));
    EXPECT_TRUE(Shown(m.Picture1)) << "the align panel is still docked";
    EXPECT_FALSE(m.Toolbar5->Buttons(5)->isEnabled());

    palette->tama_Click();
    EXPECT_EQ(ZoomAbierto, 0) << "docking unloads the palette";
    EXPECT_FALSE(palette->IsLoaded());
    EXPECT_TRUE(Shown(m.pic2));
    EXPECT_FALSE(m.Toolbar5->Buttons(5)->isEnabled());

    m.Command4_Click(1);
    EXPECT_FALSE(Shown(m.pic2));
    EXPECT_TRUE(m.Toolbar5->Buttons(5)->isEnabled());
    EXPECT_TRUE(Shown(m.Picture1));
    m.tama_Click(0);
    EXPECT_FALSE(Shown(m.Picture1)) << "closing the last docked panel hides the strip";
}

// Both columns start at choice 3. Choice 4 spreads the three samples along its axis. Vertically
// the tops go 0, 555, 1140. Horizontally the lefts go 0, then 885 − 210 = 675, then 675 + 825 −
// 210 = 1290.
TEST_F(SidePanelsTest, TheAlignPaletteMovesItsSamplesOnEachAxis)
{
    Instance<frmMain>();
    Alinear& a = Instance<Alinear>();
    EXPECT_EQ(a.EleccionVertical, 3);
    EXPECT_EQ(a.EleccionHorizontal, 3);
    EXPECT_EQ(Pressed(a.Option1), std::vector<int>{3});
    EXPECT_EQ(a.Shape(1), QRect(150, 540, 885, 360));

    a.Option1[4]->click();
    EXPECT_EQ(a.Shape(2).top(), 0);
    EXPECT_EQ(a.Shape(1).top(), 555);
    EXPECT_EQ(a.Shape(3).top(), 1140);
    a.Option2[4]->click();
    EXPECT_EQ(a.Shape(1).left(), 0);
    // The samples are wider than the area: the gap is negative and they overlap.
    EXPECT_EQ(a.Shape(2).left(), 885 - 210);
    EXPECT_EQ(a.Shape(3).left(), 885 - 210 + 825 - 210);

    // Choice 0 puts every sample at (10, 10). Vertical choice 2 expects Shape(3)'s top at 1695 −
    // 55 − 555 = 1085. Vertical choice 1 expects Shape(1)'s top at (1695 − 360) / 2, which is 667
    // after integer division.
    a.Option1[0]->click();
    a.Option2[0]->click();
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(a.Shape(i).topLeft(), QPoint(10, 10)) << i;
    a.Option1[2]->click();
    EXPECT_EQ(a.Shape(3).top(), 1695 - 55 - 555);
    a.Option1[1]->click();
    EXPECT_EQ(a.Shape(1).top(), (1695 - 360) / 2);
    a.Option1[3]->click();
    EXPECT_EQ(a.Shape(1), QRect(10, 540, 885, 360)) << "none brings back only its own axis";
    a.Option2[2]->click();
    EXPECT_EQ(a.Shape(2).left(), 1680 - 55 - 825);
    a.Option2[1]->click();
    EXPECT_EQ(a.Shape(3).left(), (1680 - 390) / 2);
    a.Option2[3]->click();
    EXPECT_EQ(a.Shape(2), QRect(690, 45, 825, 330));
}

// tama_Click(0) toggles Expandido, so the four clicks run collapsed, expanded, collapsed,
// expanded. The last one must give back the exact height and strip top read before the first.
TEST_F(SidePanelsTest, CollapsingAndExpandingTwiceRestoresTheAlignPalette)
{
    Instance<frmMain>();
    Alinear& a = Instance<Alinear>();
    const int height = a.height();
    const int stripTop = a.Picture2->y();
    a.tama_Click(0);
    EXPECT_FALSE(a.Expandido);
    EXPECT_EQ(a.Picture2->y(), 0);
    EXPECT_LT(a.height(), height / 3);
    a.tama_Click(0);
    a.tama_Click(0);
    a.tama_Click(0);
    EXPECT_TRUE(a.Expandido);
    EXPECT_EQ(a.height(), height);
    EXPECT_EQ(a.Picture2->y(), stripTop);
}

// Button 2 is enabled by hand first, so finding it disabled afterwards shows that closing the
// palettes disabled it. Button 5 must end up enabled.
TEST_F(SidePanelsTest, UnloadingThePalettesClearsTheirMarksAndSetsTheSideButtons)
{
    frmMain& m = Instance<frmMain>();
    m.MuestraAlinear();
    m.MuestraVentZoom();
    EXPECT_NE(AlinearAbierto, 0);
    EXPECT_NE(ZoomAbierto, 0);
    m.Toolbar5->Buttons(2)->setEnabled(true);
    PeekInstance<Alinear>()->close();
    PeekInstance<VentZoom>()->close();
    EXPECT_EQ(AlinearAbierto, 0);
    EXPECT_EQ(ZoomAbierto, 0);
    EXPECT_FALSE(m.Toolbar5->Buttons(2)->isEnabled()) << "the poll enables it again";
    EXPECT_TRUE(m.Toolbar5->Buttons(5)->isEnabled());
}

// Each of the three resource errors goes through GestionErrores with one vbOK queued for its
// message. Each must zero both open marks and hide both palettes. The instances themselves must
// remain, since PeekInstance is dereferenced after the call.
TEST_F(SidePanelsTest, TheResourceErrorsCloseTheShownPalettes)
{
    for (int error : {rt::ErrOutOfMemory, rt::ErrCannotCreateImage, rt::ErrControlOutOfMemory}) {
        frmMain& m = Instance<frmMain>();
        m.MuestraAlinear();
        m.MuestraVentZoom();
        Services().messages->expect(platform::vbOK);
        GestionErrores(rt::RuntimeError(error, QString()));
        EXPECT_EQ(AlinearAbierto, 0) << error;
        EXPECT_EQ(ZoomAbierto, 0) << error;
        EXPECT_FALSE(PeekInstance<Alinear>()->isVisible()) << error;
        EXPECT_FALSE(PeekInstance<VentZoom>()->isVisible()) << error;
    }
}

namespace {

// The state the panels dialog sees, one field per node.
struct PanelState {
    bool zoom, align, tools, table, editors, strip, toolbar, statusBar;
};

// Zoom and align count as on when either the docked panel or its loaded, visible palette shows.
// The table node is on for any nonzero PanelTabla, including −1.
PanelState Read(frmMain& m)
{
    auto shown = [](const QWidget* w) { return w && !w->isHidden(); };
    auto palette = [](VbWindow* w) { return w && w->IsLoaded() && w->widget()->isVisible(); };
    return {shown(m.pic2) || palette(PeekInstance<VentZoom>()),
            shown(m.pic1) || palette(PeekInstance<Alinear>()),
            shown(m.Toolbar2),
            PanelTabla != 0,
            shown(m.Frame5),
            shown(m.CoolBar2),
            shown(m.tbToolBar),
            shown(m.sbStatusBar)};
}

// Maps a 1-based node number to its field: 1 is zoom, 4 the table, 8 the status bar. i must lie in
// 1 to 8.
bool Node(const PanelState& s, int i)
{
    const bool nodes[] = {s.zoom, s.align, s.tools, s.table, s.editors, s.strip, s.toolbar, s.statusBar};
    return nodes[i - 1];
}

} // namespace

// Sixteen passes, each node once checked and once unchecked. Each pass starts with every panel
// shown and PanelTabla at −1. For a check pass the node's widget is hidden, or PanelTabla is
// zeroed for node 4, so the dialog always has to flip the node. The scripted dialog checks that
// all eight nodes open as Read sees them, flips one and presses OK. Afterwards only that node may
// differ.
TEST_F(SidePanelsTest, ThePanelsDialogShowsTheStateAndOkAppliesEachNodeBothWays)
{
    for (int node = 1; node <= 8; ++node) {
        for (bool check : {true, false}) {
            frmMain& m = Instance<frmMain>();
            // Start from the opposite of what the node will ask for, everything else shown.
            m.MuestraPanelZoom();
            m.MuestraPanelAlinear();
            for (QWidget* w : {static_cast<QWidget*>(m.Toolbar2), static_cast<QWidget*>(m.Frame5),
                               static_cast<QWidget*>(m.CoolBar2), static_cast<QWidget*>(m.tbToolBar),
                               static_cast<QWidget*>(m.sbStatusBar)})
                w->show();
            PanelTabla = -1;
            if (check) {
                // Indexed like the nodes. The table node has no widget, so its slot is null and
                // PanelTabla covers it below.
                const QWidget* off[] = {m.pic2, m.pic1, m.Toolbar2, nullptr, m.Frame5, m.CoolBar2, m.tbToolBar,
                                        m.sbStatusBar};
                if (off[node - 1])
                    const_cast<QWidget*>(off[node - 1])->hide();
                if (node == 4)
                    PanelTabla = 0;
            }
            const PanelState before = Read(m);
            ASSERT_NE(Node(before, node), check);

            Services().dialogs->expect([node, check, &before](QWidget* w) {
                auto* d = static_cast<frmPers*>(w);
                ASSERT_EQ(d->TreeView1->topLevelItemCount(), 8);
                for (int i = 1; i <= 8; ++i)
                    EXPECT_EQ(d->NodeChecked(i), Node(before, i)) << "node " << i << " on opening";
                d->SetNodeChecked(node, check);
                d->cmdOK->click();
            });
            m.v4_Click();

            const PanelState after = Read(m);
            for (int i = 1; i <= 8; ++i)
                EXPECT_EQ(Node(after, i), i == node ? check : Node(before, i)) << "node " << node << " set " << check
                                                                                << ", looking at " << i;
            EXPECT_EQ(Shown(m.Picture1), Shown(m.pic1) || Shown(m.pic2)) << node;
            if (node == 1) {
                EXPECT_EQ(m.Toolbar5->Buttons(5)->isEnabled(), !check);
            }
            EXPECT_TRUE(m.v1->isChecked()) << "the View menu's marks stay";
            // Torn down by hand so that the next pass's Instance builds a new main window with the
            // globals reset. The fixture's own TearDown still runs after the last pass.
            TearDown();
        }
    }
}

// While the zoom palette is shown, the dialog opens with node 1 checked. OK with node 1 still
// checked leaves the docked pic2 hidden. OK with it unchecked hides the palette but keeps it
// loaded, and enables side button 5.
TEST_F(SidePanelsTest, ThePanelsDialogLeavesAShownPaletteAloneAndHidesItWhenUnchecked)
{
    frmMain& m = Instance<frmMain>();
    m.MuestraVentZoom();
    // Queues one scripted answer, so it must be called again before each v4_Click.
    auto answer = [](bool zoom) {
        Services().dialogs->expect([zoom](QWidget* w) {
            auto* d = static_cast<frmPers*>(w);
            EXPECT_TRUE(d->NodeChecked(1));
            d->SetNodeChecked(1, zoom);
            d->cmdOK->click();
        });
    };
    answer(true);
    m.v4_Click();
    EXPECT_FALSE(Shown(m.pic2)) << "the palette already stands for the zoom panel";
    EXPECT_TRUE(PeekInstance<VentZoom>()->isVisible());

    answer(false);
    m.v4_Click();
    EXPECT_FALSE(PeekInstance<VentZoom>()->isVisible());
    EXPECT_TRUE(PeekInstance<VentZoom>()->IsLoaded()) << "hidden, not closed";
    EXPECT_TRUE(m.Toolbar5->Buttons(5)->isEnabled());

    // Cancel changes nothing, and the next opening shows the true state.
    Services().dialogs->expect([](QWidget* w) {
        auto* d = static_cast<frmPers*>(w);
        EXPECT_FALSE(d->NodeChecked(1));
        d->SetNodeChecked(7, false);
        d->cmdCancel->click();
    });
    m.v4_Click();
    EXPECT_TRUE(Shown(m.tbToolBar));
}

// Panels is indexed from 1 here, covering panels 1 to 4. Each click with no document open must
// record an information message, answered by the queued vbOK and checked through the last recorded
// entry.
TEST_F(SidePanelsTest, AStatusBarClickWithoutADocumentSaysSo)
{
    frmMain& m = Instance<frmMain>();
    for (int panel = 1; panel <= 4; ++panel) {
        Services().messages->expect(platform::vbOK);
        emit m.Panels[static_cast<size_t>(panel)]->clicked();
        ASSERT_FALSE(Services().messages->shown.empty());
        EXPECT_TRUE(Services().messages->shown.back().text.startsWith(QStringLiteral("No tiene ningún documento abierto")))
            << panel;
        EXPECT_EQ(Services().messages->shown.back().style, platform::vbInformation);
        EXPECT_EQ(Services().messages->shown.back().title, QStringLiteral("Velantrio"));
    }
}
