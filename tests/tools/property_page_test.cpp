/*
 * Tests the property sheet Props, which builds one row per entry of the shared Propiedades table
 * from NumPropiedades, FilaPropSel and TituloPropiedades. Row makes a table entry, and Fill stores
 * a list of them with a selected row in those globals before Instance or Open builds the sheet.
 * The tests check how values are shown and written back on each way out, how choice rows open a
 * list over their box, how the tool in Herramienta is set aside and restored, how the size follows
 * the row count, and the index error given for rows that do not fit the count.
 */
#include "platform/services.h"
#include "platform/units.h"
#include "shell/state.h"
#include "support/error_of.h"
#include "support/scripted_services.h"
#include "tool_dialog_support.h"
#include "tools/property_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <string_view>

using testsupport::Services;
using tooltest::Key;

namespace {

// The description is the name with " Sobre " in front. Choices are stored from index 1 with an
// empty string at 0, and numopciones counts only the real ones: {"10","25","40"} gives opciones of
// size 4 and numopciones 3.
FilaPropiedad Row(const char* nombre, const char* valor, Integer tipo, std::vector<QString> choices = {})
{
    FilaPropiedad r;
    r.nombre = QString::fromUtf8(nombre);
    r.descripcion = QStringLiteral(" Sobre ") + r.nombre;
    r.valor = QString::fromUtf8(valor);
    r.tipo = tipo;
    if (!choices.empty()) {
        r.lista = 1;
        r.numopciones = static_cast<Integer>(choices.size());
        choices.insert(choices.begin(), QString());
        r.opciones = choices;
    }
    return r;
}

// Sets every global the sheet reads, with the row count taken from the list, so Instance<Props>
// afterwards sees a consistent table.
void Fill(std::vector<FilaPropiedad> rows, Integer selected = 0)
{
    TituloPropiedades = QStringLiteral("Propiedades generales");
    NumPropiedades = static_cast<Integer>(rows.size());
    Propiedades = std::move(rows);
    FilaPropSel = selected;
}

// The zoom sheet's two rows and a few more of each kind.
void FillMixed()
{
    Fill({Row("Escalado de ZOOM", "15", 1), Row("ZOOM actual", " 25", 1, {"10", "25", "40"}),
          Row("Compensado", "Activado", 0, {"Activado", "Desactivado"}), Row("Fuente", "Arial", 0),
          Row("Medio", "12.50", 1), Row("Nada", "abc", 1), Row("Otro", "guardado", 7)},
         2);
}

// A row counts as selected only when its name label has both the highlight text colour and the
// highlight background.
bool Highlighted(Props& p, int row)
{
    const QPalette pal = p.Label1[size_t(row)]->palette();
    return pal.color(QPalette::WindowText) == Props::kNombreResaltado && pal.color(QPalette::Window) == Props::kFondoResaltado;
}

class PropertyPageTest : public ::testing::Test {
protected:
    void TearDown() override { DropInstance<Props>(); }

    // Shows the sheet modally and lets play act as the user while it is open.
    void Open(const std::function<void(Props&)>& play) { tooltest::RunModal(play); }
    std::vector<QString> Values()
    {
        std::vector<QString> v;
        for (const auto& r : Propiedades)
            v.push_back(r.valor);
        return v;
    }
};

// Number rows (tipo 1) are shown in their shortest form: " 25" as 25, "12.50" as 12.5 and "abc" as
// 0. The tipo 7 row shows blank. Boxes stand 22 pixels apart, and row 2, given as selected, is
// highlighted and named in the frame.
TEST_F(PropertyPageTest, OpensWithOneRowPerPropertyAndNumbersInTheirShortestForm)
{
    FillMixed();
    Props& p = Instance<Props>();
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Propiedades generales"));
    ASSERT_EQ(p.text1.size(), 7u);
    const char* shown[] = {"15", "25", "Activado", "Arial", "12.5", "0", ""};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(p.Label1[i]->text(), Propiedades[i].nombre);
        EXPECT_EQ(p.text1[i]->text(), QString::fromLatin1(shown[i])) << i;
        EXPECT_EQ(p.text1[i]->y(), int(i) * 22) << "rows lie one pixel apart";
    }
    EXPECT_EQ(p.FilaActual, 2);
    EXPECT_EQ(p.Frame1->title(), QStringLiteral("Compensado"));
    EXPECT_EQ(p.Label2->text(), QStringLiteral(" Sobre Compensado"));
    EXPECT_TRUE(Highlighted(p, 2));
    EXPECT_FALSE(Highlighted(p, 0));
    EXPECT_EQ(p.aceptar->text(), QStringLiteral("&Aceptar"));
    EXPECT_EQ(p.cancelar->text(), QStringLiteral("&Cancelar"));
    EXPECT_TRUE(p.aceptar->isDefault());
    EXPECT_FALSE(p.cancelar->isDefault());
}

