// The numbering-table panel inside the document window: generation through the
// command entry, the table saved with the document and shown again on reopening,
// erasing, the panel's fold wired to the window's layout, and the panel of the
// active document.

#include "document_window_fixture.h"

#include "document/table_file.h"
#include "prefs/document_link.h"
#include "printing/generation_progress_window.h"
#include "printing/table_grid_model.h"
#include "printing/table_panel.h"
#include "tools/picture_list_dialog.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <functional>

using namespace doctest;
using platform::vbOK;

namespace {

QString Cell(const TablePanel& p, int row, int column)
{
    const TableGridModel& m = p.Modelo();
    return m.data(m.index(row, column), Qt::DisplayRole).toString();
}

struct PanelBoxes {
    QString desde, hasta, costeserie, fracserie, costepart, text4;
};

PanelBoxes BoxesOf(const TablePanel& p)
{
    return {p.DESDE->text(), p.HASTA->text(), p.COSTESERIE->text(), p.FRACSERIE->text(), p.COSTEPART->text(),
            p.Text4->text()};
}

bool operator==(const PanelBoxes& a, const PanelBoxes& b)
{
    return a.desde == b.desde && a.hasta == b.hasta && a.costeserie == b.costeserie && a.fracserie == b.fracserie
           && a.costepart == b.costepart && a.text4 == b.text4;
}

void PrintTo(const PanelBoxes& b, std::ostream* os)
{
    const QStringList texts{b.desde, b.hasta, b.costeserie, b.fracserie, b.costepart, b.text4};
    *os << texts.join(u' ').toStdString();
}

Form3* g_active = nullptr;
Form3* ActiveForTest()
{
    return g_active;
}

class DocumentTablePanelTest : public DocumentWindowTest {
protected:
    void TearDown() override
    {
        SetActiveDocumentProvider(nullptr);
        DropInstance<cprog>();
        DocumentWindowTest::TearDown();
    }

    // A document with number field 7 ("Nº " before it), opened in a new window.
    Form3& OpenDocument()
    {
        const std::vector<StoredField> fields = {StoredField{}, Stored(NumberField(7, 20, 30))};
        const QString path = WriteDocument(QStringLiteral("doc.dv0"), RoundPreferences(), fields);
        Form3& w = NewWindow();
        w.AbreDocumento(path);
        return w;
    }
};

} // namespace

