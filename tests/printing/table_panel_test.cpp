/*
 * Tests the table panel's design figures, its box edits and the generation of rows into the shared
 * table. Each box edit recomputes series, fraction cost, shares per fraction and the total, or
 * shows a message through ExpectMessage and keeps the old figures. gen_Click reads the boxes
 * again, fills tbl row by row while the cprog progress window runs, and afterwards sets the
 * header, masks, redraw list and indicator. ProcesaEventos is called between rows, and tests hook
 * it to inspect progress or to cancel. ScriptedRandom feeds chosen values to key generation.
 */
#include "panel_fixture.h"

#include "document/table_file.h"

#include "platform/cursors.h"
#include "printing/table_grid_model.h"
#include "support/within_reach.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>

namespace {
// Reads the text shown in a grid cell; rows are zero-based, one below the table row they show.
QString Cell(const TablePanel& p, int row, int column)
{
    return p.Modelo().index(row, column).data().toString();
}
} // namespace

// Load's boxes hold a series cost of 20000, 10 fractions and a share cost of 500. That gives 20000
// / 10 = 2000 per fraction, 2000 / 500 = 4 shares a fraction, and 1 series × 10 × 4 = 40 shares.
TEST_F(PanelTest, LoadComputesTheDesignFigures)
{
    Load();
    EXPECT_EQ(panel->series, 1);
    EXPECT_EQ(panel->costefrac, 2000);
    EXPECT_EQ(panel->partfrac, 4);
    EXPECT_EQ(panel->PARTTOTAL, 40);
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(panel->repelab->text(), QStringLiteral("Ignorar duplicados"));
    EXPECT_EQ(panel->Modelo().rowCount(), 0);
    EXPECT_EQ(panel->Modelo().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Nº PART"));
    EXPECT_EQ(panel->Modelo().headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("FRACCION"));
    // The result labels keep what the window gave them until the first edit.
    EXPECT_TRUE(panel->TOTALPARTlab->text().isEmpty());
    // It starts folded with the red mark.
    EXPECT_TRUE(panel->Picture17->isHidden());
    EXPECT_TRUE(panel->Shape11[0].Visible);
    EXPECT_FALSE(panel->Shape11[1].Visible);
}

TEST_F(PanelTest, DuplicateControlShowsTheRepeatCount)
{
    // Load(true) turns on the duplicate control, so the label shows a repeat count instead of
    // "Ignorar duplicados".
    Load(true);
    EXPECT_EQ(panel->repelab->text(), QStringLiteral("0 repeticion/es con 0 part."));
}

TEST_F(PanelTest, RangeEditsNormaliseAndExchange)
{
    Load();
    struct Step {
        bool desde;
        const char* text;
        const char *wantDesde, *wantHasta;
        Long series;
    };
    // Each step edits one box of the range 1..1 in turn: 1..5 gives 5 series, 7 over 5 is
    // exchanged to 5..7 (3), 2abc gives 2..7 (6), abc gives 0 and is exchanged to 0..2 (3).
    const Step steps[] = {
        {false, "5", "1", "5", 5},
        {true, "7", "5", "7", 3},     // the first above the last: exchanged
        {true, "2abc", "2", "7", 6},  // the leading number stays
        {false, "abc", "0", "2", 3},  // no number is 0, then exchanged
        {true, "2.5", "2", "2.5", 2}, // exchanged again; 2.5 - 2 + 1 rounded to even
    };
    for (const Step& s : steps) {
        (s.desde ? panel->DESDE : panel->HASTA)->setText(QString::fromLatin1(s.text));
        SCOPED_TRACE(s.text);
        EXPECT_EQ(panel->DESDE->text(), QString::fromLatin1(s.wantDesde));
        EXPECT_EQ(panel->HASTA->text(), QString::fromLatin1(s.wantHasta));
        EXPECT_EQ(panel->series, s.series);
        EXPECT_EQ(panel->NUMSERIESlab->text(), QString::number(s.series) + QStringLiteral(" serie/s"));
    }
    // The final range 2..2.5 counts as 2 series of 40 shares.
    EXPECT_EQ(panel->PARTTOTAL, 2 * 40);
    EXPECT_EQ(panel->TOTALPARTlab->text(), QStringLiteral("Un total de 80 participaciones a generar"));
}

TEST_F(PanelTest, ShareCostRecomputesTheLabels)
{
    Load();
    // 2000 per fraction / 600 = 3.33, kept as 3 shares a fraction, so 30 per series and 30 in all
    // for one series.
    panel->COSTEPART->setText(QStringLiteral("600"));
    EXPECT_EQ(panel->COSTEFRAClab->text(), QStringLiteral("2000 a la fracción"));
    EXPECT_EQ(panel->PARTFRAClab->text(), QStringLiteral("3 participaciones a la fracción"));
    EXPECT_EQ(panel->PARTSERIElab->text(), QStringLiteral("30 participaciones a la serie"));
    EXPECT_EQ(panel->TOTALPARTlab->text(), QStringLiteral("Un total de 30 participaciones a generar"));
    // 2000 / 3000 = 0.67 gives 0 shares a fraction: the part is dropped, not rounded.
    panel->COSTEPART->setText(QStringLiteral("3000"));
    EXPECT_EQ(panel->PARTTOTAL, 0);
}

TEST_F(PanelTest, ZeroCostWarnsAndKeepsTheFigures)
{
    Load();
    panel->COSTEPART->setText(QStringLiteral("600"));
    struct Case {
        bool serie;
        const char* text;
        const char* message;
    };
    // Empty, zero and negative share costs give the same warning; the series cost has its own.
    const Case cases[] = {
        {false, "", "El coste de las participaciones no puede ser cero."},
        {false, "0", "El coste de las participaciones no puede ser cero."},
        {false, "-5", "El coste de las participaciones no puede ser cero."},
        {true, "0", "El coste de la serie no puede ser cero."},
    };
    for (const Case& c : cases) {
        const auto shown = ExpectMessage([&] { (c.serie ? panel->COSTESERIE : panel->COSTEPART)->setText(QString::fromLatin1(c.text)); });
        EXPECT_EQ(shown.text, QString::fromUtf8(c.message));
        EXPECT_EQ(shown.title, QStringLiteral("Agente de errores"));
        EXPECT_EQ(shown.style, platform::vbExclamation);
        // The figures stay at what the 600 cost gave, 3 shares a fraction and 30 in all.
        EXPECT_EQ(panel->partfrac, 3);
        EXPECT_EQ(panel->PARTTOTAL, 30);
    }
    // A cost that starts with a number but is not one is an error report.
    const auto shown = ExpectMessage([&] { panel->COSTEPART->setText(QStringLiteral("12abc")); });
    // A number followed by letters is not refused as zero but gives a critical report whose text
    // begins with a code.
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral(" 13: "))) << shown.text.toStdString();
    EXPECT_EQ(shown.style, platform::vbCritical);
    EXPECT_EQ(panel->PARTTOTAL, 30);
}