// Text rows are kept exactly as typed, spaces included. Number rows keep only their leading number
// in shortest form: "10,5" gives 10 and "-.25e1x" gives -2.5. The tipo 7 row keeps its stored
// value whatever is typed.
TEST_F(PropertyPageTest, AceptarWritesTextsAsTypedAndNumbersByTheirLeadingValue)
{
    FillMixed();
    const struct {
        int row;
        const char* typed;
        const char* stored;
    } cases[] = {{0, "10.5", "10.5"}, {3, " Courier ", " Courier "}, {4, "10,5", "10"}, {5, "-.25e1x", "-2.5"},
                 {6, "ignored", "guardado"}, {1, " 0.5", "0.5"}};
    Open([&](Props& p) {
        for (const auto& c : cases)
            p.text1[size_t(c.row)]->setText(QString::fromUtf8(c.typed));
        p.aceptar->click();
    });
    EXPECT_TRUE(Instance<Props>().ok);
    for (const auto& c : cases)
        EXPECT_EQ(Propiedades[size_t(c.row)].valor, QString::fromUtf8(c.stored)) << c.typed;
    EXPECT_EQ(Propiedades[2].valor, QStringLiteral("Activado"));
}

// Return and Enter take what was typed, as Aceptar does; Cancelar and Esc leave
// every value as the caller gave it.
TEST_F(PropertyPageTest, ReturnAcceptsWhatWasTypedAndCancelarAndEscLeaveEveryValueAsGiven)
{
    const struct {
        const char* name;
        std::function<void(Props&)> way;
        bool accepts;
    } ways[] = {{"Cancelar", [](Props& p) { p.cancelar->click(); }, false},
                {"Esc", [](Props& p) { Key(p.text1[0], Qt::Key_Escape); }, false},
                {"Return", [](Props& p) { Key(p.text1[0], Qt::Key_Return); }, true},
                {"Enter", [](Props& p) { Key(p.text1[3], Qt::Key_Enter); }, true},
                {"Return in a choice box",
                 [](Props& p) {
                     p.text1_Click(1);
                     p.Combo1->setEditText(QStringLiteral("40"));
                     Key(p.Combo1->lineEdit(), Qt::Key_Return);
                 },
                 true}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        FillMixed();
        // The expected table starts as the given one. Accepting also rewrites the number rows
        // nobody typed in into their shown form: " 25" becomes 25, "12.50" becomes 12.5 and "abc"
        // becomes 0.
        auto after = Propiedades;
        if (w.accepts) {
            after[0].valor = QStringLiteral("99");
            after[3].valor = QStringLiteral("Times");
            if (std::string_view(w.name) == "Return in a choice box")
                after[1].valor = QStringLiteral("40");
            else
                after[1].valor = QStringLiteral("25");
            after[4].valor = QStringLiteral("12.5");
            after[5].valor = QStringLiteral("0");
        }
        Open([&](Props& p) {
            p.text1[0]->setText(QStringLiteral("99"));
            p.text1[3]->setText(QStringLiteral("Times"));
            w.way(p);
            // Every way out hides the sheet, accepting or not.
            EXPECT_TRUE(p.isHidden());
        });
        EXPECT_EQ(Instance<Props>().ok, w.accepts);
        EXPECT_EQ(Propiedades, after);
        DropInstance<Props>();
    }
}

