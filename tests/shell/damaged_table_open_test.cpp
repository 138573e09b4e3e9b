// A document whose table file is damaged, opened and saved as the user does (Open,
// then Save): the document opens with what the file holds before the damage, one
// message names the file and what was kept, and no save loses what the file held.

#include "frame_documents.h"

#include "document/table_file.h"
#include "printing/generation_progress_window.h"
#include "printing/table_grid_model.h"
#include "printing/table_panel.h"
#include "support/document_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using platform::vbOK;

namespace {

constexpr Long kRows = 96;

// The table of a generated lottery: keys of one width, series 1 to 4.
Tabla NinetySixRows()
{
    Tabla t = doctest::DesignTable();
    t.hasta = 4;
    t.filas = kRows;
    t.fila.assign(static_cast<size_t>(kRows) + 1, FilaTabla());
    for (Long r = 1; r <= kRows; ++r)
        t.fila[static_cast<size_t>(r)] =
            FilaTabla{r, QStringLiteral("K%1").arg(r, 4, 10, QLatin1Char('0')), 1 + (r - 1) / 24, 1 + (r - 1) % 10};
    return t;
}

const std::vector<Imagen> kTwoPictures = {
    Imagen(), {QStringLiteral("/fotos/logo.bmp"), 10.5, 20}, {QStringLiteral("sello.jpg"), 0, 1.25}};

QByteArray FirstLines(const QByteArray& file, int n)
{
    return file.split('\n').mid(0, n).join('\n') + '\n';
}

// The file with line n (from 1) replaced by text.
QByteArray WithLine(const QByteArray& file, int n, const QByteArray& text)
{
    QList<QByteArray> lines = file.split('\n');
    lines[n - 1] = text + '\r';
    return lines.join('\n');
}

// The line of item `item` (0 clave .. 3 serie) of row r.
int RowLine(Long r, int item)
{
    return 8 + 4 * static_cast<int>(r - 1) + item;
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DamagedTableTest : public FrameWithDocuments {
protected:
    void SetUp() override
    {
        FrameWithDocuments::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        DropInstance<cprog>();
        FrameWithDocuments::TearDown();
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // A document of one number field whose table file holds tv0; its path.
    QString WriteWithTable(const QString& name, const QByteArray& tv0)
    {
        const QString path = Path(name + QStringLiteral(".dv0"));
        const std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 30))};
        SaveDocumentFiles(path, DocumentFilesContents{doctest::RoundPreferences(), fields, ListaCambios(),
                                                      doctest::DesignTable(), std::vector<Imagen>(1), 0});
        testsupport::WriteBytes(Path(name + QStringLiteral(".tv0")), tv0);
        return path;
    }
    // Open, as Ctrl+O runs it.
    Form3* Open(const QString& path)
    {
        services().files->expectPath(path);
        main().comun(1, 2);
        return ActiveDocument();
    }
    Form3* OpenWithTable(const QString& name, const QByteArray& tv0) { return Open(WriteWithTable(name, tv0)); }

    // Save, as Ctrl+S runs it.
    void Save() { main().comun(1, 4); }

