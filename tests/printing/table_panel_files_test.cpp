/*
 * Tests that the table panel writes and reads table files and erases its table. Each test loads
 * the panel through the fixture's Load, then queues a path on the scripted file service with
 * expectPath before pressing Command2_Click. Index 0 saves and index 1 opens, and a queued nullopt
 * plays a cancelled dialog. The checks then compare the shared tbl and pref, the grid model, the
 * boxes and the two Shape11 indicator marks against what the file holds or held before. Files go
 * in a temporary directory owned by the fixture.
 */
#include "panel_fixture.h"

#include "support/document_fixtures.h"

#include "document/table_file.h"
#include "platform/cursors.h"
#include "printing/table_grid_model.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Builds a table with a fixed header and filas rows; row r is made from r, a key of "KEY" plus r
// zero-padded to five digits (r = 3 gives KEY00003), desde and r again.
Tabla FileTable(Long desde, Long hasta, Long filas)
{
    Tabla t;
    t.base = 500;
    t.costepart = 250;
    t.costeserie = 12000.5;
    t.fracserie = 12;
    t.desde = desde;
    t.hasta = hasta;
    t.filas = filas;
    // Entry 0 stays default so rows are addressed 1..filas, as the panel's table is; with filas 0
    // the vector still holds that one entry.
    t.fila.assign(static_cast<size_t>(filas) + 1, FilaTabla{});
    for (Long r = 1; r <= filas; ++r)
        t.fila[static_cast<size_t>(r)] = FilaTabla{r, QStringLiteral("KEY%1").arg(r, 5, 10, QLatin1Char('0')), desde, r};
    return t;
}

} // namespace

class PanelFileTest : public PanelTest {
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Queues the path first so the open dialog, raised by button 1, returns it without user input.
    void Open(const QString& path)
    {
        testsupport::Services().files->expectPath(path);
        panel->Command2_Click(1);
    }
    // One directory per test, removed with the fixture by QTemporaryDir, so tests never see each
    // other's files.
    QTemporaryDir dir;
};

TEST_F(PanelFileTest, SaveThenOpenGivesTheSameTable)
{
    Load();
    panel->gen_Click();
    const Tabla generated = tbl;
    // Button 0 saves; the queued path answers its dialog, and the request it records is checked
    // below.
    testsupport::Services().files->expectPath(Path("t.tv0"));
    panel->Command2_Click(0);
    const auto& request = testsupport::Services().files->requests.back();
    EXPECT_EQ(request.title, QStringLiteral("Guardar tabla de datos"));
    EXPECT_EQ(request.flags, 2);
    Tabla written;
    ReadTableFile(Path("t.tv0"), written);
    EXPECT_EQ(written, generated);
    EXPECT_EQ(modified, 2); // loading and generating; saving the table alone does not mark the document

    // Erasing the table and changing BASEAL first means every value checked after opening must
    // come from the file, not from what was left in memory.
    panel->e220_Click();
    panel->BASEAL->setText(QStringLiteral("9"));
    Open(Path("t.tv0"));
    EXPECT_EQ(testsupport::Services().files->requests.back().title, QStringLiteral("Abrir tabla de datos"));
    EXPECT_EQ(tbl, generated);
    // Load's design is 1 series of 10 fractions at 4 shares each, so the saved table has 40 rows.
    EXPECT_EQ(panel->Modelo().rowCount(), 40);
    // Grid rows are zero-based while table rows start at 1, so grid row 39 shows table row 40.
    EXPECT_EQ(panel->Modelo().index(39, 1).data().toString(), generated.fila[40].clave);
    EXPECT_FALSE(panel->MSFlexGrid1->isHidden());
    EXPECT_FALSE(platform::PointerOverridden());
}

TEST_F(PanelFileTest, OpeningFillsBoxesMasksAndIndicator)
{
    Load();
    // The panel shows 50 to 60; the file holds 10 to 20, wholly below.
    panel->HASTA->setText(QStringLiteral("60"));
    panel->DESDE->setText(QStringLiteral("50"));
    WriteTableFile(Path("low.tv0"), FileTable(10, 20, 3));
    Open(Path("low.tv0"));
    EXPECT_EQ(panel->DESDE->text(), QStringLiteral("10"));
    EXPECT_EQ(panel->HASTA->text(), QStringLiteral("20"));
    // Opening takes the range from the file: 20 - 10 + 1 = 11 series.
    EXPECT_EQ(panel->series, 11);
    EXPECT_EQ(panel->NUMSERIESlab->text(), QStringLiteral("11 serie/s"));
    EXPECT_EQ(panel->Text4->text(), QStringLiteral("500"));
    EXPECT_EQ(panel->COSTESERIE->text(), QStringLiteral("12000.5"));
    EXPECT_EQ(panel->FRACSERIE->text(), QStringLiteral("12"));
    EXPECT_EQ(panel->COSTEPART->text(), QStringLiteral("250"));
    EXPECT_EQ(pref.base, 500);
    // Masks: 3 rows, last series 20, 12 fractions.
    EXPECT_EQ(pref.aliasnumero, QStringLiteral("0"));
    EXPECT_EQ(pref.aliasserifrac, QStringLiteral("00"));
    EXPECT_EQ(pref.aliasfrac, QStringLiteral("00"));
    // A loaded table switches the indicator from the red mark (Shape11[0]) to Shape11[1].
    EXPECT_TRUE(panel->Shape11[1].Visible);
    EXPECT_FALSE(panel->Shape11[0].Visible);
    EXPECT_EQ(panel->Modelo().rowCount(), 3);

    // An empty table file: 7 lines, an empty grid, green.
    WriteTableFile(Path("empty.tv0"), FileTable(1, 5, 0));
    // A table with no rows is only its header, seven CRLF lines.
    EXPECT_EQ(testsupport::CrLfLines(testsupport::ReadBytes(Path("empty.tv0"))).size(), 7);
    Open(Path("empty.tv0"));
    EXPECT_EQ(tbl.filas, 0);
    EXPECT_EQ(panel->Modelo().rowCount(), 0);
    EXPECT_EQ(pref.aliasnumero, QStringLiteral("0"));
    // With 0 rows and a last series of 5, both the number mask and the series mask shrink to one
    // digit.
    EXPECT_EQ(pref.aliasserifrac, QStringLiteral("0"));
}

