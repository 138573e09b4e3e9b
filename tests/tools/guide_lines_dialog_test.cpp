/*
 * Tests the guide lines dialog guias, which lists the guides of PrefsActivo in a horizontal and a
 * vertical list, edits a row through the line editor TE1 laid over it, and writes the lists, the
 * colour and the visibility back to PrefsActivo. Each test sets the guides, opens a fresh form
 * with Open, acts through the buttons and click handlers, and checks the rows, the cok flag and
 * PrefsActivo. Colour, file and message dialogs are answered ahead of time through the scripted
 * services. Guide vectors hold a leading 0 before the positions, so three guides make a vector of
 * four.
 */
#include "tools/guide_lines_dialog.h"

#include "shell/state.h"
#include "support/document_fixtures.h"
#include "support/scripted_services.h"
#include "tool_fixtures.h"
#include "tools/guide_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using testsupport::Services;
using toolfixtures::Rows;

namespace {

// The question shown before removing every guide, compared in full.
const QString kRemoveAll =
    QStringLiteral("Se dispone a eliminar TODAS las guías de este documento. ¿Está seguro de que quiere continuar?");

// Sets the active preferences' guides, which the next Open lists.
void SetGuides(std::vector<double> h, std::vector<double> v)
{
    toolfixtures::SetGuides(PrefsActivo, std::move(h), std::move(v));
}

class GuideLinesDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from no form, a known colour and visible guides, so tests checking
        // colour or visibility know the values before opening.
        DropInstance<guias>();
        PrefsActivo.colorguias = 0x0000FF;
        PrefsActivo.verguias = true;
    }
    void TearDown() override { DropInstance<guias>(); }

    // Opens the dialog afresh on PrefsActivo, shown as the caller shows it.
    guias& Open()
    {
        // Dropping any form first makes the new one load from the current PrefsActivo.
        DropInstance<guias>();
        guias& g = Instance<guias>();
        g.show();
        return g;
    }

    // Clicks a row and lays the editor over it.
    static void ClickRow(guias& g, QListWidget* list, int row)
    {
        // The click handler is called right after the row is set, as a click would, and it lays
        // the editor over that row.
        list->setCurrentRow(row);
        list == g.horizontal ? g.horizontal_Click() : g.vertical_Click();
    }
};

TEST_F(GuideLinesDialog, ListsPositionsWithUpToThreeDecimalsAndAcceptKeepsTheRowsLeftAsShown)
{
    SetGuides({12, 12.5, 12.34567}, {0.1, 250});
    PrefsActivo.verguias = false;
    PrefsActivo.colorguias = 0x336699;
    guias& g = Open();
    // Positions show with one to three decimals: 12 as "12.0", and 12.34567 rounded to "12.346".
    EXPECT_EQ(Rows(g.horizontal), (QStringList{"12.0", "12.5", "12.346"}));
    EXPECT_EQ(Rows(g.vertical), (QStringList{"0.1", "250.0"}));
    // The box is checked when verguias is false, since it marks the guides as hidden.
    EXPECT_TRUE(g.ocultar->isChecked());
    EXPECT_EQ(g.SwatchColour(), 0x336699);
    // Eliminar guía waits for a row to be clicked, while removing all and saving need only some
    // guide.
    EXPECT_FALSE(g.Command2->isEnabled());
    EXPECT_TRUE(g.Command1[4]->isEnabled());
    EXPECT_TRUE(g.Command3[2]->isEnabled());
    EXPECT_FALSE(g.cok);
    EXPECT_EQ(g.Label1[2]->text(), QStringLiteral("HORIZONTAL"));
    // The buttons' texts as the string table gives them.
    const std::pair<QPushButton*, const char*> buttons[] = {
        {g.Command1[0], "&Aceptar"},          {g.Command1[1], "&Cancelar"},        {g.Command1[4], "Eliminar TODAS"},
        {g.Command2, "&Eliminar guía"},       {g.Command3[5], "Abrir PLANTILLA"}, {g.Command3[2], "Guardar PLANTILLA"},
    };
    for (const auto& [button, text] : buttons)
        EXPECT_EQ(button->text(), QString::fromUtf8(text));

    // A row left as shown keeps its guide's own position; a row edited takes its text.
    g.vertical->item(1)->setText(QStringLiteral("249.5"));
    g.Command1[0]->click();
    EXPECT_TRUE(g.cok);
    EXPECT_FALSE(g.isVisible());
    // The untouched row shown as "12.346" goes back as its full 12.34567, while the edited
    // vertical row takes 249.5 from its text.
    EXPECT_EQ(PrefsActivo.guiash, (std::vector<double>{0, 12, 12.5, 12.34567}));
    EXPECT_EQ(PrefsActivo.guiasv, (std::vector<double>{0, 0.1, 249.5}));
    EXPECT_FALSE(PrefsActivo.verguias);
    EXPECT_EQ(PrefsActivo.colorguias, 0x336699);
}

