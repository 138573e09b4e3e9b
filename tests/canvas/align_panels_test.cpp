// The docked align panel and the align palette send the same command: their two
// choices reach the active document's alignment as (horizontal, vertical).

#include "canvas_fixture.h"

#include "shell/main_window.h"
#include "shell/state.h"
#include "tools/align_palette.h"
#include "tools/zoom_palette.h"

#include <QPushButton>
#include <QToolButton>

namespace canvastest {
namespace {

class AlignPanelsTest : public CanvasTest {
protected:
    void TearDown() override
    {
        DropInstance<Alinear>();
        DropInstance<VentZoom>();
        ZoomAbierto = 0;
        DropInstance<frmMain>();
        AlinearAbierto = 0;
        CanvasTest::TearDown();
    }
};

struct Case {
    int horizontal, vertical;
    double x1, y1, x2, y2, x3, y3; // field positions after the command, mm
};

TEST_F(AlignPanelsTest, ThePanelAndThePaletteAlignTheSelectionAlike)
{
    // Fields at (20, 30), (60, 80) and (100, 50); 3 leaves an axis alone.
    const Case cases[] = {
        {0, 3, 20, 30, 20, 80, 20, 50},
        {3, 0, 20, 30, 60, 30, 100, 30},
        {0, 0, 20, 30, 20, 30, 20, 30},
    };
    for (const Case& c : cases) {
        for (bool palette : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.horizontal << "," << c.vertical << (palette ? " palette" : " panel"));
            // The main window installs its own active document at load: load it first.
            frmMain& m = Instance<frmMain>();
            Form3& w = OpenThree();
            MakeActive(w);
            Select(w, {1, 2, 3});
            if (palette) {
                Alinear& a = Instance<Alinear>();
                a.Option2[static_cast<size_t>(c.horizontal)]->click();
                a.Option1[static_cast<size_t>(c.vertical)]->click();
                a.ACEPTAR->click();
            } else {
                m.Option2[static_cast<size_t>(c.horizontal)]->click();
                m.Option1[static_cast<size_t>(c.vertical)]->click();
                m.Aceptar->click();
            }
            const double expected[][2] = {{c.x1, c.y1}, {c.x2, c.y2}, {c.x3, c.y3}};
            for (Integer i = 1; i <= 3; ++i) {
                EXPECT_NEAR(w.Campos.at(static_cast<size_t>(i)).x, expected[i - 1][0], 1e-4) << "field " << i;
                EXPECT_NEAR(w.Campos.at(static_cast<size_t>(i)).y, expected[i - 1][1], 1e-4) << "field " << i;
            }
            TearDown();
        }
    }
}

TEST_F(AlignPanelsTest, TheZoomPaletteRunsTheMainWindowsZoomCommands)
{
    frmMain& m = Instance<frmMain>();
    Form3& w = OpenThree();
    MakeActive(w);
    ASSERT_EQ(w.Zoom, 100);
    VentZoom& palette = Instance<VentZoom>();
    PasoZoom = 15;
    palette.Command3[1]->click(); // out by one step
    EXPECT_EQ(w.Zoom, 85);
    palette.Command3[0]->click(); // in by one step
    EXPECT_EQ(w.Zoom, 100);
    palette.Command3[1]->click();
    palette.Command3[4]->click(); // 1:1
    EXPECT_EQ(w.Zoom, 100);
    // The docked panel's buttons reach the same commands.
    m.Command3[1]->click();
    EXPECT_EQ(w.Zoom, 85);
}

TEST_F(AlignPanelsTest, ZoomToTheSelectionFramesTheSelectedField)
{
    frmMain& m = Instance<frmMain>();
    Form3& w = OpenThree();
    MakeActive(w);
    ASSERT_EQ(w.Zoom, 100);
    w.VISUAL(3, 0);
    ASSERT_TRUE(w.Picture7.at(3)->Visible);
    m.Command3_Click(2);
    EXPECT_GT(w.Zoom, 100) << "the selected field is much smaller than the view";
}

} // namespace
} // namespace canvastest