TEST_F(PanelFileTest, DocumentTableFileOpensWithoutItsPictures)
{
    Load();
    // The picture list has 3 entries with index 0 left unused, and 2 of them are written after the
    // table.
    const Tabla t = FileTable(3, 4, 2);
    std::vector<Imagen> pictures(3);
    pictures[1] = Imagen{QStringLiteral("a.bmp"), 1.5, 2};
    pictures[2] = Imagen{QStringLiteral("b.bmp"), 3, 4.25};
    WriteTableFile(Path("doc.tv0"), t, pictures, 2);
    Open(Path("doc.tv0"));
    EXPECT_EQ(tbl, t);
    EXPECT_EQ(panel->Modelo().rowCount(), 2);
}

TEST_F(PanelFileTest, DamagedFileKeepsThePreviousTable)
{
    Load();
    panel->gen_Click();
    const Tabla before = tbl;
    const QString boxes = panel->DESDE->text() + panel->HASTA->text() + panel->Text4->text() + panel->COSTEPART->text();
    WriteTableFile(Path("full.tv0"), FileTable(10, 20, 30));
    const QByteArray bytes = testsupport::ReadBytes(Path("full.tv0"));
    // Cutting the file to two thirds leaves a row count larger than the rows that follow.
    QByteArray truncated = bytes.left(bytes.size() * 2 / 3);
    // A row count above what the file holds (line 7).
    QByteArray tooMany = bytes;
    tooMany.replace("\r\n10\r\n30\r\n", "\r\n10\r\n31\r\n");
    ASSERT_NE(tooMany, bytes);
    for (const QByteArray& damaged : {truncated, tooMany}) {
        testsupport::WriteBytes(Path("bad.tv0"), damaged);
        // Each damaged file must raise a critical message and leave the table, the four boxes, the
        // 40-row grid and a hidden progress bar exactly as they were.
        const auto shown = ExpectMessage([&] { Open(Path("bad.tv0")); });
        EXPECT_EQ(shown.style, platform::vbCritical);
        EXPECT_EQ(tbl, before);
        EXPECT_EQ(panel->DESDE->text() + panel->HASTA->text() + panel->Text4->text() + panel->COSTEPART->text(), boxes);
        EXPECT_EQ(panel->Modelo().rowCount(), 40);
        EXPECT_FALSE(panel->MSFlexGrid1->isHidden());
        EXPECT_TRUE(panel->ProgressBar1->isHidden());
    }
    // A missing file is reported the same way.
    ExpectMessage([&] { Open(Path("none.tv0")); });
    EXPECT_EQ(tbl, before);
}

TEST_F(PanelFileTest, CancelledDialogsDoNothing)
{
    Load();
    panel->gen_Click();
    const Tabla before = tbl;
    // nullopt plays a cancelled save dialog, and the next one a cancelled open dialog.
    testsupport::Services().files->expectPath(std::nullopt);
    panel->Command2_Click(0);
    testsupport::Services().files->expectPath(std::nullopt);
    panel->Command2_Click(1);
    EXPECT_EQ(tbl, before);
    // A cancelled save must not create any file in the directory.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(PanelFileTest, ErasingEmptiesTheTableInMemoryOnly)
{
    Load();
    panel->gen_Click();
    const Tabla before = tbl;
    WriteTableFile(Path("kept.tv0"), before);
    // Reset so the check below counts only the erase.
    modified = 0;
    panel->e220_Click();
    EXPECT_EQ(tbl.filas, 0);
    // Erasing keeps the unused entry 0, so the vector holds one element.
    EXPECT_EQ(tbl.fila.size(), 1u);
    EXPECT_EQ(panel->Modelo().rowCount(), 0);
    EXPECT_FALSE(panel->MSFlexGrid1->isHidden());
    EXPECT_EQ(modified, 1);
    // Header, boxes and indicator stay; no file is deleted.
    EXPECT_EQ(tbl.costeserie, before.costeserie);
    EXPECT_EQ(tbl.base, before.base);
    EXPECT_TRUE(panel->Shape11[1].Visible);
    EXPECT_TRUE(QFile::exists(Path("kept.tv0")));
}