    // The files of the folder whose name starts with the document's.
    QStringList FilesOf(const QString& name) const
    {
        return QDir(dir.path()).entryList({name + QStringLiteral("*")}, QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(DamagedTableTest, OpensWithTheRowsBeforeTheDamageAndASaveKeepsTheOldFileBeside)
{
    const Tabla table = NinetySixRows();
    const QByteArray rowsOnly = EncodeTableFile(table);
    const QByteArray withPictures = EncodeTableFile(table, kTwoPictures, 2);
    const int picturesLine = RowLine(kRows + 1, 0);
    const struct Case {
        const char* what;
        QByteArray file;
        Long rows;       // the rows the document opens with
        Long pictures;   // and its pictures
        QString kept;    // how the message says what was kept; empty: no message
    } cases[] = {
        {"an undamaged file", withPictures, kRows, 2, QString()},
        {"a picture count of -7 behind the rows", rowsOnly + "-7\r\n\"logo.bmp\"\r\n1\r\n2\r\n", kRows, 0,
         QStringLiteral("96 filas de la tabla y ninguna imagen")},
        {"a picture list cut short", FirstLines(withPictures, picturesLine + 2), kRows, 0,
         QStringLiteral("96 filas de la tabla y ninguna imagen")},
        {"a row count of -1", WithLine(withPictures, 7, "-1"), 0, 0,
         QStringLiteral("ninguna fila de la tabla y ninguna imagen")},
        {"the file cut in half, inside row 49", FirstLines(withPictures, RowLine(49, 1)), 48, 0,
         QStringLiteral("48 de sus 96 filas de la tabla y ninguna imagen")},
        {"a number beyond 32 bits in row 50", WithLine(withPictures, RowLine(50, 2), "3e9"), 49, 0,
         QStringLiteral("49 de sus 96 filas de la tabla y ninguna imagen")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("doc%1").arg(++n);
        const QString tv0 = Path(name + QStringLiteral(".tv0"));
        services().messages->shown.clear();
        if (!c.kept.isEmpty())
            services().messages->expect(vbOK);
        Form3* doc = OpenWithTable(name, c.file);
        ASSERT_TRUE(doc);

        // The document shows the rows kept, and the one message says so.
        ASSERT_EQ(doc->Tbl.filas, c.rows);
        for (Long r = 1; r <= c.rows; ++r)
            ASSERT_EQ(doc->Tbl.fila[static_cast<size_t>(r)], table.fila[static_cast<size_t>(r)]) << r;
        EXPECT_EQ(doc->PanelTabla()->Modelo().rowCount(), c.rows);
        EXPECT_EQ(doc->Tbl.fracserie, table.fracserie) << "the header before the damage";
        EXPECT_EQ(doc->IMGS, c.pictures);
        if (c.kept.isEmpty()) {
            EXPECT_TRUE(services().messages->shown.empty());
        } else {
            ASSERT_EQ(services().messages->shown.size(), 1u);
            const QString message = services().messages->shown[0].text;
            EXPECT_TRUE(message.contains(tv0)) << message.toStdString();
            EXPECT_TRUE(message.contains(c.kept)) << message.toStdString();
        }

        // Save: the file as it was stays beside, named in the one message; the
        // document's file holds what the document shows.
        services().messages->shown.clear();
        if (!c.kept.isEmpty())
            services().messages->expect(vbOK);
        if (c.rows == 0 && c.kept.isEmpty())
            services().messages->expect(vbOK); // no table generated
        Save();
        EXPECT_FALSE(doc->Modificado);
        Tabla saved;
        std::vector<Imagen> savedPictures(1);
        ReadTableFile(tv0, saved, &savedPictures);
        EXPECT_EQ(saved.filas, c.rows);
        EXPECT_EQ(saved.fila, doc->Tbl.fila);
        EXPECT_EQ(static_cast<Long>(savedPictures.size()) - 1, c.pictures);
        const QString keptFile = Path(name + QStringLiteral("-dañada.tv0"));
        if (c.kept.isEmpty()) {
            EXPECT_TRUE(services().messages->shown.empty());
            EXPECT_EQ(Bytes(tv0), c.file) << "a file the program wrote is written again byte for byte";
            EXPECT_FALSE(QFile::exists(keptFile));
        } else {
            ASSERT_EQ(services().messages->shown.size(), 1u) << "not the no-table message";
            EXPECT_TRUE(services().messages->shown[0].text.contains(keptFile))
                << services().messages->shown[0].text.toStdString();
            EXPECT_EQ(Bytes(keptFile), c.file) << "the old file, whole";
        }

        // It was kept once: a later save writes the document's file alone.
        services().messages->shown.clear();
        if (c.rows == 0)
            services().messages->expect(vbOK); // no table generated
        Save();
        EXPECT_EQ(services().messages->shown.size(), c.rows == 0 ? 1u : 0u);
        EXPECT_EQ(FilesOf(name).size(), c.kept.isEmpty() ? 3 : 4) << FilesOf(name).join(u' ').toStdString();
        main().comun(1, 3);
    }
}

// A table file cut inside its header: the figures it never reached are zero, and
// showing them in the panel is no second message beside the file's own.
TEST_F(DamagedTableTest, AFileCutInItsHeaderGivesItsOneMessageAlone)
{
    const QByteArray file = EncodeTableFile(NinetySixRows());
    for (int lines : {1, 2, 4}) {
        SCOPED_TRACE(lines);
        const QString name = QStringLiteral("cabecera%1").arg(lines);
        services().messages->shown.clear();
        services().messages->expect(vbOK);
        Form3* doc = OpenWithTable(name, FirstLines(file, lines));
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->Tbl.filas, 0);
        ASSERT_EQ(services().messages->shown.size(), 1u);
        EXPECT_TRUE(services().messages->shown[0].text.contains(Path(name + QStringLiteral(".tv0"))));
        doc->Modificado = false;
        main().comun(1, 3);
    }
}

// A table file that is a link to a damaged file elsewhere: the file it points to is
// what is kept, beside the document under a name no other file has.
TEST_F(DamagedTableTest, TheFileALinkPointsToIsKeptUnderAFreeName)
{
    const QByteArray damaged = WithLine(EncodeTableFile(NinetySixRows()), 7, "-1");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tablas")));
    const QString target = Path(QStringLiteral("tablas/lote.tv0"));
    testsupport::WriteBytes(target, damaged);
    const QString earlier = Path(QStringLiteral("enlace-dañada.tv0"));
    testsupport::WriteBytes(earlier, "kept by an earlier save");

    const QString path = WriteWithTable(QStringLiteral("enlace"), QByteArray());
    const QString tv0 = Path(QStringLiteral("enlace.tv0"));
    ASSERT_TRUE(QFile::remove(tv0));
    ASSERT_TRUE(QFile::link(target, tv0));
    services().messages->expect(vbOK);
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_TRUE(services().messages->shown[0].text.contains(tv0));

    services().messages->expect(vbOK);
    Save();
    const QString kept = Path(QStringLiteral("enlace-dañada-2.tv0"));
    EXPECT_TRUE(services().messages->shown.back().text.contains(kept));
    EXPECT_EQ(Bytes(kept), damaged);
    EXPECT_FALSE(QFileInfo(kept).isSymLink());
    EXPECT_EQ(Bytes(earlier), QByteArray("kept by an earlier save"));
    EXPECT_TRUE(QFileInfo(tv0).isSymLink()) << "the save writes through the link";
    Tabla saved;
    EXPECT_NO_THROW(ReadTableFile(target, saved)) << "the file pointed to now holds what the document shows";
}

// A damaged table file that cannot be kept beside (every name it could take is
// taken) stops the save with a report naming it; nothing is written.
TEST_F(DamagedTableTest, ADamagedFileThatCannotBeKeptBesideStopsTheSaveNamingIt)
{
    const QByteArray damaged = WithLine(EncodeTableFile(NinetySixRows()), 7, "-1");
    services().messages->expect(vbOK);
    Form3* doc = OpenWithTable(QStringLiteral("lleno"), damaged);
    ASSERT_TRUE(doc);
    for (int n = 1; n <= 100; ++n)
        testsupport::WriteBytes(Path(QStringLiteral("lleno-dañada%1.tv0").arg(n > 1 ? QStringLiteral("-%1").arg(n) : QString())),
                                "ocupado");
    const QStringList before = FilesOf(QStringLiteral("lleno"));
    const QByteArray dv0 = Bytes(Path(QStringLiteral("lleno.dv0")));
    services().messages->shown.clear();
    services().messages->expect(vbOK);
    Save();
    ASSERT_EQ(services().messages->shown.size(), 1u);
    const QString tv0 = Path(QStringLiteral("lleno.tv0"));
    EXPECT_EQ(services().messages->shown[0].text, " 75: Error de acceso a la ruta o al archivo (" + tv0 + ")");
    EXPECT_EQ(services().messages->shown[0].style, platform::vbCritical);
    EXPECT_TRUE(doc->Modificado);
    EXPECT_EQ(Bytes(tv0), damaged);
    EXPECT_EQ(Bytes(Path(QStringLiteral("lleno.dv0"))), dv0);
    EXPECT_EQ(FilesOf(QStringLiteral("lleno")), before);
    doc->Modificado = false;
    main().comun(1, 3);
}

// A new table put in place by the user replaces the damaged file at the next save:
// nothing is kept beside any more.
TEST_F(DamagedTableTest, ATableTheUserPutsInPlaceIsSavedOverTheDamagedFile)
{
    const QByteArray damaged = FirstLines(EncodeTableFile(NinetySixRows()), RowLine(10, 0));
    const QString other = Path(QStringLiteral("otra.tv0"));
    WriteTableFile(other, doctest::DesignTable());
    const struct {
        const char* what;
        std::function<void(Form3&)> replace;
        Long rows;
    } cases[] = {
        {"a table generated", [](Form3& d) { d.Deflector(50); }, 160}, // 4 series of 10 fractions of 4 shares
        {"a table file opened in the panel", [&](Form3& d) {
             services().files->expectPath(other);
             d.Command2_Click(1);
         }, 0},
        {"the table erased", [](Form3& d) { d.e220_Click(); }, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("nueva%1").arg(++n);
        services().messages->expect(vbOK); // the damaged file
        Form3* doc = OpenWithTable(name, damaged);
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->Tbl.filas, 9);
        c.replace(*doc);
        ASSERT_EQ(doc->Tbl.filas, c.rows);
        services().messages->shown.clear();
        if (c.rows == 0)
            services().messages->expect(vbOK); // no table generated
        Save();
        EXPECT_EQ(services().messages->shown.size(), c.rows == 0 ? 1u : 0u);
        Tabla saved;
        ReadTableFile(Path(name + QStringLiteral(".tv0")), saved);
        EXPECT_EQ(saved.filas, c.rows);
        EXPECT_EQ(FilesOf(name).size(), 3) << FilesOf(name).join(u' ').toStdString();
        main().comun(1, 3);
    }
}