TEST_F(PanelTest, FractionsAreRoundedToEven)
{
    Load();
    // 2.5 rounds to 2, so each fraction costs 20000 / 2 = 10000, or 20 shares of 500, and the
    // total stays 1 × 2 × 20 = 40.
    panel->FRACSERIE->setText(QStringLiteral("2.5"));
    EXPECT_EQ(panel->FRACSERIE->text(), QStringLiteral("2"));
    EXPECT_EQ(panel->costefrac, 10000);
    EXPECT_EQ(panel->PARTTOTAL, 40);
    // 3.5 rounds up to 4: 5000 a fraction, 10 shares each, still 40 in all.
    panel->FRACSERIE->setText(QStringLiteral("3.5"));
    EXPECT_EQ(panel->FRACSERIE->text(), QStringLiteral("4"));
    EXPECT_EQ(panel->costefrac, 5000);
    EXPECT_EQ(panel->PARTTOTAL, 40);
    // A zero fraction count keeps the figures of the last good value.
    panel->FRACSERIE->setText(QStringLiteral("0"));
    EXPECT_EQ(panel->costefrac, 5000);
    EXPECT_EQ(panel->PARTTOTAL, 40);
    const auto shown = ExpectMessage([&] { panel->FRACSERIE->setText(QStringLiteral("x")); });
    EXPECT_EQ(shown.style, platform::vbCritical);
}