TEST_F(GuideLinesDialog, WithoutGuidesNothingCanBeRemovedOrExported)
{
    SetGuides({}, {});
    guias& g = Open();
    EXPECT_EQ(g.horizontal->count() + g.vertical->count(), 0);
    EXPECT_FALSE(g.Command1[4]->isEnabled());
    EXPECT_FALSE(g.Command3[2]->isEnabled());
    EXPECT_FALSE(g.Command2->isEnabled());
    // Aceptar with both lists empty writes counts of 0.
    g.Command1_Click(0);
    EXPECT_EQ(PrefsActivo.nguiash, 0);
    EXPECT_EQ(PrefsActivo.nguiasv, 0);
}

TEST_F(GuideLinesDialog, TheEditorCoversTheClickedRowAndItsTextFollowsIntoTheRow)
{
    SetGuides({1, 2, 3, 4, 5, 6, 7, 8, 9}, {40, 50});
    guias& g = Open();
    // Scrolled so that the second row is the first visible one.
    g.horizontal->verticalScrollBar()->setValue(1);
    // Row 3 is clicked while the list is scrolled by one row, so the editor must be placed by
    // where the row is drawn, not by its index.
    ClickRow(g, g.horizontal, 3);
    ASSERT_TRUE(g.TE1->isVisible());
    EXPECT_EQ(g.TE1->text(), QStringLiteral("4.0"));
    EXPECT_TRUE(g.Command2->isEnabled());
    // The editor's centre, mapped into the list's viewport, must fall on row 3.
    const QPoint centre = g.horizontal->viewport()->mapFrom(&g, g.TE1->geometry().center());
    EXPECT_EQ(g.horizontal->row(g.horizontal->itemAt(centre)), 3);
    EXPECT_LE(g.TE1->width(), g.horizontal->viewport()->width()) << "clear of the scroll bar";

    g.TE1->setText(QStringLiteral("4.25"));
    // The row follows the editor as its text changes, before any Aceptar.
    EXPECT_EQ(g.horizontal->item(3)->text(), QStringLiteral("4.25"));
    // A row whose text is no number, and one emptied, become guides at 0 mm.
    ClickRow(g, g.vertical, 0);
    g.TE1->setText(QStringLiteral("borde"));
    ClickRow(g, g.vertical, 1);
    g.TE1->setText(QString());
    EXPECT_EQ(Rows(g.vertical), (QStringList{"borde", ""}));
    EXPECT_EQ(g.horizontal->item(3)->text(), QStringLiteral("4.25")) << "the other list is left alone";

    // Scrolling a list puts the editor away without touching the rows.
    g.vertical->verticalScrollBar()->setValue(0);
    // Scrolling the horizontal list hides the editor, and text set in it afterwards reaches no
    // row.
    g.horizontal->verticalScrollBar()->setValue(2);
    EXPECT_FALSE(g.TE1->isVisible());
    g.TE1->setText(QStringLiteral("99"));
    EXPECT_EQ(Rows(g.vertical), (QStringList{"borde", ""}));

    g.Command1_Click(0);
    // On Aceptar the edited row gives 4.25, and the rows "borde" and "" both give 0.
    EXPECT_EQ(PrefsActivo.guiash, (std::vector<double>{0, 1, 2, 3, 4.25, 5, 6, 7, 8, 9}));
    EXPECT_EQ(PrefsActivo.guiasv, (std::vector<double>{0, 0, 0}));
}

TEST_F(GuideLinesDialog, LeavingTheEditorPutsItAwayAndEndsTheCopying)
{
    SetGuides({10, 20}, {30});
    guias& g = Open();
    // hasFocus reports only within the active window, so the form is made active before the focus
    // checks.
    QApplication::setActiveWindow(&g);
    ASSERT_TRUE(g.isActiveWindow());
    g.horizontal->setFocus();
    ClickRow(g, g.horizontal, 1);
    ASSERT_TRUE(g.TE1->hasFocus());
    EXPECT_FALSE(g.horizontal->selectionModel()->hasSelection()) << "the list lost the focus to the editor";
    EXPECT_TRUE(g.Command2->isEnabled());

    // Giving the focus to the other list puts the editor away and disables Eliminar guía; the row
    // keeps its text when the hidden editor is written afterwards.
    g.vertical->setFocus();
    EXPECT_FALSE(g.TE1->isVisible());
    EXPECT_FALSE(g.Command2->isEnabled()) << "a list taking the focus finds no editor";
    g.TE1->setText(QStringLiteral("55"));
    EXPECT_EQ(Rows(g.horizontal), (QStringList{"10.0", "20.0"}));
}