TEST_F(DocumentTablePanelTest, GeneratedTableIsSavedAndShownAgainOnReopening)
{
    Form3& w = OpenDocument();
    TablePanel* panel = w.PanelTabla();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(w.Picture8.data(), panel);
    // One set of share figures: the window's are the panel's.
    EXPECT_EQ(&panel->PARTTOTAL, &w.PARTTOTAL);
    EXPECT_EQ(&panel->series, &w.series);

    // Series 3 to 4, 2 fractions of 1000 each cut into 4 shares of 250: 16 rows.
    panel->FijaRango(QStringLiteral("3"), QStringLiteral("4"), true);
    panel->COSTESERIE->setText(QStringLiteral("2000"));
    panel->FRACSERIE->setText(QStringLiteral("2"));
    panel->COSTEPART->setText(QStringLiteral("250"));
    panel->Text4->setText(QStringLiteral("101"));
    EXPECT_EQ(w.PARTTOTAL, 16);
    w.Deflector(50);
    ASSERT_EQ(w.Tbl.filas, 16);
    EXPECT_EQ(w.Tbl.desde, 3);
    EXPECT_EQ(w.Tbl.hasta, 4);
    EXPECT_EQ(w.Tbl.base, 101);
    EXPECT_EQ(w.seri, 3);
    EXPECT_EQ(w.Tbl.fila[16].serie, 4);
    EXPECT_EQ(w.Tbl.fila[16].fraccion, 2);
    EXPECT_EQ(panel->Modelo().rowCount(), 16);
    EXPECT_TRUE(panel->Shape11[1].Visible);
    // The number mask follows the 16 rows and the number box shows it.
    EXPECT_EQ(w.Pref.aliasnumero, QStringLiteral("00"));
    EXPECT_EQ((*w.PICTEXT)[1].Tag, QStringLiteral("Nº 07"));

    const QString copy = Path(QStringLiteral("generada.dv0"));
    w.GuardaDocumento(copy);
    EXPECT_TRUE(services().messages->shown.empty());
    EXPECT_FALSE(w.Modificado);

    // Reopened where the boxes show a range wholly above the file's: the file's
    // range is kept as it is, never exchanged.
    Form3& again = NewWindow();
    TablePanel* other = again.PanelTabla();
    other->FijaRango(QStringLiteral("50"), QStringLiteral("60"), true);
    again.AbreDocumento(copy);
    EXPECT_EQ(again.Tbl, w.Tbl);
    EXPECT_EQ(BoxesOf(*other), BoxesOf(*panel));
    EXPECT_EQ(other->DESDE->text(), QStringLiteral("3"));
    EXPECT_EQ(other->HASTA->text(), QStringLiteral("4"));
    EXPECT_EQ(again.series, 2);
    EXPECT_EQ(again.PARTTOTAL, 16);
    ASSERT_EQ(other->Modelo().rowCount(), 16);
    for (int r : {0, 7, 15})
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Cell(*other, r, c), Cell(*panel, r, c)) << r << ", " << c;
    EXPECT_TRUE(other->Shape11[1].Visible);
    EXPECT_FALSE(other->Shape11[0].Visible);
    EXPECT_EQ((*again.PICTEXT)[1].Tag, QStringLiteral("Nº 07"));

    // Command 42 empties the grid only.
    again.Deflector(42);
    EXPECT_EQ(other->Modelo().rowCount(), 0);
    EXPECT_EQ(again.Tbl.filas, 16);
}

TEST_F(DocumentTablePanelTest, ErasingMarksTheDocumentAndTheNextSaveWritesNoRows)
{
    Form3& w = OpenDocument();
    TablePanel* panel = w.PanelTabla();
    w.Deflector(50); // the design boxes: 40 rows
    ASSERT_EQ(w.Tbl.filas, 40);
    const QString path = Path(QStringLiteral("borrada.dv0"));
    w.GuardaDocumento(path);
    ASSERT_FALSE(w.Modificado);

    panel->e220->trigger();
    EXPECT_TRUE(w.Modificado);
    EXPECT_EQ(w.Tbl.filas, 0);
    EXPECT_EQ(panel->Modelo().rowCount(), 0);
    // Nothing on disk changes until the document is saved.
    Tabla onDisk;
    ReadTableFile(Path(QStringLiteral("borrada.tv0")), onDisk);
    EXPECT_EQ(onDisk.filas, 40);

    services().messages->expect(vbOK); // no table generated
    w.GuardaDocumento(path);
    ReadTableFile(Path(QStringLiteral("borrada.tv0")), onDisk);
    EXPECT_EQ(onDisk.filas, 0);
    EXPECT_EQ(onDisk.fracserie, 10);
}