TEST_F(PanelTest, NumberingBaseGoesToPreferencesAndTable)
{
    Load();
    panel->Text4->setText(QStringLiteral("7"));
    EXPECT_EQ(pref.base, 7);
    EXPECT_EQ(tbl.base, 7);
    // The base is also rounded to a whole number before it is stored in both places.
    panel->Text4->setText(QStringLiteral("2.5"));
    EXPECT_EQ(panel->Text4->text(), QStringLiteral("2"));
    EXPECT_EQ(tbl.base, 2);
    // An empty base is refused with a message, and both copies keep the previous value.
    ExpectMessage([&] { panel->Text4->setText(QString()); });
    EXPECT_EQ(pref.base, 2);
    EXPECT_EQ(tbl.base, 2);
}

TEST_F(PanelTest, FoldAndUnfold)
{
    Load();
    const int folded = panel->width();
    EXPECT_EQ(folded, 26); // 6.79 mm at 96 dpi
    // Pressing draws the handle sunken by swapping the two lines' colours; releasing restores them
    // and unfolds.
    panel->Picture9_MouseDown(1, 1, 0, 0, 0);
    EXPECT_EQ(panel->Line11[0].BorderColor, QPalette().color(QPalette::Shadow));
    EXPECT_EQ(panel->Line11[1].BorderColor, QPalette().color(QPalette::Light));
    panel->Picture9_MouseUp(1, 1, 0, 0, 0);
    EXPECT_EQ(panel->Line11[0].BorderColor, QPalette().color(QPalette::Light));
    EXPECT_FALSE(panel->Picture17->isHidden());
    EXPECT_TRUE(panel->Picture9[1]->isHidden());
    EXPECT_EQ(panel->width(), 327); // 86.519 mm
    // resizes counts the layouts the panel asks of its window; unfolding asks for one.
    EXPECT_EQ(resizes, 1);
    EXPECT_FALSE(platform::PointerOverridden());

    // Folded by the window's own layout: no second layout.
    folding = true;
    panel->Picture9_MouseUp(0, 1, 0, 1, 1);
    EXPECT_TRUE(panel->Picture17->isHidden());
    EXPECT_EQ(panel->width(), folded);
    EXPECT_EQ(resizes, 1);

    // Too narrow a window: the message, and the panel stays folded.
    folding = false;
    innerWidthMm = 106.5;
    const auto shown = ExpectMessage([&] { panel->Picture9_MouseUp(1, 1, 0, 0, 0); });
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("No dispone de espacio")));
    EXPECT_TRUE(shown.title.isEmpty());
    EXPECT_TRUE(panel->Picture17->isHidden());
    EXPECT_EQ(resizes, 1);
    EXPECT_FALSE(platform::PointerOverridden());
}

// In a window too low for the panel's boxes (a small screen at a large scale) the
// body scrolls: every box, result and button is within reach, shown whole, as it is
// where there is room.
TEST_F(PanelTest, EveryBoxIsWithinReachInAWindowTooLowForIt)
{
    Load();
    panel->recalcula_participaciones(); // the results get their texts
    panel->Picture9_MouseUp(1, 1, 0, 0, 0);
    // Placed by its window as the document window places it: at the window's height.
    QWidget window;
    panel->setParent(&window);
    window.show();
    const std::vector<QWidget*> reached{panel->DESDE,        panel->HASTA,        panel->NUMSERIESlab, panel->COSTESERIE,
                                        panel->FRACSERIE,    panel->COSTEFRAClab, panel->COSTEPART,    panel->PARTFRAClab,
                                        panel->PARTSERIElab, panel->TOTALPARTlab, panel->BASEAL,       panel->repelab,
                                        panel->Text4,        panel->Command2[0],  panel->Command2[1],  panel->gen};
    // 800 leaves room for all boxes, while 150 forces the body to scroll; in both, OutOfReach must
    // return an empty string for each widget.
    for (const int height : {800, 150}) {
        SCOPED_TRACE(height);
        window.resize(panel->width(), height);
        panel->setGeometry(0, 0, panel->width(), height);
        QApplication::processEvents();
        for (QWidget* w : reached)
            EXPECT_EQ(testsupport::OutOfReach(w), "") << w->objectName().toStdString();
    }
    panel->setParent(nullptr);
}