TEST_F(GuideLinesDialog, DeletedRowsLeaveOnlyThroughAccept)
{
    // The same deletions run once ending with Aceptar and once with Cancelar; only Aceptar writes
    // the shorter list.
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "Aceptar" : "Cancelar");
        SetGuides({10, 20, 30, 40, 50}, {5});
        guias& g = Open();
        ClickRow(g, g.horizontal, 1);
        // Deleting hides the editor and disables the button until another row is clicked.
        g.Command2->click();
        EXPECT_FALSE(g.TE1->isVisible());
        EXPECT_FALSE(g.Command2->isEnabled());
        ClickRow(g, g.horizontal, 2); // the fourth guide now
        g.Command2_Click();
        EXPECT_EQ(Rows(g.horizontal), (QStringList{"10.0", "30.0", "50.0"}));
        // cok is set as soon as a row is removed, before either button is pressed.
        EXPECT_TRUE(g.cok);
        // Hiding the guides is stored even by Cancelar, as the last check shows.
        g.ocultar->setChecked(true);
        g.Command1_Click(accept ? 0 : 1);
        EXPECT_TRUE(g.cok);
        if (accept) {
            EXPECT_EQ(PrefsActivo.nguiash, 3);
            EXPECT_EQ(PrefsActivo.guiash, (std::vector<double>{0, 10, 30, 50}));
        } else {
            EXPECT_EQ(PrefsActivo.nguiash, 5);
            EXPECT_EQ(PrefsActivo.guiash, (std::vector<double>{0, 10, 20, 30, 40, 50}));
        }
        EXPECT_EQ(PrefsActivo.guiasv, (std::vector<double>{0, 5}));
        EXPECT_FALSE(PrefsActivo.verguias) << "visibility is stored either way";
        // Restored by hand because SetUp does not run between the loop's passes.
        PrefsActivo.verguias = true;
    }
}

TEST_F(GuideLinesDialog, RemoveAllAsksFirst)
{
    SetGuides({10, 20}, {5});
    guias& g = Open();
    // The answer Cancel leaves the dialog open and every guide in place.
    Services().messages->expect(platform::vbCancel);
    g.Command1[4]->click();
    ASSERT_EQ(Services().messages->shown.size(), 1u);
    EXPECT_EQ(Services().messages->shown[0].text, kRemoveAll);
    EXPECT_EQ(Services().messages->shown[0].style, platform::vbOKCancel);
    EXPECT_EQ(Services().messages->shown[0].title, QStringLiteral("Velantrio"));
    EXPECT_FALSE(g.cok);
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(PrefsActivo.nguiash, 2);

    Services().messages->expect(platform::vbOK);
    // Answered OK, the dialog closes with cok set and both lists empty, each vector keeping only
    // its leading 0.
    g.Command1_Click(4);
    EXPECT_TRUE(g.cok);
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(PrefsActivo.nguiash, 0);
    EXPECT_EQ(PrefsActivo.nguiasv, 0);
    EXPECT_EQ(PrefsActivo.guiash, std::vector<double>{0});
    EXPECT_EQ(PrefsActivo.guiasv, std::vector<double>{0});
}

TEST_F(GuideLinesDialog, ColourAndVisibilityAreStoredOnCancelButNotByTheCloseBox)
{
    SetGuides({10}, {});
    guias& g = Open();
    Services().files->expectColour(std::nullopt);
    g.Picture1_Click();
    EXPECT_EQ(g.SwatchColour(), 0x0000FF) << "a cancelled colour dialog keeps the old colour";
    Services().files->expectColour(0x123456);
    g.Picture1_Click();
    EXPECT_EQ(g.SwatchColour(), 0x123456);
    g.ocultar->click();
    EXPECT_FALSE(g.Command2->isEnabled());
    // The close box discards the new colour and the hidden state: PrefsActivo keeps both, and cok
    // stays false.
    g.close();
    EXPECT_EQ(PrefsActivo.colorguias, 0x0000FF);
    EXPECT_TRUE(PrefsActivo.verguias);
    EXPECT_FALSE(g.cok);

    guias& again = Open();
    Services().files->expectColour(0x00FF00);
    again.Picture1_Click();
    again.ocultar->click();
    // Esc is Cancelar.
    static_cast<QDialog&>(again).reject();
    EXPECT_FALSE(again.isVisible());
    EXPECT_FALSE(again.cok) << "only the colour changed";
    // reject stores the colour and the visibility but leaves the guides as they were.
    EXPECT_EQ(PrefsActivo.colorguias, 0x00FF00);
    EXPECT_FALSE(PrefsActivo.verguias);
    EXPECT_EQ(PrefsActivo.guiash, (std::vector<double>{0, 10}));
}

