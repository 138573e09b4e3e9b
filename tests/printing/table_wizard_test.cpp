/*
 * Tests the asistlot2 wizard, which writes the panel's boxes from one of two modes. COPISTEROS is
 * a plain run of numbers shown in Frame4, and LOTEROS a share division shown in Frame3.
 * Command1_Click(0) accepts, and on success the wizard sets the main window's OkG flag and hides
 * itself. A refused value keeps the wizard open with the panel's boxes untouched, and
 * Command1_Click(1) cancels and unloads it. The fixture loads the panel before each test and drops
 * the main window after it.
 */
#include "panel_fixture.h"

#include <QLineEdit>
#include <QRadioButton>

class WizardTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        Load();
        main = &Instance<frmMain>();
    }
    void TearDown() override
    {
        PanelTest::TearDown();
        DropInstance<frmMain>();
    }
    asistlot2& Wizard() { return Instance<asistlot2>(); }
    // Accepts a plain run from first to last in COPISTEROS mode.
    void PlainRange(const char* first, const char* last)
    {
        asistlot2& w = Wizard();
        w.COPISTEROS->click();
        w.Text1->setText(QString::fromLatin1(first));
        w.TEXT2->setText(QString::fromLatin1(last));
        w.Command1_Click(0);
    }
    frmMain* main = nullptr;
};

TEST_F(WizardTest, PlainRangeMakesOneSharePerNumber)
{
    struct Case {
        const char *first, *last;
        const char* base;
        const char* hasta;
        Long rows;
    };
    // A plain run sets the range to 1..count with every cost 1, so each number is one series of
    // one share. 5..14 gives 10, 7.9..9 takes 7 and gives 3, and the reversed 14..5 matches 5..14.
    const Case cases[] = {
        {"5", "14", "5", "10", 10},
        {"7.9", "9", "7", "3", 3},
        {"14", "5", "5", "10", 10}, // typed from the last number to the first
        {" 12abc", "13", "12", "2", 2}, // a leading number is taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // Cleared before each case so a true value proves this case was accepted.
        main->OkG = false;
        PlainRange(c.first, c.last);
        EXPECT_TRUE(main->OkG);
        EXPECT_FALSE(Wizard().isVisible());
        EXPECT_EQ(panel->DESDE->text(), QStringLiteral("1"));
        EXPECT_EQ(panel->HASTA->text(), QString::fromLatin1(c.hasta));
        EXPECT_EQ(panel->COSTESERIE->text(), QStringLiteral("1"));
        EXPECT_EQ(panel->FRACSERIE->text(), QStringLiteral("1"));
        EXPECT_EQ(panel->COSTEPART->text(), QStringLiteral("1"));
        EXPECT_EQ(panel->Text4->text(), QString::fromLatin1(c.base));
        EXPECT_EQ(panel->PARTTOTAL, c.rows);
        panel->gen_Click();
        ASSERT_EQ(tbl.filas, c.rows);
        // With one share a series, the last row's series equals the row count and its fraction is
        // 1.
        EXPECT_EQ(tbl.fila[static_cast<size_t>(c.rows)].serie, c.rows);
        EXPECT_EQ(tbl.fila[static_cast<size_t>(c.rows)].fraccion, 1);
        EXPECT_EQ(tbl.base, QString::fromLatin1(c.base).toInt());
    }
}

// A first or last number that is no number would print a run from 0: the wizard
// says so, keeps itself open with the box to mend, and the document's boxes stay.
TEST_F(WizardTest, APlainRangeBoxWithoutANumberKeepsTheWizardOpen)
{
    // Either box without a number, blank included, must be refused.
    const std::pair<const char*, const char*> cases[] = {{"abc", "20"}, {"1", "abc"}, {"", "20"}, {"5", " "}};
    for (const auto& [first, last] : cases) {
        SCOPED_TRACE(std::string(first) + " .. " + last);
        asistlot2& w = Wizard();
        w.show();
        w.COPISTEROS->click();
        main->OkG = false;
        w.Text1->setText(QString::fromLatin1(first));
        w.TEXT2->setText(QString::fromLatin1(last));
        const auto shown = ExpectMessage([&] { w.Command1_Click(0); });
        EXPECT_TRUE(shown.text.contains(QStringLiteral("«Número inicial»")));
        EXPECT_FALSE(main->OkG);
        EXPECT_TRUE(w.IsLoaded());
        EXPECT_TRUE(w.isVisible());
        // The panel keeps Load's values: range end 1, series cost 20000, base 1.
        EXPECT_EQ(panel->HASTA->text(), QStringLiteral("1"));
        EXPECT_EQ(panel->COSTESERIE->text(), QStringLiteral("20000"));
        EXPECT_EQ(panel->Text4->text(), QStringLiteral("1"));
        // Cancel unloads the wizard so the next case opens a fresh one.
        w.Command1_Click(1);
    }
}