TEST_F(PanelTest, TableMenuOffersTheOtherState)
{
    Load();
    // With the grid shown, only the hide entry should stay enabled; the expectations below check
    // the reverse.
    panel->MenuTabla();
    EXPECT_TRUE(panel->mnuarchivo_ver->isEnabled());
    EXPECT_FALSE(panel->mnuarchivo_hide->isEnabled());
    // The menu is closed before each action is triggered, as a click on it would close it.
    panel->mnuarchivo->hide();
    panel->mnuarchivo_ver->trigger();
    panel->MenuTabla();
    EXPECT_FALSE(panel->mnuarchivo_ver->isEnabled());
    EXPECT_TRUE(panel->mnuarchivo_hide->isEnabled());
    panel->mnuarchivo->hide();
    // The edit entry runs the wizard, counted by the fixture's wizardRuns.
    panel->mnuarchivo_edit->trigger();
    EXPECT_EQ(wizardRuns, 1);
}

TEST_F(PanelTest, GenerationOfFortyRows)
{
    // The range 7..7 is one series, so the default design makes 40 rows.
    Load();
    panel->HASTA->setText(QStringLiteral("7"));
    panel->DESDE->setText(QStringLiteral("7"));
    panel->Text4->setText(QStringLiteral("101"));
    panel->mnuarchivo_generate->trigger();
    ASSERT_EQ(tbl.filas, 40);
    EXPECT_EQ(panel->Modelo().rowCount(), 40);
    // Table row 5 sits in grid row 4; at 4 shares a fraction, rows 5 to 8 are fraction 2, and row
    // 40 is fraction 10.
    EXPECT_EQ(Cell(*panel, 4, 0), QStringLiteral("5"));
    EXPECT_EQ(Cell(*panel, 4, 1), tbl.fila[5].clave);
    EXPECT_EQ(Cell(*panel, 4, 2), QStringLiteral("7"));
    EXPECT_EQ(Cell(*panel, 4, 3), QStringLiteral("2"));
    EXPECT_EQ(Cell(*panel, 39, 3), QStringLiteral("10"));
    // Masks: 40 rows, 1 series (the digits of 2), 10 fractions (the digits of 11).
    EXPECT_EQ(pref.aliasnumero, QStringLiteral("00"));
    EXPECT_EQ(pref.aliasserifrac, QStringLiteral("0"));
    EXPECT_EQ(pref.aliasfrac, QStringLiteral("00"));
    // Generation redraws 1, 2 and 3 through the fixture's hook.
    EXPECT_EQ(redrawn, (std::vector<Integer>{1, 2, 3}));
    // The header holds the boxes' values.
    EXPECT_EQ(tbl.desde, 7);
    EXPECT_EQ(tbl.hasta, 7);
    EXPECT_EQ(tbl.costeserie, 20000);
    EXPECT_EQ(tbl.fracserie, 10);
    EXPECT_EQ(tbl.costepart, 500);
    EXPECT_EQ(tbl.base, 101);
    EXPECT_EQ(panel->seri, 7);
    EXPECT_EQ(panel->serf, 7);
    EXPECT_TRUE(panel->Shape11[1].Visible);
    EXPECT_FALSE(panel->Shape11[0].Visible);
    EXPECT_FALSE(panel->MSFlexGrid1->isHidden());
    // The progress window is closed again once generation ends.
    EXPECT_FALSE(PeekInstance<cprog>()->IsLoaded());
    EXPECT_FALSE(platform::PointerOverridden());
}