TEST_F(GuideLinesDialog, ExportThenImportBringsBackTheSameGuides)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("marco.gv0"));
    SetGuides({10.5, 20, 33.125}, {15});
    const std::vector<double> h = PrefsActivo.guiash, v = PrefsActivo.guiasv;
    guias& g = Open();
    // Unaccepted edits are not part of the file.
    ClickRow(g, g.horizontal, 0);
    g.TE1->setText(QStringLiteral("77"));
    // The scripted save dialog returns path; saving keeps the dialog open and writes the guides of
    // PrefsActivo, not the edited row.
    Services().files->expectPath(path);
    g.Command3[2]->click();
    EXPECT_TRUE(g.isVisible());
    EXPECT_FALSE(g.cok);
    ASSERT_EQ(Services().files->requests.size(), 1u);
    EXPECT_EQ(Services().files->requests[0].title, QStringLiteral("Guardar configuración de líneas guía"));
    EXPECT_EQ(Services().files->requests[0].filter, QStringLiteral("Archivos de configuración |*.gv0"));
    // The save dialog proposes no file name.
    EXPECT_TRUE(Services().files->requests[0].fileName.isEmpty());

    // The second form lists other guides, so a successful import can be told apart from them.
    SetGuides({1}, {2, 3, 4});
    guias& other = Open();
    Services().files->expectPath(std::nullopt);
    other.Command3_Click(5);
    EXPECT_TRUE(other.isVisible()) << "a cancelled open dialog does nothing";
    EXPECT_EQ(PrefsActivo.nguiasv, 3);
    Services().files->expectPath(path);
    // Importing closes the dialog with cok set and puts the file's guides into PrefsActivo at
    // once.
    other.Command3[5]->click();
    EXPECT_EQ(Services().files->requests.back().title, QStringLiteral("Abrir configuración de líneas guía"));
    EXPECT_TRUE(other.cok);
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(PrefsActivo.nguiash, 3);
    EXPECT_EQ(PrefsActivo.guiash, h);
    EXPECT_EQ(PrefsActivo.nguiasv, 1);
    EXPECT_EQ(PrefsActivo.guiasv, v);
}

TEST_F(GuideLinesDialog, AMissingOrDamagedFileIsReportedAndChangesNothing)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("nada.gv0"));
    const QString shortFile = dir.filePath(QStringLiteral("corto.gv0"));
    const QString negative = dir.filePath(QStringLiteral("negativo.gv0"));
    const QString notANumber = dir.filePath(QStringLiteral("nan.gv0"));
    Preferencias p;
    p.nguiash = 2;
    p.guiash = {0, 1, 2};
    p.nguiasv = 0;
    p.guiasv = {0};
    const QByteArray good = EncodeGuideFile(p);
    // The short file stops four bytes into the second horizontal position.
    testsupport::WriteBytes(shortFile, good.left(2 * 128 + 4));
    QByteArray bytes = good;
    bytes[3 * 128 + 1] = '\x80'; // vertical count -32768
    testsupport::WriteBytes(negative, bytes);
    bytes = good;
    // The second horizontal position is overwritten with bytes that are no finite number.
    bytes.replace(2 * 128, 8, QByteArray::fromHex("000000000000F87F"));
    testsupport::WriteBytes(notANumber, bytes);

    const QString fifo = dir.filePath(QStringLiteral("tuberia.gv0"));
    // A pipe gives a path that exists but is no regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // Each report names the file.
    const struct {
        QString path;
        QString report;
    } cases[] = {{missing, " 53: No se ha encontrado el archivo"},
                 {shortFile, " 62: Se ha leído más allá del final del archivo"},
                 {negative, " 321: Formato de archivo no válido"},
                 {notANumber, " 321: Formato de archivo no válido"},
                 {fifo, " 75: Error de acceso a la ruta o al archivo"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        SetGuides({7, 8}, {9});
        guias& g = Open();
        Services().messages->shown.clear();
        Services().files->expectPath(c.path);
        Services().messages->expect(platform::vbOK);
        g.Command3_Click(5);
        ASSERT_EQ(Services().messages->shown.size(), 1u);
        // Each report is the error number and its text after a space, then the path in brackets.
        EXPECT_EQ(Services().messages->shown[0].text, c.report + " (" + c.path + ")");
        EXPECT_EQ(Services().messages->shown[0].style, platform::vbCritical);
        EXPECT_FALSE(g.cok);
        EXPECT_TRUE(g.isVisible());
        // A failed import leaves the guides set for the case.
        EXPECT_EQ(PrefsActivo.guiash, (std::vector<double>{0, 7, 8}));
        EXPECT_EQ(PrefsActivo.guiasv, (std::vector<double>{0, 9}));
    }
    EXPECT_FALSE(QFile::exists(missing)) << "an import never creates a file";
}

} // namespace