// The table and the pictures are saved with the document: every change of them by
// the user leaves it to be saved.
TEST_F(DocumentTablePanelTest, ChangesOfTheTableAndPicturesMarkTheDocument)
{
    const QString tablePath = Path(QStringLiteral("otra.tv0"));
    Tabla other = DesignTable();
    WriteTableFile(tablePath, other);
    const QString picture = Path(QStringLiteral("logo.png"));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    Form3& w = OpenDocument();
    TablePanel* panel = w.PanelTabla();
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a table generated", [&] { w.Deflector(50); }},
        {"a table file loaded", [&] {
             services().files->expectPath(tablePath);
             panel->Command2_Click(1);
         }},
        {"a figure typed", [&] {
             panel->COSTEPART->setText(QStringLiteral("300"));
             emit panel->COSTEPART->textEdited(panel->COSTEPART->text());
         }},
        {"a picture added in the picture list", [&] {
             services().files->expectPath(picture);
             services().dialogs->expect([](QWidget* d) {
                 static_cast<Form7*>(d)->Command1_Click(1);
                 static_cast<Form7*>(d)->Command1_Click(2);
             });
             w.IG_Click();
             EXPECT_EQ(w.IMGS, 1);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        w.Modificado = false;
        c.change();
        EXPECT_TRUE(w.Modificado);
    }
    // The texts the panel shows by itself change nothing, nor does the picture list
    // accepted as it opened.
    w.Modificado = false;
    panel->FijaRango(QStringLiteral("5"), QStringLiteral("9"), true);
    services().dialogs->expect([](QWidget* d) { static_cast<Form7*>(d)->Command1_Click(2); });
    w.IG_Click();
    EXPECT_EQ(w.IMGS, 1);
    EXPECT_FALSE(w.Modificado);
}

TEST_F(DocumentTablePanelTest, AFigureTheTableLacksIsSavedFromItsBox)
{
    Form3& w = NewWindow();
    TablePanel* panel = w.PanelTabla();
    w.Tbl = Tabla{};
    panel->COSTEPART->setText(QStringLiteral("250"));
    panel->FijaRango(QStringLiteral("5"), QStringLiteral("9"), true);
    const Tabla saved = w.TableToSave();
    EXPECT_EQ(saved.costepart, 250);
    EXPECT_EQ(saved.costeserie, 20000);
    EXPECT_EQ(saved.fracserie, 10);
    EXPECT_EQ(saved.desde, 5);
    EXPECT_EQ(saved.hasta, 9);
    EXPECT_EQ(saved.base, 0); // the base is the table's own
    w.Tbl.hasta = 30;
    EXPECT_EQ(w.TableToSave().hasta, 30);
}

TEST_F(DocumentTablePanelTest, TheTableMenuFoldsThePanelAndTheViewTakesTheWidth)
{
    Form3& w = NewWindow(1400, 900);
    TablePanel* panel = w.PanelTabla();
    EXPECT_EQ(w.Picture9[1].data(), panel->Picture9[1].data());
    EXPECT_EQ(w.Picture17.data(), panel->Picture17.data());
    const Single folded = w.Picture1Width;
    panel->mnuarchivo_ver->trigger();
    EXPECT_TRUE(w.Picture17->isVisible());
    EXPECT_NEAR(w.Picture1Width, folded - (TablePanel::kAnchoDesplegado - TablePanel::kAnchoPlegado), 0.5);
    panel->mnuarchivo_hide->trigger();
    EXPECT_FALSE(w.Picture17->isVisible());
    EXPECT_NEAR(w.Picture1Width, folded, 0.5);
}

TEST_F(DocumentTablePanelTest, ThePanelOfTheActiveDocumentAnswers)
{
    Form3& a = NewWindow();
    Form3& b = NewWindow();
    SetActiveDocumentProvider(&ActiveForTest);
    g_active = nullptr;
    EXPECT_EQ(ActiveTablePanel(), nullptr);
    g_active = &a;
    EXPECT_EQ(ActiveTablePanel(), a.PanelTabla());
    g_active = &b;
    EXPECT_EQ(ActiveTablePanel(), b.PanelTabla());
    EXPECT_NE(a.PanelTabla(), b.PanelTabla());
    // The preferences dialog writes the duplicates label of the active document.
    DocumentoActivo().SetRepelab(QStringLiteral("7 repeticion/es con 0 part."));
    EXPECT_EQ(b.PanelTabla()->repelab->text(), QStringLiteral("7 repeticion/es con 0 part."));
    EXPECT_NE(a.PanelTabla()->repelab->text(), QStringLiteral("7 repeticion/es con 0 part."));
}