TEST_F(PanelTest, GenerationUsesTheBoxesNotStaleFigures)
{
    Load();
    // A zero cost is refused by its box and the old figures stay...
    ExpectMessage([&] { panel->COSTEPART->setText(QStringLiteral("0")); });
    EXPECT_EQ(panel->PARTTOTAL, 40);
    // ...but generation reads the boxes: it refuses too, and touches nothing.
    const auto shown = ExpectMessage([&] { panel->gen_Click(); });
    EXPECT_EQ(shown.text, QStringLiteral("El coste de las participaciones no puede ser cero."));
    EXPECT_EQ(tbl.filas, 0);
    // The refusal comes before the progress window is ever created.
    EXPECT_EQ(PeekInstance<cprog>(), nullptr);

    // 2000 per fraction / 1000 = 2 shares, × 10 fractions = 20 rows.
    panel->COSTEPART->setText(QStringLiteral("1000"));
    panel->gen_Click();
    EXPECT_EQ(tbl.filas, 20);
    EXPECT_EQ(tbl.costepart, 1000);
}

TEST_F(PanelTest, BadBoxLeavesThePreviousTable)
{
    Load();
    panel->gen_Click();
    ASSERT_EQ(tbl.filas, 40);
    const Tabla before = tbl;
    const Preferencias prefBefore = pref;
    struct Case {
        QPointer<QLineEdit> TablePanel::*box;
        const char* text;
        int error;
    };
    // Each bad BASEAL text makes generation report an error that starts with its own code.
    const Case cases[] = {
        {&TablePanel::BASEAL, "abc", 13},
        {&TablePanel::BASEAL, "2e9", 6},
    };
    for (const Case& c : cases) {
        (panel.get()->*c.box)->setText(QString::fromLatin1(c.text));
        const auto shown = ExpectMessage([&] { panel->gen_Click(); });
        EXPECT_TRUE(shown.text.startsWith(QStringLiteral(" %1: ").arg(c.error))) << shown.text.toStdString();
        // A refused generation must leave the table, preferences, grid and indicator as the
        // previous run left them.
        EXPECT_EQ(tbl, before);
        EXPECT_EQ(pref, prefBefore);
        EXPECT_EQ(panel->Modelo().rowCount(), 40);
        EXPECT_TRUE(panel->Shape11[1].Visible);
    }
    panel->BASEAL->setText(QStringLiteral("123"));
    // A base refused by its own box also makes generation refuse, since it reads the box text
    // again.
    ExpectMessage([&] { panel->Text4->setText(QStringLiteral("x")); });
    ExpectMessage([&] { panel->gen_Click(); });
    EXPECT_EQ(tbl, before);
}

// A table the table file could not hold again is never made: it would save but not open.
TEST_F(PanelTest, ATableBeyondWhatItsFileHoldsIsRefusedBeforeGenerating)
{
    Load();
    panel->gen_Click();
    ASSERT_EQ(tbl.filas, 40);
    const Tabla before = tbl;
    // 300000 series × 40 shares gives 12 million rows, above kMaxTableRows.
    panel->HASTA->setText(QStringLiteral("300000")); // series of 40 shares each
    ASSERT_GT(panel->PARTTOTAL, kMaxTableRows);
    // Reading the boxes refuses first, so a broken check fails here at once instead of
    // generating millions of rows below.
    LecturaCajasTabla lectura;
    bool leido = true;
    ExpectMessage([&] {
        leido = LeeCajasTabla(panel->DESDE->text(), panel->HASTA->text(), panel->COSTESERIE->text(),
                              panel->FRACSERIE->text(), panel->COSTEPART->text(), panel->BASEAL->text(),
                              panel->Text4->text(), lectura);
    });
    ASSERT_FALSE(leido);
    const auto shown = ExpectMessage([&] { panel->gen_Click(); });
    // The message names the total it refused.
    EXPECT_TRUE(shown.text.contains(QString::number(panel->PARTTOTAL))) << shown.text.toStdString();
    EXPECT_EQ(tbl, before);
    EXPECT_EQ(panel->Modelo().rowCount(), 40);
}

TEST_F(PanelTest, NoSharesEmptiesTheTable)
{
    Load();
    panel->gen_Click();
    ASSERT_EQ(tbl.filas, 40);
    // At 3000 a share there are 0 shares a fraction, so generating leaves an empty table whose
    // header still records the new cost.
    panel->COSTEPART->setText(QStringLiteral("3000"));
    panel->gen_Click();
    EXPECT_EQ(tbl.filas, 0);
    EXPECT_EQ(tbl.fila.size(), 1u);
    EXPECT_EQ(panel->Modelo().rowCount(), 0);
    EXPECT_EQ(tbl.costepart, 3000);
    EXPECT_TRUE(panel->Shape11[1].Visible);
}