// The wizard opens in the mode whose Aceptar gives the panel's table back: a plain
// run for figures a plain run writes, the share division for any others; with no
// table yet, on a plain run.
TEST_F(WizardTest, OpensInTheModeThatGivesTheDocumentsTableBack)
{
    const struct {
        const char* what;
        const char *desde, *hasta, *costeserie, *fracserie, *costepart, *base;
        Long rows; // of the table the document holds
        bool shares;
        const char *first, *last;
    } cases[] = {
        {"a plain run", "1", "40", "1", "1", "1", "101", 40, false, "101", "140"},
        {"the design figures, no table yet", "1", "1", "20000", "10", "500", "1", 0, false, "1", "1"},
        {"the design figures", "1", "1", "20000", "10", "500", "1", 40, true, "1", "1"},
        {"one share per series from series 2", "2", "40", "1", "1", "1", "101", 39, true, "101", "140"},
        {"two fractions a series", "1", "40", "1", "2", "1", "101", 80, true, "101", "140"},
        {"a series costing 2", "1", "40", "2", "1", "1", "101", 40, true, "101", "140"},
        {"a share costing 0.5", "1", "40", "1", "1", "0.5", "101", 80, true, "101", "140"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets up the panel's boxes and the table's size, then opens a fresh wizard to
        // see which mode it picks.
        panel->FijaRango(QString::fromLatin1(c.desde), QString::fromLatin1(c.hasta), false);
        panel->COSTESERIE->setText(QString::fromLatin1(c.costeserie));
        panel->FRACSERIE->setText(QString::fromLatin1(c.fracserie));
        panel->COSTEPART->setText(QString::fromLatin1(c.costepart));
        panel->Text4->setText(QString::fromLatin1(c.base));
        panel->BASEAL->setText(QStringLiteral("777"));
        // Only the row count matters to the wizard here, so the table is sized without real rows.
        tbl.filas = c.rows;
        tbl.fila.assign(static_cast<size_t>(c.rows) + 1, FilaTabla{});
        asistlot2& w = Wizard();
        EXPECT_EQ(w.LOTEROS->isChecked(), c.shares);
        EXPECT_EQ(w.COPISTEROS->isChecked(), !c.shares);
        EXPECT_EQ(w.Frame3->isHidden(), !c.shares);
        EXPECT_EQ(w.Frame4->isHidden(), c.shares);
        // For a plain run the wizard shows the base and base + count - 1, as in 101 and 140 for 40
        // rows.
        EXPECT_EQ(w.Text1->text(), QString::fromLatin1(c.first));
        EXPECT_EQ(w.TEXT2->text(), QString::fromLatin1(c.last));
        EXPECT_EQ(w.COSTESERIE->text(), QString::fromLatin1(c.costeserie));
        // The base box is carried into the wizard unchanged.
        EXPECT_EQ(w.BASEAL->text(), QStringLiteral("777"));
        // Either mode's layout on a click.
        w.LOTEROS->click();
        EXPECT_FALSE(w.Frame3->isHidden());
        EXPECT_TRUE(w.Frame4->isHidden());
        w.COPISTEROS->click();
        EXPECT_TRUE(w.Frame3->isHidden());
        EXPECT_FALSE(w.Frame4->isHidden());
        w.Command1_Click(1);
    }
}

TEST_F(WizardTest, SharesModeWritesTheSevenBoxes)
{
    asistlot2& w = Wizard();
    w.LOTEROS->click();
    // The new range lies wholly above the one the panel shows (1 to 1).
    w.DESDE->setText(QStringLiteral("5"));
    w.HASTA->setText(QStringLiteral("10"));
    w.COSTESERIE->setText(QStringLiteral("30000"));
    w.FRACSERIE->setText(QStringLiteral("6"));
    w.COSTEPART->setText(QStringLiteral("1000"));
    w.BASEAL->setText(QStringLiteral("4321"));
    w.Text4->setText(QStringLiteral("11"));
    w.Command1_Click(0);
    EXPECT_TRUE(main->OkG);
    EXPECT_EQ(panel->DESDE->text(), QStringLiteral("5"));
    EXPECT_EQ(panel->HASTA->text(), QStringLiteral("10"));
    EXPECT_EQ(panel->BASEAL->text(), QStringLiteral("4321"));
    // Text4 in the wizard goes to the numbering base in the preferences.
    EXPECT_EQ(pref.base, 11);
    EXPECT_EQ(panel->series, 6);
    EXPECT_EQ(panel->PARTTOTAL, 6 * 6 * 5);
}

TEST_F(WizardTest, InvalidShareValueKeepsTheWizardOpen)
{
    asistlot2& w = Wizard();
    w.LOTEROS->click();
    w.show();
    w.DESDE->setText(QStringLiteral("5"));
    w.COSTEPART->setText(QStringLiteral("0"));
    // A zero share cost is refused with the panel's own message, before any box of the panel is
    // written.
    const auto shown = ExpectMessage([&] { w.Command1_Click(0); });
    EXPECT_EQ(shown.text, QStringLiteral("El coste de las participaciones no puede ser cero."));
    EXPECT_FALSE(main->OkG);
    EXPECT_TRUE(w.IsLoaded());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(panel->DESDE->text(), QStringLiteral("1"));
    EXPECT_EQ(panel->COSTEPART->text(), QStringLiteral("500"));

    w.COSTEPART->setText(QStringLiteral("500"));
    // A bad BASEAL is refused too, after the cost is mended.
    w.BASEAL->setText(QStringLiteral("x"));
    ExpectMessage([&] { w.Command1_Click(0); });
    EXPECT_TRUE(w.IsLoaded());
    EXPECT_FALSE(main->OkG);
}

TEST_F(WizardTest, CancelLeavesTheDocument)
{
    asistlot2& w = Wizard();
    w.Text1->setText(QStringLiteral("5"));
    w.TEXT2->setText(QStringLiteral("14"));
    // Cancelling discards what was typed and unloads the wizard.
    w.Command1_Click(1);
    EXPECT_FALSE(main->OkG);
    EXPECT_EQ(panel->HASTA->text(), QStringLiteral("1"));
    EXPECT_EQ(panel->COSTESERIE->text(), QStringLiteral("20000"));
    EXPECT_FALSE(w.IsLoaded());
}