// Opening a choice row hides its box under the list, at the same position, with the choices from
// index 1. Leaving the row writes the list's text back into the box.
TEST_F(PropertyPageTest, AChoiceRowIsEditedInAListOverItsBoxAndKeepsWhatWasTyped)
{
    FillMixed();
    Open([&](Props& p) {
        EXPECT_FALSE(p.Combo1->isVisible());
        p.text1_Click(1);
        EXPECT_EQ(p.FilaActual, 1);
        EXPECT_TRUE(Highlighted(p, 1));
        EXPECT_FALSE(Highlighted(p, 2));
        EXPECT_EQ(p.Label1[2]->palette().color(QPalette::Window), Props::kFondoNormal);
        EXPECT_EQ(p.Frame1->title(), QStringLiteral("ZOOM actual"));
        ASSERT_TRUE(p.Combo1->isVisible());
        EXPECT_FALSE(p.text1[1]->isVisible());
        EXPECT_EQ(p.Combo1->pos(), p.text1[1]->pos());
        EXPECT_EQ(p.Combo1->currentText(), QStringLiteral("25"));
        QStringList items;
        for (int i = 0; i < p.Combo1->count(); ++i)
            items << p.Combo1->itemText(i);
        EXPECT_EQ(items, (QStringList{"10", "25", "40"}));

        // Another row takes the choice into the first row's box.
        p.Combo1->setCurrentIndex(2);
        // Moving to row 3 closes the list and writes choice 2, "40", into row 1's box.
        p.text1_Click(3);
        EXPECT_FALSE(p.Combo1->isVisible());
        EXPECT_TRUE(p.text1[1]->isVisible());
        EXPECT_EQ(p.text1[1]->text(), QStringLiteral("40"));

        // A typed text that is no choice, with the list still open at Aceptar.
        p.text1_Click(2);
        p.Combo1->setEditText(QStringLiteral("Quizá"));
        p.text1_Click(1);
        p.Combo1->setEditText(QStringLiteral("200 %"));
        p.aceptar->click();
    });
    // Row 1 is a number row, so "200 %" keeps its leading 200. Row 2 is text, so a value that is
    // none of its choices is still stored.
    EXPECT_EQ(Propiedades[1].valor, QStringLiteral("200"));
    EXPECT_EQ(Propiedades[2].valor, QStringLiteral("Quizá"));
}

TEST_F(PropertyPageTest, AClickInAValueBoxSelectsItsRow)
{
    FillMixed();
    Props& p = Instance<Props>();
    p.show();
    QLineEdit* box = p.text1[3];
    // A real mouse press on the box, not a call to text1_Click, is what moves the selection to row
    // 3.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), box->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    EXPECT_EQ(p.FilaActual, 3);
    EXPECT_EQ(p.Label2->text(), QStringLiteral(" Sobre Fuente"));
    p.hide();
}

// While the sheet is open the tool is 0. Aceptar, Cancelar and the close box each put back the
// tool that was in use when it opened.
TEST_F(PropertyPageTest, TheToolInUseIsNoneWhileOpenAndComesBackWhenItCloses)
{
    const std::function<void(Props&)> ways[] = {[](Props& p) { p.aceptar->click(); },
                                                [](Props& p) { p.cancelar->click(); },
                                                [](Props& p) { p.close(); }};
    for (const auto& way : ways) {
        FillMixed();
        Herramienta = 4;
        Open([&](Props& p) {
            EXPECT_EQ(Herramienta, 0);
            way(p);
        });
        EXPECT_EQ(Herramienta, 4);
        // The caller's unload afterwards does not bring back anything older.
        Herramienta = 1;
        // The earlier close already restored the tool, so this unload leaves the value set after
        // it alone.
        Instance<Props>().Unload();
        EXPECT_EQ(Herramienta, 1);
        DropInstance<Props>();
    }
}