TEST_F(PanelTest, RepeatedKeysAreCountedInTheLabel)
{
    Load(true);
    // Series cost 2000 over 1 fraction at 1000 a share gives 2 shares in all.
    panel->COSTEPART->setText(QStringLiteral("1000")); // 2 shares a fraction
    panel->FRACSERIE->setText(QStringLiteral("1"));
    panel->COSTESERIE->setText(QStringLiteral("2000"));
    ASSERT_EQ(panel->PARTTOTAL, 2);
    // Each group of five values makes one key; the second group repeats the first key and is
    // counted, so a third group is needed to fill row 2.
    auto rnd = std::make_unique<ScriptedRandom>();
    rnd->add({0.5f, 0.25f, 0.75f, 0.125f, 0.625f}); // GAY00002
    rnd->add({0.5f, 0.25f, 0.75f, 0.125f, 0.625f}); // again
    rnd->add({0.0f, 0.5f, 0.5f, 0.5f, 0.5f});       // AAA00000
    panel->Aleatorio = std::move(rnd);
    panel->gen_Click();
    ASSERT_EQ(tbl.filas, 2);
    EXPECT_EQ(tbl.fila[1].clave, QStringLiteral("GAY00002"));
    EXPECT_EQ(tbl.fila[2].clave, QStringLiteral("AAA00000"));
    EXPECT_EQ(panel->repelab->text(), QStringLiteral("1 repeticion/es con 2 part."));
}

TEST_F(PanelTest, CancelAfterTwelveRows)
{
    Load();
    frmMain& main = Instance<frmMain>();
    main.Timer1.setEnabled(true);
    bool sawDisabled = false;
    // Runs between rows: during generation the main window and its timer must be off with the
    // pointer overridden; at 12 rows the progress window's Command1 cancels.
    panel->ProcesaEventos = [&] {
        sawDisabled = sawDisabled || (!main.isEnabled() && !main.Timer1.Enabled() && platform::PointerOverridden());
        if (tbl.filas == 12)
            Instance<cprog>().Command1->click();
    };
    panel->gen_Click();
    EXPECT_TRUE(sawDisabled);
    // Cancelling keeps the 12 rows already made, but the header, masks, redraws and indicator are
    // never set.
    EXPECT_EQ(tbl.filas, 12);
    EXPECT_EQ(panel->Modelo().rowCount(), 12);
    EXPECT_FALSE(panel->MSFlexGrid1->isHidden());
    // Header, masks and indicator as they were.
    EXPECT_EQ(tbl.costeserie, 0);
    EXPECT_TRUE(pref.aliasnumero.isEmpty());
    EXPECT_TRUE(redrawn.empty());
    EXPECT_TRUE(panel->Shape11[0].Visible);
    EXPECT_FALSE(platform::PointerOverridden());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(main.Timer1.Enabled());
    EXPECT_FALSE(Instance<cprog>().isVisible());
    // Drops both windows so no later test reuses their state.
    DropInstance<cprog>();
    DropInstance<frmMain>();
}

TEST_F(PanelTest, ProgressWindowFollowsTheRows)
{
    Load();
    QString shownKey, shownPercent;
    // At row 20 of 40 the window shows 20 done, fraction 5 (rows 17 to 20 at 4 shares each), that
    // row's key, the bar at 20 of 40 and 50 %.
    panel->ProcesaEventos = [&] {
        cprog& w = Instance<cprog>();
        if (tbl.filas == 20) {
            shownKey = w.Label6[3]->text();
            shownPercent = w.pp->text();
            EXPECT_EQ(w.Label6[0]->text(), QStringLiteral("20"));
            EXPECT_EQ(w.Label6[2]->text(), QStringLiteral("5"));
            EXPECT_EQ(w.ProgressBar1->value(), 20);
            EXPECT_EQ(w.ProgressBar1->maximum(), 40);
        }
    };
    panel->gen_Click();
    EXPECT_EQ(shownKey, tbl.fila[20].clave);
    EXPECT_EQ(shownPercent, QStringLiteral("50 %"));
}