TEST_F(PropertyPageTest, TheHeightFollowsTheRowCountAndTheSizeHasAFloor)
{
    // At 96 dpi: rows 21, button 26 and frame 38 pixels; 15 twips a pixel.
    ASSERT_EQ(qRound(platform::LogicalDpi().y), 96);
    const struct {
        int rows;
        int height;
    } cases[] = {{2, 2655 / 15}, {10, 5175 / 15}};
    for (const auto& c : cases) {
        std::vector<FilaPropiedad> rows(size_t(c.rows), Row("x", "1", 1));
        Fill(rows);
        Props& p = Instance<Props>();
        EXPECT_EQ(p.height(), c.height) << c.rows;
        DropInstance<Props>();
    }
    Fill({Row("x", "1", 1)});
    Props& p = Instance<Props>();
    p.resize(10, 10);
    // A resize below the floor stops at 4740 by 1500 twips, 316 by 100 pixels.
    EXPECT_EQ(p.width(), 4740 / 15);
    EXPECT_EQ(p.height(), 1500 / 15);
}

TEST_F(PropertyPageTest, RowsThatDoNotFitScrollByArrowStepsUntilTheWindowIsTallEnough)
{
    std::vector<FilaPropiedad> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back(Row("fila", "1", 1));
    Fill(rows);
    Props& p = Instance<Props>();
    p.show();
    // 345 pixels high: the rows (221) exceed 345 x 1.5 / 3.2 = 162.
    ASSERT_TRUE(p.VS->isVisible());
    // The row area is 162 pixels high, and the scroll bar takes its width from the area's side.
    EXPECT_EQ(p.Picture2->height(), 162);
    EXPECT_EQ(p.Picture2->width() + p.VS->width(), p.width());
    p.VS->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One arrow step scrolls by one row height, 21 pixels.
    EXPECT_EQ(p.Picture1->y(), -21);
    p.VS->triggerAction(QAbstractSlider::SliderToMaximum);
    // At the end the rows' bottom meets the area's bottom: 162 - 221 = -59.
    EXPECT_EQ(p.Picture1->y(), 162 - 221);

    p.resize(p.width(), 480);
    EXPECT_FALSE(p.VS->isVisible());
    // Once every row fits, the scroll bar goes and the rows return to the top. The frame sits 10
    // pixels below the 221-pixel row area, and the buttons keep 10 pixels from the bottom and 20
    // from the sides.
    EXPECT_EQ(p.Picture1->y(), 0);
    EXPECT_EQ(p.Picture2->height(), 221);
    EXPECT_EQ(p.Picture2->width(), p.width());
    EXPECT_EQ(p.Frame1->y(), 231);
    EXPECT_EQ(p.aceptar->geometry().bottom() + 1, 480 - 10);
    EXPECT_EQ(p.cancelar->x(), 20);
    EXPECT_EQ(p.aceptar->geometry().right() + 1, p.width() - 20);
    p.hide();
}

TEST_F(PropertyPageTest, ACallerThatGivesNoRowsOrABadRowGetsAnIndexError)
{
    const struct {
        Integer n;
        Integer sel;
    } cases[] = {{0, 0}, {3, 0}, {1, 1}, {1, -1}};
    for (const auto& c : cases) {
        Propiedades.assign(1, Row("x", "1", 1));
        NumPropiedades = c.n;
        FilaPropSel = c.sel;
        Herramienta = 3;
        // Building the sheet raises error 9, leaves it unloaded, and does not touch the tool in
        // use.
        EXPECT_EQ(testsupport::ErrorOf([] { Instance<Props>(); }), 9) << c.n << " " << c.sel;
        EXPECT_FALSE(PeekInstance<Props>()->IsLoaded());
        EXPECT_EQ(Herramienta, 3);
    }
    // A choice row with fewer choices than it counts is reported, not read past.
    Fill({Row("a", "1", 1), Row("b", "1", 1, {"1"})});
    Propiedades[1].numopciones = 5;
    Props& p = Instance<Props>();
    Services().messages->expect(platform::vbOK);
    p.text1_Click(1);
    // The message starts with the error number 9, and the choice list stays closed.
    EXPECT_EQ(Services().messages->shown.at(0).text.left(2), QStringLiteral(" 9"));
    EXPECT_FALSE(p.Combo1->isVisibleTo(&p));
}

} // namespace
