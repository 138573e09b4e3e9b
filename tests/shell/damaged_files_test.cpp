// Documents whose files are damaged, opened and saved as the user does (Open, then
// Save): the document opens with what each file holds, one message names each file
// that was not read whole and says what was kept, the document stays marked, and
// the save keeps that file beside the document before replacing it.

#include "frame_documents.h"

#include "document/commit_record.h"
#include "document/field_record_file.h"
#include "document/overloaded.h"
#include "document/preferences_file.h"
#include "document/table_file.h"
#include "platform/painter_device_context.h"
#include "printing/generation_progress_window.h"
#include "printing/table_grid_model.h"
#include "printing/table_panel.h"
#include "shell/localisation.h"
#include "support/child_process.h"
#include "support/document_fixtures.h"
#include "support/field_bounds.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegion>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>

#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/inotify.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using platform::vbOK;
using testsupport::CrLfLines;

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

class DamagedFilesTest : public FrameWithDocuments {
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

    // Once a save found that another program had changed folder: it said so, and
    // that nothing was saved (said); Ctrl+S under the name is then refused, naming
    // the folder and saying that «Guardar como» saves elsewhere.
    void ExpectFolderChangedAndCtrlSRefused(const QString& said, const QString& folder)
    {
        for (const QString& part : {QStringLiteral(" 75: Otro programa ha cambiado la carpeta %1 mientras se guardaba")
                                        .arg(folder),
                                    QStringLiteral("no se ha guardado nada")})
            EXPECT_TRUE(said.contains(part)) << "no «" << part.toStdString() << "» in: " << said.toStdString();
        services().messages->shown.clear();
        services().messages->expect(vbOK);
        Save();
        ASSERT_EQ(services().messages->shown.size(), 1u);
        const QString refused = services().messages->shown[0].text;
        for (const QString& part : {QStringLiteral(" 75: Otro programa ha cambiado la carpeta %1 ").arg(folder),
                                    QStringLiteral("«Guardar como»")})
            EXPECT_TRUE(refused.contains(part)) << "no «" << part.toStdString() << "» in: " << refused.toStdString();
    }

    // The files of the folder whose name starts with the document's.
    QStringList FilesOf(const QString& name) const
    {
        return QDir(dir.path()).entryList({name + QStringLiteral("*")}, QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(DamagedFilesTest, OpensWithTheRowsBeforeTheDamageAndASaveKeepsTheOldFileBeside)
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
        Long dropped = 0; // a row that cannot be read, dropped alone
    } cases[] = {
        {"an undamaged file", withPictures, kRows, 2, QString()},
        {"a picture count of -7 behind the rows", rowsOnly + "-7\r\n\"logo.bmp\"\r\n1\r\n2\r\n", kRows, 0,
         QStringLiteral("96 filas de la tabla y ninguna imagen")},
        {"a picture list cut short", FirstLines(withPictures, picturesLine + 2), kRows, 0,
         QStringLiteral("96 filas de la tabla y ninguna imagen")},
        {"a row count of -1", WithLine(withPictures, 7, "-1"), kRows, 2,
         QStringLiteral("96 filas de la tabla y 2 imágenes")},
        {"the file cut in half, inside row 49", FirstLines(withPictures, RowLine(49, 1)), 48, 0,
         QStringLiteral("48 de sus 96 filas de la tabla y ninguna imagen")},
        // The rows after it and the picture list are read on.
        {"a number beyond 32 bits in row 50", WithLine(withPictures, RowLine(50, 2), "3e9"), 95, 2,
         QStringLiteral("95 de sus 96 filas de la tabla y 2 imágenes"), 50},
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
        for (Long r = 1; r <= c.rows; ++r) {
            const Long held = c.dropped > 0 && r >= c.dropped ? r + 1 : r;
            ASSERT_EQ(doc->Tbl.fila[static_cast<size_t>(r)], table.fila[static_cast<size_t>(held)]) << r;
        }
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
TEST_F(DamagedFilesTest, AFileCutInItsHeaderGivesItsOneMessageAlone)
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
TEST_F(DamagedFilesTest, TheFileALinkPointsToIsKeptUnderAFreeName)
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
TEST_F(DamagedFilesTest, ADamagedFileThatCannotBeKeptBesideStopsTheSaveNamingIt)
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

// A save that fails once the damaged file is kept beside (here its new table file
// vanishes while the files are put in place) takes the copy back: the damaged file
// is still the document's, and the next save keeps it.
TEST_F(DamagedFilesTest, ASaveThatFailsAfterKeepingTheDamagedFileTakesTheCopyBack)
{
    const QByteArray damaged = WithLine(EncodeTableFile(NinetySixRows()), 7, "-1");
    services().messages->expect(vbOK);
    Form3* doc = OpenWithTable(QStringLiteral("fallo"), damaged);
    ASSERT_TRUE(doc);
    const QString tv0 = Path(QStringLiteral("fallo.tv0"));
    const QString kept = Path(QStringLiteral("fallo-dañada.tv0"));
    {
        const ScopedCommitWatch vanishing([this](int step) {
            if (step == 2)
                for (const QString& name : QDir(dir.path()).entryList({QStringLiteral(".fallo.tv0.~*")}, QDir::Hidden | QDir::Files))
                    if (Bytes(Path(name)) != Bytes(Path(QStringLiteral("fallo.tv0"))))
                        QFile::remove(Path(name));
        });
        services().messages->shown.clear();
        services().messages->expect(vbOK);
        Save();
    }
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_TRUE(services().messages->shown[0].text.contains(tv0)) << services().messages->shown[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(kept)) << "the copy is taken back";
    EXPECT_EQ(Bytes(tv0), damaged);
    EXPECT_TRUE(doc->Modificado);
    EXPECT_EQ(FilesOf(QStringLiteral("fallo")), (QStringList{"fallo.dv0", "fallo.mv0", "fallo.tv0"}));

    services().messages->shown.clear();
    services().messages->expect(vbOK);
    Save();
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_TRUE(services().messages->shown[0].text.contains(kept));
    EXPECT_EQ(Bytes(kept), damaged);
    main().comun(1, 3);
}

// A new table put in place by the user replaces the damaged file at the next save:
// nothing is kept beside any more.
TEST_F(DamagedFilesTest, ATableTheUserPutsInPlaceIsSavedOverTheDamagedFile)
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

// The table panel's Guardar como writes over a document's file only as Save As
// would: another open document's files, and its own document's preferences and
// field files, are refused; its own table file, and any other existing file, only
// after a question naming it (and the open document); and a table file the open
// could not read whole is kept beside first, so no save later "keeps" what the
// panel wrote in its place.
TEST_F(DamagedFilesTest, ThePanelsSaveWritesOverADocumentsFileOnlyAsSaveAsWould)
{
    const QByteArray damaged = FirstLines(EncodeTableFile(NinetySixRows()), RowLine(10, 0));
    services().messages->expect(vbOK); // the damaged file
    Form3* a = OpenWithTable(QStringLiteral("a"), damaged);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->Tbl.filas, 9);
    Tabla forty = NinetySixRows();
    forty.filas = 40;
    forty.fila.resize(41);
    Form3* b = OpenWithTable(QStringLiteral("b"), EncodeTableFile(forty));
    ASSERT_TRUE(b);
    ASSERT_EQ(b->Tbl.filas, 40);
    const QString aTable = Path(QStringLiteral("a.tv0"));
    const QString elsewhere = Path(QStringLiteral("otra.tv0"));
    testsupport::WriteBytes(elsewhere, "de otro");

    // The Guardar button of doc's panel, answered with path in the save dialog and
    // with answers to the messages; the messages shown.
    const auto saveFromPanel = [&](Form3& doc, const QString& path, std::initializer_list<int> answers) {
        services().messages->shown.clear();
        services().files->expectPath(path);
        for (const int answer : answers)
            services().messages->expect(answer);
        doc.PanelTabla()->Command2[0]->click();
        EXPECT_EQ(services().files->requests.back().flags, 0) << "one question, the document's";
        return services().messages->shown;
    };
    const struct {
        const char* what;
        Form3* writer;
        QString path;
        int answer;        // to the one message
        const char* asked; // what the question says beside the file's name; none: string 141
    } cases[] = {
        {"another open document's table file", b, aTable, vbOK, nullptr},
        {"another open document's table file, by another spelling", b, Path(QStringLiteral("./a.tv0")), vbOK,
         nullptr},
        {"another open document's preferences file", b, Path(QStringLiteral("a.dv0")), vbOK, nullptr},
        {"its own document's field file", b, Path(QStringLiteral("b.mv0")), vbOK, nullptr},
        {"a file of no open document, answered No", b, elsewhere, platform::vbNo, "ya existe"},
        {"its own table file, answered No", a, aTable, platform::vbNo, "documento abierto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = Bytes(c.path);
        const auto shown = saveFromPanel(*c.writer, c.path, {c.answer});
        ASSERT_EQ(shown.size(), 1u);
        if (c.asked) {
            EXPECT_TRUE(shown[0].text.contains(c.path)) << shown[0].text.toStdString();
            EXPECT_TRUE(shown[0].text.contains(QString::fromUtf8(c.asked))) << shown[0].text.toStdString();
            EXPECT_EQ(shown[0].style, platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2);
        } else {
            EXPECT_EQ(shown[0].text, Texto(141));
        }
        EXPECT_EQ(Bytes(c.path), before) << "nothing written";
        EXPECT_EQ(FilesOf(QStringLiteral("a")).size(), 3);
    }
    EXPECT_EQ(Bytes(aTable), damaged);

    // Its own table file, answered Yes: the damaged file is kept beside first, and
    // a message names where; the file then holds the panel's 9 rows, and the
    // document stays marked.
    auto shown = saveFromPanel(*a, aTable, {platform::vbYes, vbOK});
    ASSERT_EQ(shown.size(), 2u);
    const QString kept = Path(QStringLiteral("a-dañada.tv0"));
    EXPECT_TRUE(shown[0].text.contains(a->Caption())) << shown[0].text.toStdString();
    // Only the table was written: the message says so, not that the document was saved.
    EXPECT_EQ(shown[1].text, QStringLiteral("El archivo %1 no se pudo leer entero al abrir el documento. Solo se ha "
                                            "guardado la tabla de numeración del documento, con sus imágenes; el resto "
                                            "del documento sigue sin guardar, y el archivo tal como estaba se conserva "
                                            "como %2.")
                                 .arg(aTable, kept));
    EXPECT_EQ(Bytes(kept), damaged);
    Tabla written;
    ReadTableFile(aTable, written);
    EXPECT_EQ(written.filas, 9);
    EXPECT_TRUE(a->Modificado);

    // Ctrl+S keeps nothing more: the file kept is still the damaged one.
    main().mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    ASSERT_EQ(ActiveDocument(), a);
    services().messages->shown.clear();
    Save();
    EXPECT_TRUE(services().messages->shown.empty());
    EXPECT_EQ(FilesOf(QStringLiteral("a")), (QStringList{"a-dañada.tv0", "a.dv0", "a.mv0", "a.tv0"}));
    EXPECT_EQ(Bytes(kept), damaged);

    // A file of no open document, answered Yes, is written.
    shown = saveFromPanel(*b, elsewhere, {platform::vbYes});
    ASSERT_EQ(shown.size(), 1u);
    ReadTableFile(elsewhere, written);
    EXPECT_EQ(written.filas, 40);
    EXPECT_FALSE(b->Modificado);
}

namespace {

// The line (from 1) of a preferences item in a file written for p.
int LineOf(const char* name, const Preferencias& p)
{
    int line = 1;
    for (const PreferencesItem& item : PreferencesFileItems()) {
        if (const GuideRun* run = std::get_if<GuideRun>(&item.field)) {
            line += *run == GuideRun::Horizontal ? p.nguiash : p.nguiasv;
            continue;
        }
        ++line;
        if (QLatin1String(item.name) == QLatin1String(name))
            return line;
    }
    ADD_FAILURE() << "no item " << name;
    return 0;
}

QByteArray WithoutLine(const QByteArray& file, int n)
{
    QList<QByteArray> lines = file.split('\n');
    lines.removeAt(n - 1);
    return lines.join('\n');
}

QByteArray Record(const QByteArray& mv0, int k)
{
    return mv0.mid(qsizetype(k - 1) * RegistroCampoDisco::kLongitud, RegistroCampoDisco::kLongitud);
}

// Field record k of a field file with the Double at offset replaced.
QByteArray WithDouble(QByteArray mv0, int k, int offset, double v)
{
    qToLittleEndian(v, mv0.data() + qsizetype(k - 1) * RegistroCampoDisco::kLongitud + offset);
    return mv0;
}

template <class T>
QByteArray WithValue(QByteArray mv0, int k, int offset, T v)
{
    qToLittleEndian(v, mv0.data() + qsizetype(k - 1) * RegistroCampoDisco::kLongitud + offset);
    return mv0;
}

enum File { Dv0 = 0, Mv0 = 1, Tv0 = 2 };
const char* const kExtension[] = {".dv0", ".mv0", ".tv0"};
using Files = std::array<QByteArray, 3>;

} // namespace

// Every kind of damage of each file, through the open and save commands. Each row
// checks the one message per damaged file and the file it names, in file order;
// the modified mark; the saved files, item by item, against the document as the
// program wrote it with what the damaged file gave; and the kept file's bytes.
TEST_F(DamagedFilesTest, EachDamagedFileOpensWithOneMessageAndTheSaveKeepsItBeside)
{
    // The document as the program writes it: written, opened and saved once.
    Preferencias pref = doctest::RoundPreferences();
    pref.anchopapel = 200;
    pref.altopapel = 280;
    pref.etiqueta1 = QStringLiteral("Premio");
    pref.base = 7;
    Tabla table = doctest::DesignTable();
    table.base = 7;
    table.hasta = 2;
    table.filas = 4;
    table.fila = {FilaTabla{}, {1, QStringLiteral("K1"), 1, 1}, {2, QStringLiteral("K2"), 2, 1}, {3, QStringLiteral("K3"), 1, 2},
                  {4, QStringLiteral("K4"), 2, 2}};
    const std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 30)),
                                          doctest::Stored(doctest::LabelField(QStringLiteral("Hola"), 60, 40))};
    const QString first = Path(QStringLiteral("base.dv0"));
    SaveDocumentFiles(first, DocumentFilesContents{pref, fields, ListaCambios(), table, std::vector<Imagen>(1), 0});
    Form3* doc = nullptr;
    // The second time round it saves as it was read.
    for (int round = 0; round < 2; ++round) {
        doc = Open(first);
        ASSERT_TRUE(doc);
        Save();
        doc->Modificado = false;
        main().comun(1, 3);
    }
    Files base;
    for (int f : {Dv0, Mv0, Tv0})
        base[size_t(f)] = Bytes(Path(QStringLiteral("base") + QLatin1String(kExtension[f])));
    const auto line = [&](const char* name) { return LineOf(name, pref); };

    const QByteArray emptyLabel = EncodeFieldFile({StoredField{}, doctest::Stored(doctest::LabelField(QString(), 10, 60))},
                                                  ListaCambios());
    using Edit = std::function<void(Files&)>;
    const auto dv0Line = [](int n, QByteArray text) { return [n, text](Files& f) { f[Dv0] = WithLine(f[Dv0], n, text); }; };
    const auto tv0Line = [](int n, QByteArray text) { return [n, text](Files& f) { f[Tv0] = WithLine(f[Tv0], n, text); }; };
    const auto both = [](Edit a, Edit b) { return [a, b](Files& f) { a(f); b(f); }; };
    const Edit asWritten = [](Files&) {};
    struct Row {
        QString what;
        Edit damage;
        std::vector<File> named;   // the files whose message the open shows, in that order
        QStringList says;          // in those messages
        Edit saved;                // the base as the save then writes it
        std::vector<File> compared = {Dv0, Mv0, Tv0}; // files whose saved bytes are known
        std::function<void(const QString& name)> onDisk = {};
        std::function<void()> around = {}; // runs before the open and again after the row
        // What the saved files hold, where their bytes are not known.
        std::function<void(const Files&, const Preferencias&, const Tabla&)> check = {};
        // Failures of no file, told before the files' messages and charging none.
        QStringList toldApart = {};
        bool noTable = false; // the save says that no table was generated
    };
    std::vector<Row> rows = {
        {"the document as written", asWritten, {}, {}, asWritten},
        // The preferences file: each item from its own line, as written.
        {"a margin with a decimal comma", dv0Line(line("MARGENI"), "6,25"), {Dv0},
         {"«Margen izquierdo» («6,25» se lee 6.25)"}, dv0Line(line("MARGENI"), "6.25")},
        {"an indent with a decimal comma", dv0Line(line("sangriaizq"), "4,5"), {Dv0}, {"«Sangría izquierda»"},
         dv0Line(line("sangriaizq"), "4.5")},
        {"a paper width with a decimal comma", dv0Line(line("anchopapel"), "210,5"), {Dv0}, {"«Ancho del papel»"},
         dv0Line(line("anchopapel"), "210.5")},
        {"a top margin of 4,0", dv0Line(line("CABECERA"), "4,0"), {Dv0}, {"«Margen superior» («4,0» se lee 4)"},
         dv0Line(line("CABECERA"), "4")},
        {"a label text with a comma, unquoted", dv0Line(line("etiqueta1"), "a,b"), {}, {},
         dv0Line(line("etiqueta1"), "\"a,b\"")},
        {"ten lines of 0 after the last item", [](Files& f) { f[Dv0] += QByteArray("0\r\n").repeated(10); }, {}, {},
         asWritten},
        {"fourteen blank lines after the last item", [](Files& f) { f[Dv0] += QByteArray("\r\n").repeated(14); }, {},
         {}, asWritten},
        {"a file over its size bound", [](Files& f) { f[Dv0] += QByteArray(kMaxPreferencesFileBytes, ' '); }, {Dv0},
         {"No se pueden leer las preferencias del archivo",
          QStringLiteral(".dv0: ocupa más de %1 bytes, más de lo que el programa lee de un archivo de preferencias. El "
                         "documento se abre con las preferencias por defecto.")
              .arg(kMaxPreferencesFileBytes)},
         asWritten, {Tv0}},
        {"a file cut in its last lines", [](Files& f) { f[Dv0] = FirstLines(f[Dv0], int(CrLfLines(f[Dv0]).size()) - 2); },
         {Dv0}, {"termina antes de «Ancho del papel»"},
         both(dv0Line(line("anchopapel"), "210"), dv0Line(line("altopapel"), "297"))},
        // Two horizontal guides and one vertical: a horizontal count of 3 claims the
        // vertical guide's position, which is then no guide of either direction.
        {"an overstated horizontal guide count", dv0Line(line("nguiash"), "3"), {Dv0},
         {"«Líneas guía verticales» ajustado a 0", "Se descartan 1"},
         [&](Files& f) { f[Dv0] = WithoutLine(WithLine(f[Dv0], line("nguiasv"), "0"), line("nguiasv") + 3); }},
        // A zoom step no sheet takes any more cannot lay the page out: its failure
        // is told as its own, charging no file, and the save writes what was read.
        {"a page that cannot be laid out", asWritten, {}, {}, asWritten, {Dv0, Mv0, Tv0}, {},
         [] { PasoZoom = PasoZoom == 15 ? Integer(-32768) : Integer(15); }, {}, {"6: Desbordamiento"}},
        {"a damaged file whose page then cannot be laid out", dv0Line(line("MARGENI"), "6,25"), {Dv0},
         {"«Margen izquierdo»"}, dv0Line(line("MARGENI"), "6.25"), {Dv0, Mv0, Tv0}, {},
         [] { PasoZoom = PasoZoom == 15 ? Integer(-32768) : Integer(15); }, {}, {"6: Desbordamiento"}},
        // The field file.
        {"a file cut inside its second record", [](Files& f) { f[Mv0].truncate(RegistroCampoDisco::kLongitud + 509); },
         {Mv0}, {"62: el archivo termina a mitad de un registro"},
         [](Files& f) { f[Mv0].truncate(RegistroCampoDisco::kLongitud); }},
        // (Empty labels, the quickest to show.)
        {"more records than a document takes", [&](Files& f) { f[Mv0] = emptyLabel.repeated(40000); }, {Mv0},
         {"32767 de los 40000 campos que contiene"}, asWritten, {Dv0, Tv0}, {}, {},
         [](const Files& saved, const Preferencias&, const Tabla&) {
             ASSERT_EQ(saved[Mv0].size(), qsizetype(kMaxFields) * RegistroCampoDisco::kLongitud);
             EXPECT_EQ(saved[Mv0], Record(saved[Mv0], 1).repeated(kMaxFields));
         }},
        // A field whose box is beyond the largest picture fails its first drawing.
        {"a field that fails its first drawing", asWritten, {Mv0}, {"480:"}, asWritten, {Dv0, Tv0}, {},
         [] {
             static std::unique_ptr<platform::ScopedPictureLimit> limit;
             limit = limit ? nullptr : std::make_unique<platform::ScopedPictureLimit>(platform::PictureLimit{16, 256});
         }},
        // A change list is saved only with its changes: one that names itself and
        // holds none is said, and the save keeps the file it was in.
        {"a change list with a name and no change", [](Files& f) {
             ListaCambios list;
             list.nombre = QStringLiteral("Sorteo");
             list.num = 1;
             list.items.resize(2);
             QByteArray header = EncodeFieldFile({StoredField{}}, list).left(RegistroCampoDisco::kLongitud);
             qToLittleEndian<qint16>(0, header.data() + RegistroCampoDisco::numcampo);
             f[Mv0] += header;
         }, {Mv0}, {"(9: la lista de cambios «Sorteo» no tiene ningún cambio: al guardar el documento no se escribe)"},
         asWritten},
        // The table file: the rows it holds, whatever its count says.
        {"a row count of 0 with rows behind it", tv0Line(7, "0"), {Tv0}, {"declara 0 filas y contiene más"}, asWritten},
        {"a row count that is a word", tv0Line(7, "zz"), {Tv0}, {"línea 7", "4 filas de la tabla"}, asWritten},
        {"a row count that is not a number", tv0Line(7, "NaN"), {Tv0}, {"línea 7"}, asWritten},
        {"a row count of -1", tv0Line(7, "-1"), {Tv0}, {"La tabla declara -1 filas"}, asWritten},
        // The numbering base is in both files: a table file that cannot give it keeps
        // the preferences file's.
        {"a header of one blank line", [](Files& f) { f[Tv0] = "\r\n"; }, {Tv0}, {"ninguna fila"}, asWritten, {Mv0},
         {}, {}, [](const Files&, const Preferencias& p, const Tabla& t) {
             EXPECT_EQ(p.base, 7);
             EXPECT_EQ(t.base, 7);
         }},
        {"a bad value in the header", tv0Line(4, "zz"), {Tv0}, {"línea 4"}, asWritten, {Mv0}, {}, {},
         [&](const Files&, const Preferencias& p, const Tabla& t) {
             EXPECT_EQ(t.fila, table.fila);
             EXPECT_EQ(t.hasta, table.hasta);
             EXPECT_EQ(p.base, 7);
         }},
        {"a table file too large to read", asWritten, {Tv0},
         {"No se puede leer la tabla de numeración del archivo",
          QStringLiteral(".tv0: ocupa más de %1 bytes, más de lo que el programa lee de un archivo de tabla. El "
                         "documento se abre sin tabla ni imágenes.")
              .arg(kMaxTableFileBytes)},
         asWritten, {Dv0, Mv0},
         [this](const QString& name) {
             QFile tv0(Path(name + QStringLiteral(".tv0")));
             ASSERT_TRUE(tv0.resize(kMaxTableFileBytes + 1));
         }},
        {"a field file just past its size bound", asWritten, {Mv0},
         {"No se pueden leer los campos del archivo",
          QStringLiteral(".mv0: ocupa más de %1 bytes, lo que ocupa el mayor archivo de campos que escribe el programa "
                         "(32767 campos y una lista de 32767 cambios). El documento se abre sin campos.")
              .arg(kMaxFieldFileBytes)},
         asWritten, {Dv0, Tv0},
         [this](const QString& name) {
             QFile mv0(Path(name + QStringLiteral(".mv0")));
             ASSERT_TRUE(mv0.resize(kMaxFieldFileBytes + 1));
         }},
        // Three damaged files: their messages in file order, one save keeping all.
        {"all three files", [&](Files& f) {
             f[Dv0] = WithLine(f[Dv0], line("MARGENI"), "6,25");
             f[Mv0].truncate(RegistroCampoDisco::kLongitud + 1);
             f[Tv0] = WithLine(f[Tv0], 7, "zz");
         }, {Dv0, Mv0, Tv0}, {"«Margen izquierdo»", "a mitad de un registro", "línea 7"},
         [&](Files& f) {
             f[Dv0] = WithLine(f[Dv0], line("MARGENI"), "6.25");
             f[Mv0].truncate(RegistroCampoDisco::kLongitud);
         }},
    };
    // ---- Rows of what a view that failed, the masks and the messages leave saved ----
    {
        // A zoom step typed in "Propiedades de ZOOM" beyond its bound is refused
        // there: a sound document then opens in silence and saves as it was read.
        auto typed = std::make_shared<bool>(false);
        rows.push_back({"a zoom step of -32768 typed in the zoom sheet", asWritten, {}, {}, asWritten,
                        {Dv0, Mv0, Tv0}, {}, [this, typed] {
                            if (std::exchange(*typed, !*typed)) {
                                PasoZoom = 15;
                                return;
                            }
                            Form3& scratch = OpenDocument(QStringLiteral("Nuevo  9"));
                            services().dialogs->expect([](QWidget* w) {
                                Props& p = static_cast<Props&>(*w);
                                p.text1[0]->setText(QStringLiteral("-32768"));
                                p.aceptar->click();
                            });
                            services().messages->shown.clear();
                            services().messages->expect(vbOK);
                            main().Label7_Click();
                            EXPECT_EQ(PasoZoom, 15);
                            ASSERT_EQ(services().messages->shown.size(), 1u);
                            EXPECT_EQ(services().messages->shown[0].text,
                                      QStringLiteral("El escalado de ZOOM debe estar entre 0 y 150. Se mantiene el "
                                                     "escalado de 15."));
                            scratch.Modificado = false;
                            main().comun(1, 3);
                        }});
        // Saved before its table was generated, a document keeps the masks it was
        // written with: a table of no rows gives none.
        Tabla noRows = table;
        noRows.filas = 0;
        noRows.fila = {FilaTabla{}};
        const QByteArray noRowsFile = EncodeTableFile(noRows);
        const QByteArray labelOnly = Record(base[Mv0], 2);
        const Edit beforeTheTable = [=](Files& f) {
            f[Dv0] = WithLine(WithLine(f[Dv0], line("aliasnumero"), "\"000\""), line("aliasserifrac"), "\"00\"");
            f[Mv0] = labelOnly;
            f[Tv0] = noRowsFile;
        };
        rows.push_back({"a document saved before its table was generated", beforeTheTable, {}, {}, beforeTheTable,
                        {Dv0, Mv0, Tv0}, {}, {}, {}, {}, true});
        // A number read as meant is listed as such, not also as taking its default.
        rows.push_back({"a decimal comma alone", dv0Line(line("MARGENI"), "6,25"), {Dv0},
                        {"están dañadas. Los números escritos con coma decimal se leen como los números que indican: "
                         "«Margen izquierdo» («6,25» se lee 6.25). Al guardarlo"},
                        dv0Line(line("MARGENI"), "6.25")});
        // The reader's own account of the table, then one failure while the panel
        // shows it: a count of series beyond 32 bits (of shares that cost nothing,
        // so that only the count fails).
        const Edit widestRange = both(tv0Line(2, "0"), both(tv0Line(5, "2147483646"), tv0Line(6, "-1")));
        rows.push_back({"a damaged table whose range then fails once in the panel", both(tv0Line(7, "zz"), widestRange),
                        {Tv0}, {"línea 7", "Al mostrar el documento también falló: 6: Desbordamiento"},
                        widestRange});
        // A shown text over its bound, even by less than as much again, takes its
        // default and is said.
        rows.push_back({"a key placeholder of 300 characters",
                        dv0Line(line("calias"), '"' + QByteArray(300, 'X') + '"'), {Dv0},
                        {"El documento se abre con los valores por defecto de: «Máscara de la clave»."},
                        dv0Line(line("calias"), '"' + Entorno.calias.toLatin1() + '"')});
        // A value beyond its item's bound is brought within it, or, where nothing
        // can be taken, given its default, and said; the save writes it so.
        const struct {
            const char* name;
            QByteArray written, saved;
            const char* says;
        } beyondBound[] = {
            {"H", "-210", "210", "los valores por defecto de: «Ancho del bloque»"},
            {"V", "-297", "297", "los valores por defecto de: «Alto del bloque»"},
            {"sizenumero", "-1", "0", "«Tamaño del número» ajustado a 0"},
            {"sizeserifrac", "-1", "0", "«Tamaño de serie y fracción» ajustado a 0"},
            {"tamclave", "-210", "0", "«Tamaño de la clave» ajustado a 0"},
            {"sizeetiqueta", "-1", "0", "«Tamaño de las etiquetas» ajustado a 0"},
            {"x1h", "-1000.5", "-1000", "«Zona horizontal X1» ajustado a -1000"},
            {"y1h", "-1000.5", "-1000", "«Zona horizontal Y1» ajustado a -1000"},
            {"x2h", "-1e9", "-1000", "«Zona horizontal X2» ajustado a -1000"},
            {"y2h", "-1000.5", "-1000", "«Zona horizontal Y2» ajustado a -1000"},
            {"x1v", "-1000.5", "-1000", "«Zona vertical X1» ajustado a -1000"},
            {"y1v", "-1000.5", "-1000", "«Zona vertical Y1» ajustado a -1000"},
            {"x2v", "-1000.5", "-1000", "«Zona vertical X2» ajustado a -1000"},
            {"y2v", "-1000.5", "-1000", "«Zona vertical Y2» ajustado a -1000"},
            {"CABECERA", "-1e9", "-1000", "«Margen superior» ajustado a -1000"},
            {"PIE", "-1000.5", "-1000", "«Margen inferior» ajustado a -1000"},
            {"MARGENI", "-1000.5", "-1000", "«Margen izquierdo» ajustado a -1000"},
            {"MARGEND", "5000", "1000", "«Margen derecho» ajustado a 1000"},
            {"sangriaizq", "-1000.01", "-1000", "«Sangría izquierda» ajustado a -1000"},
            {"sangriasup", "1e9", "1000", "«Sangría superior» ajustado a 1000"},
            {"origenx", "-3200.5", "-3200", "«Origen horizontal de la vista» ajustado a -3200"},
            {"colornumero", "16777216", "0", "«Color del número» ajustado a 0"},
            {"fondoclave", "-1", "16777215", "«Color de fondo de la clave» ajustado a 16777215"},
            {"colorfraccion", "16777471.4", "255", "«Color de la fracción» ajustado a 255"},
            {"anchopapel", "0.001", "10", "«Ancho del papel» ajustado a 10"},
            {"compx", "1e9", "1000", "«Compensado horizontal» ajustado a 1000"},
        };
        // What the program writes is read as written: negative area margins and
        // the zones made from them, the negative indents the origin tool makes, and
        // the view's origin at the largest zoom of the largest sheet.
        const Edit negativeMargins = [&](Files& f) {
            for (const char* name : {"CABECERA", "PIE", "MARGENI", "MARGEND", "x1h", "y1v", "sangriaizq", "sangriasup"})
                f[Dv0] = WithLine(f[Dv0], line(name), "-12.5");
            f[Dv0] = WithLine(f[Dv0], line("origenx"), "-2050");
        };
        rows.push_back({"negative area margins and indents", negativeMargins, {}, {}, negativeMargins});
        for (const auto& b : beyondBound)
            rows.push_back({QStringLiteral("%1 beyond its bound").arg(QLatin1String(b.name)),
                            dv0Line(line(b.name), b.written), {Dv0}, {QString::fromUtf8(b.says)},
                            dv0Line(line(b.name), b.saved)});
        // A line added among the last lines, all numbers, is found by the count of
        // lines left and passed over; one missing there cannot be placed: the items
        // that may have been read from the wrong line take their defaults, never
        // the paper of another item.
        rows.push_back({"a blank line before the view's origin",
                        [&](Files& f) {
                            QList<QByteArray> lines = f[Dv0].split('\n');
                            lines.insert(line("origenx") - 1, "\r");
                            f[Dv0] = lines.join('\n');
                        },
                        {Dv0}, {QStringLiteral("La línea %1 sobra y se pasa por alto").arg(line("origenx"))},
                        asWritten});
        rows.push_back({"the top indent's line removed", [&](Files& f) { f[Dv0] = WithoutLine(f[Dv0], line("sangriasup")); },
                        {Dv0}, {QStringLiteral("Falta una línea después de la línea %1").arg(line("verguias"))},
                        asWritten, {Mv0, Tv0}, {}, {},
                        [&](const Files&, const Preferencias& p, const Tabla&) {
                            EXPECT_EQ(p.anchopapel, Entorno.anchopapel);
                            EXPECT_EQ(p.altopapel, Entorno.altopapel);
                            EXPECT_EQ(p.sangriaizq, Entorno.sangriaizq);
                            EXPECT_EQ(p.sangriasup, Entorno.sangriasup);
                            EXPECT_EQ(p.V, pref.V);
                            EXPECT_EQ(p.verguias, pref.verguias);
                        }});
        // A value written twice among the last lines, all numbers after three
        // Booleans (each may be written as a number): the count of lines left says a
        // line is extra, not which; the items of that run take their defaults, and
        // no paper or indent is read from its neighbour's line.
        const char* const lastRun[] = {"subrayado", "vgrid", "verguias", "origenx", "origeny",
                                       "zoom", "sangriaizq", "sangriasup", "anchopapel", "altopapel"};
        // Each item as saved: those named from the start-up defaults, the others
        // as their own lines give them; the zoom saved is the view's own.
        const auto savedAs = [&](std::vector<const char*> defaulted, Preferencias written) {
            return [=](const Files&, const Preferencias& p, const Tabla&) {
                for (const PreferencesItem& item : PreferencesFileItems()) {
                    if (qstrcmp(item.name, "zoom") == 0)
                        continue;
                    const bool named = std::any_of(defaulted.begin(), defaulted.end(),
                                                   [&](const char* name) { return qstrcmp(item.name, name) == 0; });
                    std::visit(Overloaded{[](GuideRun) {},
                                          [&](auto f) { EXPECT_EQ(p.*f, (named ? Entorno : written).*f) << item.name; }},
                               item.field);
                }
            };
        };
        const auto runAsDefaults = savedAs({std::begin(lastRun), std::end(lastRun)}, pref);
        for (const char* twice : {"origenx", "origeny", "zoom", "sangriaizq", "sangriasup", "anchopapel", "altopapel"})
            rows.push_back({QStringLiteral("the line of %1 written twice").arg(QLatin1String(twice)),
                            [&, twice](Files& f) {
                                QList<QByteArray> lines = f[Dv0].split('\n');
                                lines.insert(line(twice) - 1, lines[line(twice) - 1]);
                                f[Dv0] = lines.join('\n');
                            },
                            {Dv0},
                            {QStringLiteral("Sobra una de las líneas %1 a %2")
                                 .arg(line("subrayado"))
                                 .arg(line("altopapel") + 1),
                             "«Origen horizontal de la vista»", "«Ancho del papel»", "«Alto del papel»"},
                            asWritten, {Mv0, Tv0}, {}, {}, runAsDefaults});
        // A Boolean written as a number (True) and the numbering base's line gone:
        // which line went cannot be told, and every item that would be saved
        // otherwise than its own line says is named. The table file gives the base.
        // (The bold flag set and a top margin of 1.1: lines the base's could not be.)
        Preferencias compTrue = pref;
        compTrue.comp = compTrue.negrita = true;
        compTrue.CABECERA = 1.1;
        rows.push_back({"comp written as a number, the base's line removed",
                        [&](Files& f) {
                            f[Dv0] = WithLine(WithLine(f[Dv0], line("negrita"), "#TRUE#"), line("CABECERA"), "1.1");
                            f[Dv0] = WithoutLine(WithLine(f[Dv0], line("comp"), "-1"), line("base"));
                        },
                        {Dv0}, {"«Base de numeración»", "«Compensado automático»"}, asWritten, {Mv0, Tv0}, {}, {},
                        savedAs({"comp"}, compTrue)});
    }
    // ---- end of the block ----
    // Each value the field reader brings within what can be laid out, on its own.
    const struct {
        const char* member;
        int offset;
        double value;
    } beyond[] = {
        {"x", RegistroCampoDisco::x, std::numeric_limits<double>::quiet_NaN()},
        {"y", RegistroCampoDisco::y, 1e12},
        {"marcaguiah", RegistroCampoDisco::marcaguiah, -1e12},
        {"marcaguiav", RegistroCampoDisco::marcaguiav, 1e12},
        {"tamano", RegistroCampoDisco::tamano, -1e9},
        {"anchofuente", RegistroCampoDisco::anchofuente, 1e9},
        {"tamanooriginal", RegistroCampoDisco::tamanooriginal, 1e9},
        {"anchopx", RegistroCampoDisco::anchopx, 1e9},
        {"altopx", RegistroCampoDisco::altopx, -1e9},
        {"anchopx0", RegistroCampoDisco::anchopx0, 1e9},
        {"altopx0", RegistroCampoDisco::altopx0, 1e9},
        {"anchotexto", RegistroCampoDisco::anchotexto, 1e9},
        {"altotexto", RegistroCampoDisco::altotexto, 1e9},
        {"anchonominal", RegistroCampoDisco::anchonominal, 1e9},
        {"altonominal", RegistroCampoDisco::altonominal, -1e9},
        {"anchomm", RegistroCampoDisco::anchomm, 1e9},
        {"altomm", RegistroCampoDisco::altomm, 1e9},
        {"a box larger than a picture", -1, 4000},
        {"a box a little larger than a picture", -1, 1500},
        {"a font too large for its text", -2, -10000},
    };
    for (const auto& b : beyond) {
        Edit damage = [b](Files& f) {
            if (b.offset == -1)
                f[Mv0] = WithDouble(WithDouble(f[Mv0], 1, RegistroCampoDisco::anchonominal, b.value),
                                    1, RegistroCampoDisco::altonominal, b.value);
            else if (b.offset == -2)
                f[Mv0] = WithDouble(WithDouble(f[Mv0], 1, RegistroCampoDisco::tamano, b.value), 1,
                                    RegistroCampoDisco::altopx, b.value * 96 / 72);
            else
                f[Mv0] = WithDouble(f[Mv0], 1, b.offset, b.value);
        };
        rows.push_back({QStringLiteral("a field's %1 beyond what can be laid out").arg(QLatin1String(b.member)), damage,
                        {Mv0}, {"6: Desbordamiento"}, asWritten, {Dv0, Tv0}});
    }
    const struct {
        const char* member;
        int offset;
        float value;
    } beyondSingle[] = {
        {"tamano0", RegistroCampoDisco::tamano0, -1e9f},
        {"compx", RegistroCampoDisco::compx, 1e30f},
        {"compy", RegistroCampoDisco::compy, -1e30f},
    };
    for (const auto& b : beyondSingle)
        rows.push_back({QStringLiteral("a field's %1 beyond what can be laid out").arg(QLatin1String(b.member)),
                        [b](Files& f) { f[Mv0] = WithValue<float>(f[Mv0], 1, b.offset, b.value); }, {Mv0},
                        {"6: Desbordamiento"}, asWritten, {Dv0, Tv0}});
    for (const int offset : {RegistroCampoDisco::despx, RegistroCampoDisco::despy})
        rows.push_back({QStringLiteral("a field's offset at %1 beyond what can be laid out").arg(offset),
                        [offset](Files& f) { f[Mv0] = WithValue<qint32>(f[Mv0], 1, offset, -2000000000); }, {Mv0},
                        {"6: Desbordamiento"}, asWritten, {Dv0, Tv0}});
    rows.push_back({"a rotation beyond what can be laid out",
                    [](Files& f) { f[Mv0] = WithValue<qint16>(f[Mv0], 1, RegistroCampoDisco::angulo, 32767); }, {Mv0},
                    {"6: Desbordamiento"}, asWritten, {Dv0, Tv0}});
    // A text cut when written elsewhere (no end mark) cannot be saved whole.
    const auto withFont = [](const QByteArray& face) {
        return [face](Files& f) { f[Mv0].replace(RegistroCampoDisco::fuente, RegistroCampoDisco::anchoFuente, face); };
    };
    rows.push_back({"a font name that fills its field with no end mark", withFont("Liberation Sans Condensed Bold"),
                    {Mv0}, {"el nombre de la fuente del campo 1 llena sus 30 caracteres sin la marca de fin"},
                    withFont("Liberation Sans Condensed Bol|")});
    // A kind that does not exist becomes no kind, which shows and prints as it did.
    rows.push_back({"a field of a kind that does not exist",
                    [](Files& f) { f[Mv0] = WithValue<qint16>(f[Mv0], 1, RegistroCampoDisco::tipo, 32767); }, {Mv0},
                    {"(6: el campo 1 es del tipo 32767, que no existe"},
                    [](Files& f) { f[Mv0] = WithValue<qint16>(f[Mv0], 1, RegistroCampoDisco::tipo, 0); }});
    // A font far wider than high is brought down for its text as a font too high is,
    // keeping its proportion, before its box is first drawn: the box is drawn at its
    // size, where the font as written would make a picture beyond the largest.
    rows.push_back({"a font far wider than high for its text",
                    [](Files& f) {
                        f[Mv0] = WithValue<qint16>(f[Mv0], 1, RegistroCampoDisco::sindeformar, 0);
                        f[Mv0] = WithDouble(f[Mv0], 1, RegistroCampoDisco::anchofuente, 9000);
                        f[Mv0] = WithDouble(f[Mv0], 1, RegistroCampoDisco::anchopx, 12000);
                    },
                    {Mv0}, {"está dañado (6: Desbordamiento)"}, asWritten, {Dv0, Tv0}, {}, {},
                    [&doc](const Files& saved, const Preferencias& pref, const Tabla&) {
                        const Campo c = DecodeFieldFile(saved[Mv0], pref).fields.at(1).campo;
                        EXPECT_GT(c.anchofuente, 0);
                        EXPECT_LT(c.anchofuente, 9000 / 2);
                        EXPECT_NEAR(c.anchofuente / c.tamano, 9000 / -12.0, 1e-6) << "its proportion kept";
                        EXPECT_NEAR(c.anchopx / c.anchofuente, 12000 / 9000.0, 1e-6);
                        const FieldBox& box = (*doc->PICTEXT)[1];
                        EXPECT_NEAR(box.Width(), c.anchonominal * doc->FactorZoom, 0.5);
                        EXPECT_NEAR(box.Height(), c.altonominal * doc->FactorZoom, 0.5);
                    }});

    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what.toStdString());
        const QString name = QStringLiteral("doc%1").arg(++n);
        const auto pathOf = [&](int f) { return Path(name + QLatin1String(kExtension[f])); };
        Files damaged = base;
        row.damage(damaged);
        for (int f : {Dv0, Mv0, Tv0})
            testsupport::WriteBytes(pathOf(f), damaged[size_t(f)]);
        // A file made too large to read is kept as it is, never read whole here.
        std::array<qint64, 3> sizeOnDisk{};
        if (row.onDisk) {
            row.onDisk(name);
            for (int f : {Dv0, Mv0, Tv0})
                sizeOnDisk[size_t(f)] = QFileInfo(pathOf(f)).size();
        }
        if (row.around)
            row.around();

        services().messages->shown.clear();
        const size_t apart = size_t(row.toldApart.size());
        for (size_t i = 0; i < apart + row.named.size(); ++i)
            services().messages->expect(vbOK);
        doc = Open(pathOf(Dv0));
        if (row.around)
            row.around();
        ASSERT_TRUE(doc);
        const auto shown = services().messages->shown;
        ASSERT_EQ(shown.size(), apart + row.named.size());
        for (size_t i = 0; i < apart; ++i) {
            EXPECT_TRUE(shown[i].text.contains(row.toldApart[qsizetype(i)])) << shown[i].text.toStdString();
            EXPECT_FALSE(shown[i].text.contains(name)) << "no file is charged: " << shown[i].text.toStdString();
        }
        QString all;
        for (size_t i = apart; i < shown.size(); ++i) {
            EXPECT_TRUE(shown[i].text.contains(pathOf(row.named[i - apart]))) << shown[i].text.toStdString();
            EXPECT_TRUE(shown[i].text.endsWith(QStringLiteral("se conservará aparte."))
                        || shown[i].text.endsWith(QStringLiteral("se elimine la tabla.")))
                << "the message says the file will be kept: " << shown[i].text.toStdString();
            all += shown[i].text;
        }
        for (const QString& says : row.says)
            EXPECT_TRUE(all.contains(says)) << says.toStdString() << "\n" << all.toStdString();
        if (apart > 0) {
            EXPECT_FALSE(all.contains(QStringLiteral("también falló"))) << all.toStdString();
        }
        EXPECT_EQ(doc->Modificado, !row.named.empty());

        // Save: every damaged file kept as it was, named in one message.
        services().messages->shown.clear();
        const size_t noTableMessages = row.noTable ? 1u : 0u;
        for (size_t i = 0; i < noTableMessages + (row.named.empty() ? 0u : 1u); ++i)
            services().messages->expect(vbOK);
        Save();
        EXPECT_FALSE(doc->Modificado);
        ASSERT_EQ(services().messages->shown.size(), noTableMessages + (row.named.empty() ? 0u : 1u));
        for (File f : row.named) {
            const QString kept = Path(name + QStringLiteral("-dañada") + QLatin1String(kExtension[f]));
            EXPECT_TRUE(services().messages->shown[noTableMessages].text.contains(kept))
                << services().messages->shown[noTableMessages].text.toStdString();
            const QFileInfo info(kept);
            ASSERT_TRUE(info.isFile()) << kept.toStdString();
            if (row.onDisk)
                EXPECT_EQ(info.size(), sizeOnDisk[size_t(f)]); // the file too large to read, kept without a copy
            else
                EXPECT_EQ(Bytes(kept), damaged[size_t(f)]) << "the kept file, as it was";
        }
        Files expected = base;
        row.saved(expected);
        for (File f : row.compared) {
            const QByteArray saved = Bytes(pathOf(f));
            if (f == Mv0) {
                ASSERT_EQ(saved.size(), expected[Mv0].size());
                for (int k = 1; k <= saved.size() / RegistroCampoDisco::kLongitud; ++k)
                    ASSERT_EQ(Record(saved, k), Record(expected[Mv0], k)) << "record " << k;
            } else {
                EXPECT_EQ(CrLfLines(saved), CrLfLines(expected[size_t(f)])) << kExtension[f];
            }
        }
        // Whatever the save wrote is a file the program reads whole.
        const PreferencesReading savedPref = ReadPreferencesFile(pathOf(Dv0), Preferencias());
        EXPECT_TRUE(savedPref.whole());
        EXPECT_TRUE(DecodeFieldFile(Bytes(pathOf(Mv0)), savedPref.pref).whole);
        if (row.check)
            row.check({Bytes(pathOf(Dv0)), Bytes(pathOf(Mv0)), Bytes(pathOf(Tv0))}, savedPref.pref,
                      ReadTableFileAsFarAsReadable(pathOf(Tv0)).table);
        EXPECT_TRUE(ReadTableFileAsFarAsReadable(pathOf(Tv0)).whole());
        doc->Modificado = false;
        main().comun(1, 3);
    }
}

// A field file of noise, records of one byte over and over as a worn disk or a bad
// copy leaves them, opens as a sound file of as many fields does: the damaged sizes
// are held to what a sheet shows before any box is drawn, each box is measured from
// its text, and all the pictures take no more than the sound fields' do; one short
// message names the first damaged fields and counts the rest. The save keeps the
// noise beside the document and writes what it shows, which opens in silence.
TEST_F(DamagedFilesTest, AFieldFileOfNoiseOpensAsItsSoundPeerWithOneShortMessage)
{
    constexpr int kRecords = 12;
    const QString noise = QStringLiteral("noise.dv0");
    std::vector<StoredField> fields{StoredField{}};
    for (int i = 1; i <= kRecords; ++i)
        fields.push_back(doctest::Stored(doctest::NumberField(Integer(i), 10 + 15 * (i % 10), 60 + 10 * (i / 10))));
    for (const QString& name : {QStringLiteral("peer.dv0"), noise})
        SaveDocumentFiles(Path(name), DocumentFilesContents{doctest::RoundPreferences(), fields, ListaCambios(),
                                                            NinetySixRows(), std::vector<Imagen>(1), 0});
    const auto pictureBytes = [](const Form3& doc) {
        qint64 bytes = 0;
        for (int i = 1; i <= doc.PICTEXT->UBound(); ++i)
            bytes += (*doc.PICTEXT)[i].Picture().sizeInBytes();
        return bytes;
    };
    const auto close = [this](Form3& doc) {
        doc.Modificado = false;
        main().comun(1, 3);
    };
    Form3* doc = Open(Path(QStringLiteral("peer.dv0")));
    ASSERT_TRUE(doc);
    ASSERT_TRUE(services().messages->shown.empty());
    const qint64 peerBytes = pictureBytes(*doc);
    close(*doc);

    const QString mv0 = Path(QStringLiteral("noise.mv0"));
    const struct {
        const char* what;
        QByteArray record;
    } cases[] = {
        {"1017 x and a byte", QByteArray(1017, 'x') + '\x01'},
        {"letters", QByteArray(1018, 'A')},
        {"bytes of all ones", QByteArray(1018, '\xff')},
        {"labels of control characters", QByteArray("\x05\x00", 2).repeated(1018 / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = c.record.repeated(kRecords);
        testsupport::WriteBytes(mv0, bytes);
        services().messages->shown.clear();
        services().messages->expect(vbOK);
        doc = Open(Path(noise));
        ASSERT_TRUE(doc);
        ASSERT_EQ(services().messages->shown.size(), 1u);
        const QString message = services().messages->shown[0].text;
        EXPECT_TRUE(message.startsWith(QStringLiteral("Los campos 1, 2, 3, 4, 5 y otros %1 del archivo %2 están dañados (")
                                           .arg(kRecords - 5)
                                           .arg(mv0)))
            << message.toStdString();
        EXPECT_LT(message.size() - mv0.size(), 400) << message.toStdString();

        ASSERT_EQ(doc->PICTEXT->UBound(), kRecords);
        for (int i = 1; i <= kRecords; ++i) {
            SCOPED_TRACE(i);
            const FieldBox& box = (*doc->PICTEXT)[i];
            EXPECT_LE(box.Width(), kMaxLengthMm * doc->FactorZoom);
            EXPECT_LE(box.Height(), kMaxLengthMm * doc->FactorZoom);
            const Campo& f = doc->Campos[size_t(i)];
            EXPECT_LE(std::abs(f.tamano), kMaxFontSizePoints);
            EXPECT_LE(std::abs(f.anchofuente), kMaxFontSizePoints);
            EXPECT_LE(std::abs(f.altopx), kMaxFontSizePoints / 72 * 96);
            EXPECT_LE(std::abs(f.anchopx), kMaxFontSizePoints / 72 * 96);
        }
        const qint64 noiseBytes = pictureBytes(*doc);
        EXPECT_LE(noiseBytes, peerBytes);

        services().messages->shown.clear();
        services().messages->expect(vbOK);
        Save();
        ASSERT_EQ(services().messages->shown.size(), 1u);
        EXPECT_EQ(Bytes(Path(QStringLiteral("noise-dañada.mv0"))), bytes) << "the noise kept as it was";
        QFile::remove(Path(QStringLiteral("noise-dañada.mv0")));
        close(*doc);
        services().messages->shown.clear();
        doc = Open(Path(noise));
        ASSERT_TRUE(doc);
        EXPECT_TRUE(services().messages->shown.empty()) << "what the save wrote is read as written";
        EXPECT_EQ(pictureBytes(*doc), noiseBytes);
        close(*doc);
    }
}

namespace {

// Where each Double and each Int16 of a field record lies.
constexpr int kDoubles[] = {779, 787, 832, 840, 848, 856, 864, 872, 880, 888, 900, 908, 932, 940, 948, 956, 964};
constexpr int kInt16s[] = {0, 2, 4, 771, 773, 775, 777, 795, 830, 896, 898};

// Every record of a field file with the values at the offsets given set to v.
template <class T, size_t N>
QByteArray WithEvery(QByteArray mv0, const int (&offsets)[N], T v)
{
    for (int k = 1; k <= int(mv0.size() / RegistroCampoDisco::kLongitud); ++k)
        for (const int offset : offsets)
            mv0 = WithValue(mv0, k, offset, v);
    return mv0;
}

// The bytes of a picture of the view, with the few pixels a box keeps beyond its edges.
qint64 ViewPictureBytes(const Form3& doc)
{
    const QSize view = doc.Picture1->size();
    return qint64(view.width() + 18) * (view.height() + 18) * 4;
}

} // namespace

// What an open costs follows the number of fields, never the values they hold. A
// field file of the sound document's numbers and short labels with its records
// damaged (sizes beyond any sheet, every value at 1e300, -1e300, 1000 or not a
// number, every Int16 at its top, noise, short texts in fonts beyond any sheet)
// opens making no picture larger than the view, and so does the sound document
// with any one member of every field alone at the largest value its record holds
// (a drawn font a thousand points wide in boxes of its sound size, a text at the
// most characters); where the fields stand off the view, their boxes keep their
// sound size or their sizes are measured again from their texts the pictures take
// no more than twice the bytes the sound document's do, and faces of names no font
// answers to are looked up once, not once a field. No picture keeps a paint engine
// once the document shows, and no more glyphs are drawn one by one than twice the
// sound document's. Pictures, engines, face look-ups and glyphs are counted as the
// device contexts make and draw them.
TEST_F(DamagedFilesTest, AnOpenCostsWhatItsSoundPeerCostsWhateverTheFieldsHold)
{
    constexpr int kRecords = 40;
    std::vector<StoredField> fields{StoredField{}};
    for (int i = 1; i <= kRecords; ++i) {
        const double x = 10 + 15 * (i % 10), y = 60 + 10 * (i / 10);
        fields.push_back(doctest::Stored(i % 2 ? doctest::NumberField(Integer(i), x, y)
                                               : doctest::LabelField(QString(1 + i % 3, u'W'), x, y)));
    }
    for (const QString& name : {QStringLiteral("peer.dv0"), QStringLiteral("damaged.dv0")})
        SaveDocumentFiles(Path(name), DocumentFilesContents{doctest::RoundPreferences(), fields, ListaCambios(),
                                                            NinetySixRows(), std::vector<Imagen>(1), 0});
    const QString mv0 = Path(QStringLiteral("damaged.mv0"));
    const QByteArray sound = Bytes(mv0);
    ASSERT_EQ(sound.size(), kRecords * RegistroCampoDisco::kLongitud);
    const auto close = [this](Form3& doc) {
        doc.Modificado = false;
        main().comun(1, 3);
    };
    platform::TakePicturesMade();
    platform::TakeFacesLookedUp();
    platform::TakeGlyphsDrawn();
    Form3* doc = Open(Path(QStringLiteral("peer.dv0")));
    ASSERT_TRUE(doc);
    QCoreApplication::processEvents(); // the page painted, as the user sees it
    ASSERT_TRUE(services().messages->shown.empty());
    const platform::PicturesMade peer = platform::TakePicturesMade();
    const qint64 peerGlyphs = platform::TakeGlyphsDrawn();
    ASSERT_GT(peerGlyphs, 0);
    EXPECT_EQ(platform::PaintEnginesHeld(), 0) << "the sound document's boxes keep no paint engine";
    // The peer's faces, looked up now or before (the counter counts a name once).
    const qint64 peerFaces = std::max<qint64>(platform::TakeFacesLookedUp(), 3);
    const qint64 view = ViewPictureBytes(*doc);
    close(*doc);

    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr int kSizes[] = {RegistroCampoDisco::anchopx, RegistroCampoDisco::altopx, RegistroCampoDisco::anchopx0,
                              RegistroCampoDisco::altopx0, RegistroCampoDisco::anchomm, RegistroCampoDisco::altomm};
    constexpr int kFonts[] = {RegistroCampoDisco::anchopx, RegistroCampoDisco::altopx, RegistroCampoDisco::tamano,
                              RegistroCampoDisco::anchofuente, RegistroCampoDisco::tamanooriginal};
    std::mt19937 noise(20261216);
    QByteArray random(sound.size(), '\0');
    for (char& b : random)
        b = static_cast<char>(noise() & 0xFF);
    struct Case {
        std::string what;
        QByteArray mv0;
        bool asCheapAsThePeer; // every field off the view or at its sound size
        bool sound = false;    // every value one the file keeps as it stands: no message
    };
    std::vector<Case> cases{
        {"sizes at 1e300", WithEvery(sound, kSizes, 1e300), true},
        {"sizes at -1e300", WithEvery(sound, kSizes, -1e300), true},
        {"every Double at 1e300", WithEvery(sound, kDoubles, 1e300), true},
        {"every Double at -1e300", WithEvery(sound, kDoubles, -1e300), true},
        {"every Double not a number", WithEvery(sound, kDoubles, nan), true},
        {"every Double at 1000 and every Int16 at its top",
         WithEvery(WithEvery(sound, kDoubles, 1000.0), kInt16s, qint16(32767)), true},
        {"every Int16 at its top", WithEvery(sound, kInt16s, qint16(32767)), false},
        {"noise", random, false},
        {"short texts in fonts of 1e300", WithEvery(sound, kFonts, 1e300), false},
        {"short texts in fonts of -1e300", WithEvery(sound, kFonts, -1e300), false},
    };
    // The sound fields drawn in their stored width (as the font command leaves them),
    // so that the drawn font's width counts.
    std::vector<StoredField> deformed = fields;
    std::vector<Campo> sample;
    for (size_t i = 1; i < deformed.size(); ++i) {
        Campo& f = deformed[i].campo;
        f.sindeformar = false;
        f.anchofuente = std::abs(f.tamano) / 2;
        sample.push_back(f);
    }
    for (const testsupport::MemberAtBound& member : testsupport::MembersAtTheirBounds(sample, doctest::RoundPreferences())) {
        std::vector<StoredField> atBound = deformed;
        for (size_t i = 1; i < atBound.size(); ++i)
            member.set(atBound[i].campo);
        // Boxes at their largest show as much as the view does.
        const std::string name = member.name;
        const bool boxSize = name == "anchonominal" || name == "altonominal";
        cases.push_back({name + " at its bound", EncodeFieldFile(atBound, ListaCambios()), !boxSize, true});
    }
    // Boxes far wider than their texts, each short of a view's pixels.
    std::vector<StoredField> strips = deformed;
    for (size_t i = 1; i < strips.size(); ++i) {
        strips[i].campo.anchonominal = 1000;
        strips[i].campo.altonominal = 4;
    }
    cases.push_back({"boxes of 1000 x 4 mm", EncodeFieldFile(strips, ListaCambios()), true, true});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool damaged = !c.sound;
        testsupport::WriteBytes(mv0, c.mv0);
        services().messages->shown.clear();
        if (damaged)
            services().messages->expect(vbOK);
        platform::TakePicturesMade();
        platform::TakeFacesLookedUp();
        platform::TakeGlyphsDrawn();
        doc = Open(Path(QStringLiteral("damaged.dv0")));
        ASSERT_TRUE(doc);
        QCoreApplication::processEvents();
        const platform::PicturesMade made = platform::TakePicturesMade();
        // A text at its most characters in its sound box shows as ink, not as glyphs
        // drawn one by one.
        EXPECT_LE(platform::TakeGlyphsDrawn(), 2 * peerGlyphs) << "glyphs drawn one by one, the peer's " << peerGlyphs;
        EXPECT_EQ(services().messages->shown.size(), damaged ? 1u : 0u);
        // Only names a font might answer to are looked up one by one. The damaged files
        // name the peer's faces; noise names none a font answers to, each asked as the
        // one stand-in (alone, or between commas).
        EXPECT_LE(platform::TakeFacesLookedUp(), c.mv0 == random ? 2 : peerFaces)
            << "names no font answers to looked up once";
        EXPECT_LE(made.largest, view) << "no picture larger than the view";
        EXPECT_EQ(platform::PaintEnginesHeld(), 0) << "boxes drawn keep no paint engine";
        if (c.asCheapAsThePeer) {
            EXPECT_LE(made.bytes, 2 * peer.bytes) << "pictures of " << made.bytes << " bytes, the peer's " << peer.bytes;
        }
        // A damaged field is held to what a sheet shows; a sound one is taken as it stands.
        for (int i = 1; damaged && i <= doc->PICTEXT->UBound(); ++i) {
            SCOPED_TRACE(i);
            const Campo& f = doc->Campos[size_t(i)];
            EXPECT_LE(std::abs(f.tamano), kMaxFontSizePoints);
            EXPECT_LE(std::abs(f.anchofuente), kMaxFontSizePoints);
            EXPECT_LE(std::abs(f.altopx), kMaxFontSizePoints / 72 * 96);
            EXPECT_LE(std::abs(f.anchopx), kMaxFontSizePoints / 72 * 96);
            EXPECT_LE((*doc->PICTEXT)[i].Width(), kMaxLengthMm * doc->FactorZoom);
            EXPECT_LE((*doc->PICTEXT)[i].Height(), kMaxLengthMm * doc->FactorZoom);
        }
        close(*doc);
    }
}

// A sound document whose fields are as large as the tools make them (the largest
// font, a box of 4000 x 400 mm) opens and scrolls drawing no picture larger than
// the view: each box holds what the view shows of it where no box in front covers
// it, and a scroll step draws about as many pixels as the view shows, not a view a
// box. Laid as a staircase, each box a step across and down from the one behind
// it, what shows of a box is an L; laid as a sheet's grid, each box in front of
// those before it in its row and the rows above, what shows is its cell.
TEST_F(DamagedFilesTest, FieldsAtTheToolsBoundsOpenAndScrollWithPicturesNoLargerThanTheView)
{
    struct Layout {
        const char* name;
        int fields;
        int columns; // boxes a row; the staircase's rows hold one box
        double stepX, stepY;
        double views; // the most the open or a scroll step may draw, in views
    };
    const Layout layouts[] = {{"staircase", 6, 1, 20, 30, 3}, {"grid", 16, 4, 40, 12, 1.5}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::vector<StoredField> fields{StoredField{}};
        for (int i = 0; i < layout.fields; ++i) {
            const int across = layout.columns == 1 ? i : i % layout.columns;
            const int down = i / layout.columns;
            Campo c = doctest::LabelField(QString(i % 3 + 1, u'W'), 30 + layout.stepX * across,
                                          50 + layout.stepY * down);
            c.tamano = c.tamanooriginal = -kMaxFontSizePoints;
            c.altopx = c.altopx0 = -kMaxFontSizePoints / 72 * 96;
            c.anchonominal = c.anchomm = 4000;
            c.altonominal = c.altomm = 400;
            fields.push_back(doctest::Stored(c));
        }
        const QString path = Path(QStringLiteral("%1.dv0").arg(QLatin1String(layout.name)));
        SaveDocumentFiles(path, DocumentFilesContents{doctest::RoundPreferences(), fields, ListaCambios(),
                                                      NinetySixRows(), std::vector<Imagen>(1), 0});
        platform::TakePicturesMade();
        Form3* doc = Open(path);
        ASSERT_TRUE(doc);
        EXPECT_TRUE(services().messages->shown.empty()) << "the document is sound";
        const qint64 view = ViewPictureBytes(*doc);
        const auto shownAndPainted = [&] {
            QCoreApplication::processEvents();
            return platform::TakePicturesMade();
        };
        const platform::PicturesMade opened = shownAndPainted();
        EXPECT_LE(opened.largest, view);
        EXPECT_LE(opened.bytes, layout.views * view) << opened.count << " pictures for a view of " << view << " bytes";
        const auto eachBoxHoldsWhatShowsOfIt = [&] {
            const PageCanvas& canvas = *doc->Picture2;
            for (int i = 1; i <= layout.fields; ++i) {
                SCOPED_TRACE(i);
                const FieldBox& box = (*doc->PICTEXT)[i];
                EXPECT_NEAR(box.Width(), 4000, 1);
                QRegion shows = QRegion(box.geometry()) & canvas.ViewRect();
                for (int j = i + 1; j <= layout.fields; ++j)
                    shows -= (*doc->PICTEXT)[j].geometry();
                const QRect held = box.PartIn(shows.boundingRect(), box.SizePx());
                const auto text = [](const QRect& r) {
                    return testing::Message() << r.width() << "x" << r.height() << " at " << r.x() << "," << r.y();
                };
                EXPECT_TRUE(held.isEmpty() || box.PictureWindow().contains(held))
                    << "holds " << text(box.PictureWindow()) << " of " << text(held);
            }
        };
        eachBoxHoldsWhatShowsOfIt();
        // A page step across and down from where the document opened, then far and wide.
        const auto step = [&](QScrollBar& bar) { return bar.value() + bar.pageStep(); };
        const std::pair<int, int> scrolls[] = {{step(*doc->HScroll1), step(*doc->VScroll1)},
                                               {doc->HScroll1->maximum(), doc->VScroll1->maximum()},
                                               {doc->HScroll1->maximum() / 2, 0},
                                               {0, doc->VScroll1->maximum() / 2},
                                               {doc->HScroll1->maximum() / 4, doc->VScroll1->maximum() / 4}};
        for (const auto& [h, v] : scrolls) {
            SCOPED_TRACE(testing::Message() << h << ", " << v);
            doc->HScroll1->setValue(h);
            doc->VScroll1->setValue(v);
            const platform::PicturesMade made = shownAndPainted();
            eachBoxHoldsWhatShowsOfIt();
            EXPECT_LE(made.largest, view);
            EXPECT_LE(made.bytes, layout.views * view) << made.count << " pictures for a view of " << view << " bytes";
        }
        if (layout.columns == 1) {
            // A field that can no longer be drawn (a face name longer than any font's)
            // opens no message from a paint, however often the canvas paints.
            doc->ShowWorkArea();
            QCoreApplication::processEvents();
            doc->Campos[1].fuente = QString(40, u'F');
            FieldBox& back = (*doc->PICTEXT)[1];
            back.Cls();
            back.Refresh();
            for (int i = 0; i < 3; ++i) {
                doc->Picture2->repaint();
                QCoreApplication::processEvents();
            }
            EXPECT_TRUE(services().messages->shown.empty());
        }
        doc->Modificado = false;
        main().comun(1, 3);
    }
}

// What a box's drawing costs follows what the view shows of it, whatever its width or
// height: a sheet of fields whose boxes are all as wide, or all as high, as anything
// from a sound size to the largest the reader takes, in sound boxes and in boxes of
// no size (a pixel, as a field file whose boxes were never measured leaves them),
// opened as Ctrl+O opens it and then zoomed in once from the View menu. Each step
// makes pictures of no more bytes than its sound peer's and twice the view's, none
// larger than the view, draws no more glyphs one by one than its peer (or than once
// each character shown: a far stretched box the view does not show draws no text
// until a paint shows part of it) and leaves no paint engine, however far beyond
// the view the boxes reach.
TEST_F(DamagedFilesTest, WhatABoxCostsFollowsWhatTheViewShowsOfItWhateverItsWidthOrHeight)
{
    constexpr int kColumns = 30, kRows = 40;
    enum Kind { Sound, NoSize };
    enum Dimension { Width, Height };
    const auto fieldsOf = [&](Kind kind, Dimension dimension, double mm) {
        std::vector<StoredField> fields{StoredField{}};
        for (int i = 0; i < kColumns * kRows; ++i) {
            const double x = 4 + 6.5 * (i % kColumns), y = 10 + 6.8 * (i / kColumns);
            Campo c = i % 2 ? doctest::NumberField(Integer(1 + i % 9), x, y)
                            : doctest::LabelField(QString(1 + i % 3, u'W'), x, y);
            if (kind == NoSize)
                c.anchonominal = c.altonominal = 0;
            if (mm > 0)
                (dimension == Width ? c.anchonominal : c.altonominal) = mm;
            fields.push_back(doctest::Stored(c));
        }
        return fields;
    };
    const QString path = Path(QStringLiteral("boxes.dv0"));
    SaveDocumentFiles(path, DocumentFilesContents{doctest::RoundPreferences(), {StoredField{}}, ListaCambios(),
                                                  NinetySixRows(), std::vector<Imagen>(1), 0});
    struct Cost {
        platform::PicturesMade made;
        qint64 glyphs = 0;
    };
    struct Steps {
        Cost opened, zoomed;
        qint64 view = 0;
        qint64 characters = 0; // of the texts the boxes show
    };
    const auto openAndZoom = [&](Kind kind, Dimension dimension, double mm) {
        testsupport::WriteBytes(Path(QStringLiteral("boxes.mv0")),
                                EncodeFieldFile(fieldsOf(kind, dimension, mm), ListaCambios()));
        const auto cost = [] {
            QCoreApplication::processEvents(); // the page painted, as the user sees it
            return Cost{platform::TakePicturesMade(), platform::TakeGlyphsDrawn()};
        };
        Steps steps;
        platform::TakePicturesMade();
        platform::TakeGlyphsDrawn();
        Form3* doc = Open(path);
        if (!doc) {
            ADD_FAILURE() << "not opened";
            return steps;
        }
        steps.opened = cost();
        for (int i = 1; i <= doc->PICTEXT->UBound(); ++i)
            steps.characters += (*doc->PICTEXT)[i].Tag.size();
        EXPECT_EQ(platform::PaintEnginesHeld(), 0) << "boxes drawn keep no paint engine";
        const Integer zoom = doc->Zoom;
        doc->ElementoMenu(QStringLiteral("e245"))->trigger(); // Ver > Zoom > Acercar
        EXPECT_EQ(doc->Zoom, zoom + PasoZoom);
        steps.zoomed = cost();
        EXPECT_EQ(platform::PaintEnginesHeld(), 0) << "boxes drawn keep no paint engine";
        EXPECT_TRUE(services().messages->shown.empty()) << "the document is sound";
        steps.view = ViewPictureBytes(*doc);
        doc->Modificado = false;
        main().comun(1, 3);
        return steps;
    };
    for (const Kind kind : {Sound, NoSize}) {
        SCOPED_TRACE(kind == Sound ? "sound boxes" : "boxes of no size");
        const Steps peer = openAndZoom(kind, Width, 0);
        for (const Dimension dimension : {Width, Height})
            for (const double mm : {100.0, 500.0, 1000.0, 3000.0, kMaxBoxMm}) {
                SCOPED_TRACE(testing::Message() << (dimension == Width ? "width " : "height ") << mm << " mm");
                const Steps steps = openAndZoom(kind, dimension, mm);
                for (const auto& [step, cost, peerCost] : {std::tuple("open", steps.opened, peer.opened),
                                                           std::tuple("zoom step", steps.zoomed, peer.zoomed)}) {
                    SCOPED_TRACE(step);
                    EXPECT_LE(cost.made.largest, steps.view) << "no picture larger than the view";
                    EXPECT_LE(cost.made.bytes, peerCost.made.bytes + 2 * steps.view)
                        << cost.made.count << " pictures; the peer's " << peerCost.made.bytes << " bytes, a view's "
                        << steps.view;
                    EXPECT_LE(cost.glyphs, std::max(peerCost.glyphs, steps.characters))
                        << "glyphs drawn one by one, of texts of " << steps.characters << " characters; the peer "
                        << peerCost.glyphs;
                }
            }
    }
}

// A file damaged all through is said as briefly as one damaged in a few places:
// each list the message gives names its first items and counts the rest, and an
// item is quoted by its first characters.
TEST_F(DamagedFilesTest, AFileDamagedAllThroughIsSaidAsBrieflyAsOneDamagedInAFewPlaces)
{
    const QString path = Path(QStringLiteral("todo.dv0"));
    SaveDocumentFiles(path, DocumentFilesContents{doctest::RoundPreferences(), {StoredField{}}, ListaCambios(),
                                                  NinetySixRows(), std::vector<Imagen>(1), 0});
    // Preferences of noise: every item takes its default.
    testsupport::WriteBytes(path, QByteArray("\x01\x02 nada, nada\r\n").repeated(200));
    // A table whose every row number is written with a fraction, and one written
    // with a decimal comma and a long tail.
    constexpr int kRows = 20000;
    QByteArray table = QStringLiteral("1\r\n0\r\n0\r\n1\r\n%1\r\n1\r\n%1\r\n").arg(kRows).toLatin1();
    table += "\"K1\"\r\n1\r\n1,0" + QByteArray(5000, '0') + "\r\n1\r\n";
    for (int r = 2; r <= kRows; ++r)
        table += QStringLiteral("\"K%1\"\r\n1\r\n%1.5\r\n%1\r\n").arg(r).toLatin1();
    testsupport::WriteBytes(Path(QStringLiteral("todo.tv0")), table);

    services().messages->expect(vbOK);
    services().messages->expect(vbOK);
    Form3* doc = Open(path);
    ASSERT_TRUE(doc);
    ASSERT_EQ(services().messages->shown.size(), 2u);
    QString said;
    for (const auto& m : services().messages->shown)
        said += m.text;
    EXPECT_LT(said.size(), 2500) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("«Repeticiones horizontales», «Repeticiones verticales» y 17 más.")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("«2.5» de la línea 14 se lee 2, «3.5» de la línea 18 se lee 4")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("se lee 6 y %1 más.").arg(kRows - 1 - 5))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("«1,%1…» de la línea 10").arg(QString(38, u'0'))))
        << said.toStdString();
    EXPECT_EQ(doc->Tbl.filas, kRows);
}

namespace {

QStringList AllEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs a Save in a child process that dies, as a killed program does, at the given
// step of the commit (ScopedCommitWatch); true when it died there.
template <class Save>
bool SaveKilledAt(int step, Save&& save)
{
    return testsupport::ExitCodeOfChild([&] {
        const ScopedCommitWatch watch([step](int now) {
            if (now == step)
                ::_exit(0);
        });
        save();
        ::_exit(1);
    }) == 0;
}

} // namespace

// A save killed between the renames of its three files leaves a document the next
// open puts together, and says so: every new file in place when all are there
// whole, else every old one back. The next save then loses nothing: the document
// is saved as the open shows it and no hidden file is left.
TEST_F(DamagedFilesTest, ASaveKilledBetweenItsRenamesIsFinishedOrUndoneAtTheNextOpen)
{
    const QString path = Path(QStringLiteral("corte.dv0"));
    const QString base = Path(QStringLiteral("corte"));
    const std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 30))};
    SaveDocumentFiles(path, DocumentFilesContents{doctest::RoundPreferences(), fields, ListaCambios(),
                                                  doctest::DesignTable(), std::vector<Imagen>(1), 0});
    const auto read = [&] {
        return Files{Bytes(base + ".dv0"), Bytes(base + ".mv0"), Bytes(base + ".tv0")};
    };
    const auto write = [&](const Files& files) {
        for (const QString& name : AllEntries(dir.path()))
            QFile::remove(Path(name));
        for (int f : {Dv0, Mv0, Tv0})
            testsupport::WriteBytes(base + QLatin1String(kExtension[f]), files[size_t(f)]);
    };
    // The old document as the program saves it (the second time round it saves as
    // it was read), and the new one: another label, its field moved and another
    // cost per share.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Open(path));
        services().messages->expect(vbOK); // no table generated
        Save();
        main().comun(1, 3);
    }
    const Files old = read();
    const double cost = doctest::DesignTable().costepart + 2.5;
    // Open, change, and save in a child process killed at that step of the commit
    // (never, for -1); true when it was killed there.
    const auto changeAndSaveKilledAt = [&](int step) {
        services().messages->shown.clear();
        Form3* doc = Open(path);
        EXPECT_TRUE(doc && services().messages->shown.empty());
        if (!doc)
            return false;
        doc->Pref.etiqueta1 = QStringLiteral("Segundo sorteo");
        doc->Campos.at(1).x += 12.5;
        doc->Tbl.costepart = cost;
        const bool killed = SaveKilledAt(step, [this] {
            services().messages->expect(vbOK); // no table generated
            Save();
        });
        doc->Modificado = false;
        main().comun(1, 3);
        return killed;
    };
    EXPECT_FALSE(changeAndSaveKilledAt(-1));
    const Files renewed = read();
    for (int f : {Dv0, Mv0, Tv0})
        ASSERT_NE(renewed[size_t(f)], old[size_t(f)]) << kExtension[f];
    ASSERT_EQ(AllEntries(dir.path()), (QStringList{"corte.dv0", "corte.mv0", "corte.tv0"}));

    // The new table file, beside its target, cut short after the kill.
    const auto cutNewTable = [&] {
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral(".corte.tv0.~*")}, QDir::Hidden | QDir::Files))
            if (Bytes(Path(name)) == renewed[Tv0])
                testsupport::WriteBytes(Path(name), renewed[Tv0].left(renewed[Tv0].size() / 2));
    };
    const struct {
        const char* what;
        int step; // of the commit, where the save is killed
        std::function<void()> after = {};
        bool renewedOpens = true;
        QString says = QStringLiteral("Se ha terminado de guardar");
    } rows[] = {
        {"every file written, no record yet", 0, {}, false, QString()},
        {"the record written, no file in place", 1},
        {"one file in place", 2},
        {"two files in place", 3},
        {"all three in place", 4},
        {"one file in place and a new one then cut short", 2, cutNewTable, false,
         QStringLiteral("se han repuesto los anteriores")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        write(old);
        ASSERT_TRUE(changeAndSaveKilledAt(row.step));
        services().messages->shown.clear();
        if (row.after)
            row.after();

        const Files& expected = row.renewedOpens ? renewed : old;
        const bool told = !row.says.isEmpty();
        if (told)
            services().messages->expect(vbOK);
        Form3* doc = Open(path);
        ASSERT_TRUE(doc);
        ASSERT_EQ(services().messages->shown.size(), told ? 1u : 0u);
        if (told) {
            const QString message = services().messages->shown[0].text;
            EXPECT_TRUE(message.contains(base)) << message.toStdString();
            EXPECT_TRUE(message.contains(row.says)) << message.toStdString();
            EXPECT_EQ(AllEntries(dir.path()), (QStringList{"corte.dv0", "corte.mv0", "corte.tv0"}));
        }
        for (int f : {Dv0, Mv0, Tv0})
            EXPECT_EQ(Bytes(base + QLatin1String(kExtension[f])), expected[size_t(f)]) << kExtension[f];
        EXPECT_EQ(doc->Pref.etiqueta1, row.renewedOpens ? QStringLiteral("Segundo sorteo") : doctest::RoundPreferences().etiqueta1);
        EXPECT_EQ(doc->Tbl.costepart == cost, row.renewedOpens);
        EXPECT_FALSE(doc->Modificado);

        services().messages->shown.clear();
        services().messages->expect(vbOK); // no table generated
        Save();
        EXPECT_EQ(services().messages->shown.size(), 1u);
        EXPECT_EQ(read(), expected) << "saved as it opened";
        EXPECT_EQ(AllEntries(dir.path()), (QStringList{"corte.dv0", "corte.mv0", "corte.tv0"}));
        main().comun(1, 3);
    }
}

// A file of the document that a save could not write (a link leading into a folder
// that is not there, a folder) is said at the open, in that file's one message; a
// save then refuses before it promises anything, naming the file. A link to a file
// not there yet, in a folder that is, is no such file: the save writes through it.
TEST_F(DamagedFilesTest, AFileASaveCannotWriteIsSaidAtTheOpen)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tablas")));
    const auto linkTo = [](const QString& to) { return [to](const QString& file) { ASSERT_TRUE(QFile::link(to, file)); }; };
    const struct {
        const char* what;
        const char* ext;
        std::function<void(const QString&)> put;
        const char* error; // what the open names and the save raises; none: a save writes the file
    } cases[] = {
        {"a field file linking into a folder not there", ".mv0", linkTo(Path(QStringLiteral("no-hay/a.mv0"))), "76: "},
        {"a table file linking into a folder not there", ".tv0", linkTo(Path(QStringLiteral("no-hay/a.tv0"))), "76: "},
        {"a table file that is a folder", ".tv0", [](const QString& file) { ASSERT_TRUE(QDir().mkdir(file)); }, "75: "},
        {"a table file linking to a file not there yet", ".tv0", linkTo(Path(QStringLiteral("tablas/a.tv0"))), nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("escribir%1").arg(++n);
        const QString path = WriteWithTable(name, EncodeTableFile(doctest::DesignTable()));
        const QString file = Path(name + QLatin1String(c.ext));
        ASSERT_TRUE(QFile::remove(file));
        c.put(file);
        const QByteArray dv0 = Bytes(path);

        services().messages->shown.clear();
        if (c.error)
            services().messages->expect(vbOK);
        Form3* doc = Open(path);
        ASSERT_TRUE(doc);
        ASSERT_EQ(services().messages->shown.size(), c.error ? 1u : 0u);
        if (c.error) {
            const QString message = services().messages->shown[0].text;
            EXPECT_TRUE(message.contains(file)) << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromLatin1(c.error))) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("no se podrá guardar con este nombre"))) << message.toStdString();
        }

        services().messages->shown.clear();
        services().messages->expect(vbOK); // the failure, or that no table was generated
        Save();
        ASSERT_EQ(services().messages->shown.size(), 1u);
        const QString said = services().messages->shown[0].text;
        if (c.error) {
            EXPECT_TRUE(said.startsWith(u' ' + QString::fromLatin1(c.error))) << said.toStdString();
            EXPECT_TRUE(said.contains(file)) << said.toStdString();
            EXPECT_EQ(Bytes(path), dv0) << "nothing written";
        } else {
            EXPECT_TRUE(said.startsWith(QStringLiteral("No se ha generado"))) << said.toStdString();
            EXPECT_TRUE(QFileInfo(file).isSymLink());
            EXPECT_TRUE(QFileInfo(Path(QStringLiteral("tablas/a.tv0"))).isFile());
        }
        doc->Modificado = false;
        main().comun(1, 3);
    }
}

// A file of another document loaded as a template ("Cargar plantilla") is never
// written back: its message promises no kept copy and the next save keeps none; a
// template that cannot be read leaves the document its own preferences.
TEST_F(DamagedFilesTest, ATemplateThatIsNotReadWholeIsToldButNeverKept)
{
    const Preferencias round = doctest::RoundPreferences();
    const QString dv0 = Path(QStringLiteral("plantilla.dv0"));
    const QString mv0 = Path(QStringLiteral("campos.mv0"));
    const QString missing = Path(QStringLiteral("ninguna.dv0"));
    testsupport::WriteBytes(dv0, WithLine(EncodePreferences(round), LineOf("MARGENI", round), "6,25"));
    const std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 30)),
                                          doctest::Stored(doctest::LabelField(QStringLiteral("Hola"), 60, 40))};
    testsupport::WriteBytes(mv0, EncodeFieldFile(fields, ListaCambios()).left(RegistroCampoDisco::kLongitud + 509));
    const struct {
        QString path;
        QString says;
    } cases[] = {
        {dv0, QStringLiteral("«Margen izquierdo» («6,25» se lee 6.25).")},
        {mv0, QStringLiteral("los textos que no se pueden formar quedan vacíos.")},
        {missing, QStringLiteral("No se pueden leer las preferencias del archivo %1. El documento conserva sus "
                                 "preferencias.")
                      .arg(missing)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Form3* doc = OpenWithTable(QStringLiteral("doc"), EncodeTableFile(doctest::DesignTable()));
        ASSERT_TRUE(doc);
        const Preferencias own = doc->Pref;
        services().messages->shown.clear();
        services().dialogs->expect([&c](QWidget* w) {
            auto& chooser = static_cast<Form1&>(*w);
            chooser.archivo->setText(c.path);
            chooser.Command1_Click(0);
        });
        services().messages->expect(vbOK);
        main().Command2_Click(3);
        ASSERT_EQ(services().messages->shown.size(), 1u);
        const QString message = services().messages->shown[0].text;
        EXPECT_TRUE(message.contains(c.path)) << message.toStdString();
        EXPECT_TRUE(message.endsWith(c.says)) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("conservará"))) << message.toStdString();
        if (c.path == missing) {
            EXPECT_EQ(doc->Pref, own);
        }

        services().messages->shown.clear();
        services().messages->expect(vbOK); // no table generated
        Save();
        ASSERT_EQ(services().messages->shown.size(), 1u);
        EXPECT_TRUE(services().messages->shown[0].text.startsWith(QStringLiteral("No se ha generado")));
        EXPECT_EQ(FilesOf(QStringLiteral("doc")).size(), 3) << FilesOf(QStringLiteral("doc")).join(u' ').toStdString();
        EXPECT_TRUE(FilesOf(QStringLiteral("plantilla-")).isEmpty());
        EXPECT_TRUE(FilesOf(QStringLiteral("campos-")).isEmpty());
        doc->Modificado = false;
        main().comun(1, 3);
    }
}

namespace {

// Every entry of folder with what it holds: a link's text as written (whatever it
// leads to now), a file's bytes.
std::map<QString, QByteArray> Snapshot(const QString& folder)
{
    std::map<QString, QByteArray> entries;
    for (const QString& name : AllEntries(folder)) {
        const QFileInfo info(QDir(folder).filePath(name));
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(QFile::encodeName(info.filePath()).constData(), link.data(), size_t(link.size()));
        entries[name] = n >= 0     ? "-> " + link.left(n)
            : info.isFile()        ? Bytes(info.filePath())
                                   : QByteArray("(no file)"); // never waiting on a pipe
    }
    return entries;
}

// The path a save records for a file: its folder's real path and its own name.
QByteArray RecordedPath(const QString& file)
{
    const QFileInfo info(file);
    return QFile::encodeName(QFileInfo(info.path()).canonicalFilePath() + u'/' + info.fileName());
}

// An entry of a commit record for target, whose new content is contents.
CommitRecord::Entry Recorded(const QString& target, const char* temporary, const char* kept, const QByteArray& contents)
{
    return {RecordedPath(target), temporary, kept, contents.size(),
            QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex()};
}

// The hidden files that the record at path names and that are there (a link too).
QStringList HiddenFilesNamedBy(const QString& record)
{
    QStringList there;
    if (const std::optional<CommitRecord> r = DecodeCommitRecord(Bytes(record)))
        for (const CommitRecord::Entry& e : r->entries)
            for (const QByteArray& tag : {e.temporary, e.kept}) {
                const QFileInfo target(QFile::decodeName(e.target));
                const QFileInfo hidden(target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".~")
                                       + QString::fromLatin1(tag));
                if (!tag.isEmpty() && (hidden.exists() || hidden.isSymLink()))
                    there << hidden.filePath();
            }
    return there;
}

// A document in folder of the fixture's preferences, one number field and 96 rows.
QString WriteDocument(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("doc.dv0"));
    const std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 30))};
    SaveDocumentFiles(path, DocumentFilesContents{doctest::RoundPreferences(), fields, ListaCambios(), NinetySixRows(),
                                                  std::vector<Imagen>(1), 0});
    return path;
}

// Another version of the document WriteDocument writes: another label, its field
// moved and another cost per share.
struct AnotherVersion {
    Preferencias pref = [] {
        Preferencias p = doctest::RoundPreferences();
        p.etiqueta1 = QStringLiteral("Segundo sorteo");
        return p;
    }();
    std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(7, 32.5, 30))};
    ListaCambios cambios;
    Tabla table = [] {
        Tabla t = NinetySixRows();
        t.costepart += 2.5;
        return t;
    }();
    std::vector<Imagen> pictures = std::vector<Imagen>(1);

    DocumentFilesContents contents() const { return {pref, fields, cambios, table, pictures, 0}; }
    Files bytes() const
    {
        return {EncodePreferences(pref), EncodeFieldFile(fields, cambios), EncodeTableFile(table, pictures, 0)};
    }
};

// A save of another version of the document at path, killed at that step of its
// commit (ScopedCommitWatch).
bool SaveOfAnotherVersionKilledAt(const QString& path, int step)
{
    const AnotherVersion version;
    return SaveKilledAt(step, [&] { SaveDocumentFiles(path, version.contents()); });
}

// The same, killed once its preferences file is in place and before the rest.
bool SaveOfAnotherVersionKilledAfterItsFirstRename(const QString& path)
{
    return SaveOfAnotherVersionKilledAt(path, 2);
}

} // namespace

// A record of a save cut short is a file anyone can leave beside a document. The
// open follows it only for the document's own files in its own folder, as named,
// and hidden siblings of them that are regular files, all there as it says; a file
// no kept copy can put back is kept beside, never removed. Anything else is left,
// every file as it was, and said; no later save writes outside the folder either.
TEST_F(DamagedFilesTest, ARecordBesideADocumentTouchesOnlyTheDocumentsOwnFilesAndSaysWhatItDid)
{
    const QByteArray table = EncodeTableFile(NinetySixRows());
    struct Layout {
        QString folder, home, dv0, tv0, record;
        QString file(const char* name) const { return QDir(folder).filePath(QLatin1String(name)); }
        QString inHome(const char* name) const { return QDir(home).filePath(QLatin1String(name)); }
        void write(std::vector<CommitRecord::Entry> entries) const
        {
            CommitRecord r;
            r.entries = std::move(entries);
            testsupport::WriteBytes(record, EncodeCommitRecord(r));
        }
    };
    // A file of the user's outside the document's folder (a table kept at home).
    const QByteArray homeFile = EncodeTableFile(doctest::DesignTable());
    const struct {
        const char* what;
        std::function<void(const Layout&)> lay;
        QStringList says;
        QStringList keptBeside = {}; // the files the open kept beside, as they are then named
    } rows[] = {
        {"a link beside the document to a file at home, the record naming that file, its hidden files whole",
         [&](const Layout& l) {
             ASSERT_TRUE(QFile::link(l.inHome("datos.txt"), l.file("otra.tv0")));
             testsupport::WriteBytes(l.inHome(".datos.txt.~1"), "nuevo");
             testsupport::WriteBytes(l.file(".doc.dv0.~2"), "otras");
             l.write({Recorded(l.inHome("datos.txt"), "1", "", "nuevo"), Recorded(l.dv0, "2", "", "otras")});
         },
         {"que no se ha seguido: es de", "datos.txt", "No se ha tocado ningún archivo"}},
        {"the record naming the document's table, new, beside preferences not whole",
         [&](const Layout& l) {
             testsupport::WriteBytes(l.file(".doc.dv0.~a"), "preferencias a medi");
             l.write({Recorded(l.dv0, "a", "", "preferencias a medias"), Recorded(l.tv0, "b", "", table)});
         },
         {"así que se ha deshecho aquel guardado",
          QStringLiteral("El archivo %1 no existía antes de aquel guardado: se ha apartado y se conserva como %2, y el "
                         "documento se abre sin él.")
              .arg(Path(QStringLiteral("r2/doc.tv0")), Path(QStringLiteral("r2/doc-guardado-interrumpido.tv0")))},
         {"doc-guardado-interrumpido.tv0"}},
        {"the old copy of the table a link to a file at home",
         [&](const Layout& l) {
             testsupport::WriteBytes(l.file(".doc.dv0.~a"), "preferencias a medi");
             ASSERT_TRUE(QFile::link(l.inHome("datos.txt"), l.file(".doc.tv0.~k")));
             l.write({Recorded(l.dv0, "a", "", "preferencias a medias"), Recorded(l.tv0, "t", "k", table)});
         },
         {"que no se ha seguido", ".doc.tv0.~k no es un archivo normal", "No se ha tocado ningún archivo"}},
        {"a record of 10 MiB",
         [&](const Layout& l) { testsupport::WriteBytes(l.record, QByteArray(10 * 1024 * 1024, 'x')); },
         {"que no se ha seguido: ocupa más de 64 KB", "No se ha tocado ningún archivo"}},
        {"a record whose hidden files are not there",
         [&](const Layout& l) {
             l.write({Recorded(l.dv0, "a", "b", "dv0"), Recorded(l.file("doc.mv0"), "c", "d", "mv0"),
                      Recorded(l.tv0, "e", "f", "tv0")});
         },
         {"que no se ha seguido: el archivo oculto", ".doc.dv0.~a que nombra no está", "No se ha tocado ningún archivo"}},
        {"a save cut short whose record is then damaged in a digest line",
         [&](const Layout& l) {
             ASSERT_TRUE(SaveOfAnotherVersionKilledAfterItsFirstRename(l.dv0));
             QList<QByteArray> lines = Bytes(l.record).split('\n');
             ASSERT_EQ(lines.size(), 2 + 3 * 5 + 1);
             lines[2 + 5 + 4][0] = 'g'; // the field file's digest
             testsupport::WriteBytes(l.record, lines.join('\n'));
         },
         {"que no se ha seguido: está dañado", "No se ha tocado ningún archivo"}},
        {"the table a link into another folder, a save cut short, then that file saved alone",
         [&](const Layout& l) {
             ASSERT_TRUE(QFile::rename(l.tv0, l.inHome("tabla.tv0")));
             ASSERT_TRUE(QFile::link(l.inHome("tabla.tv0"), l.tv0));
             ASSERT_TRUE(SaveOfAnotherVersionKilledAfterItsFirstRename(l.dv0));
             WriteFileAtomically(l.inHome("tabla.tv0"), table);
         },
         {"que no se ha seguido: el archivo oculto", "/.tabla.tv0.~", "que nombra no está",
          QStringLiteral("está mezclado: del guardado interrumpido, %1; de antes, %2 y %3.")
              .arg(Path(QStringLiteral("r7/doc.dv0")), Path(QStringLiteral("r7/doc.mv0")),
                   Path(QStringLiteral("r7/doc.tv0")))}},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ++n;
        Layout l;
        l.folder = Path(QStringLiteral("r%1").arg(n));
        l.home = Path(QStringLiteral("casa%1").arg(n));
        ASSERT_TRUE(QDir().mkpath(l.folder) && QDir().mkpath(l.home));
        testsupport::WriteBytes(l.inHome("datos.txt"), homeFile);
        l.dv0 = WriteDocument(l.folder);
        l.tv0 = l.file("doc.tv0");
        l.record = l.file(".doc.dv0.~journal");
        row.lay(l);
        ASSERT_TRUE(QFileInfo::exists(l.record));
        const auto folderBefore = Snapshot(l.folder);
        const auto homeBefore = Snapshot(l.home);

        services().messages->shown.clear();
        services().messages->expect(vbOK);
        Form3* doc = Open(l.dv0);
        ASSERT_TRUE(doc);
        ASSERT_EQ(services().messages->shown.size(), 1u);
        const QString message = services().messages->shown[0].text;
        for (const QString& part : row.says)
            EXPECT_TRUE(message.contains(part)) << "no «" << part.toStdString() << "» in: " << message.toStdString();
        EXPECT_EQ(Snapshot(l.home), homeBefore);
        if (row.keptBeside.isEmpty()) {
            EXPECT_TRUE(message.contains(l.record)) << message.toStdString();
            EXPECT_EQ(Snapshot(l.folder), folderBefore) << "nothing touched";
        } else {
            EXPECT_EQ(AllEntries(l.folder), QStringList({"doc-guardado-interrumpido.tv0", "doc.dv0", "doc.mv0"}));
            EXPECT_EQ(Bytes(l.file("doc-guardado-interrumpido.tv0")), table) << "the table, whole";
            EXPECT_EQ(Bytes(l.dv0), folderBefore.at(QStringLiteral("doc.dv0")));
            EXPECT_EQ(doc->Tbl.filas, 0);
            EXPECT_FALSE(message.contains(QStringLiteral("tal como estaba"))) << message.toStdString();
        }
        const QStringList hidden = HiddenFilesNamedBy(l.record);

        // A save writes the document's own files or nothing (a record left stops it,
        // saying why and what the user can do).
        services().messages->shown.clear();
        services().messages->expect(vbOK);
        Save();
        ASSERT_EQ(services().messages->shown.size(), 1u);
        EXPECT_EQ(Snapshot(l.home), homeBefore);
        if (row.keptBeside.isEmpty()) {
            const QString refused = services().messages->shown[0].text;
            QStringList parts = {QStringLiteral(" 75: El documento no se puede guardar con este nombre"), l.record,
                                 QStringLiteral("mediante «Guardar como», o elimine ese registro")};
            if (!hidden.isEmpty())
                parts << QStringLiteral(" y los archivos ocultos que nombra (") << hidden;
            for (const QString& part : parts)
                EXPECT_TRUE(refused.contains(part)) << "no «" << part.toStdString() << "» in: " << refused.toStdString();
        }
        doc->Modificado = false;
        main().comun(1, 3);
    }
}

// A record that cannot be acted on once it is trusted (a folder that cannot be
// written, the save cut after its first rename) opens the document as the files
// stand, and says which of them are of which save.
TEST_F(DamagedFilesTest, ARecordThatCannotBeFinishedSaysTheDocumentShownIsMixed)
{
    const QString folder = Path(QStringLiteral("solo-lectura"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString dv0 = WriteDocument(folder);
    ASSERT_TRUE(SaveOfAnotherVersionKilledAfterItsFirstRename(dv0));
    const auto before = Snapshot(folder);
    const QString said = Path(QStringLiteral("mensaje.txt"));
    const QByteArray mountPoint = QFile::encodeName(folder);
    // In a mount namespace of its own, where the folder is read-only; the message
    // goes to a file outside it.
    const int code = testsupport::ExitCodeOfChild([&] {
        if (!testsupport::EnterOwnMountNamespace()
            || ::mount(mountPoint.constData(), mountPoint.constData(), nullptr, MS_BIND, nullptr) != 0
            || ::mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            ::_exit(2);
        services().messages->expect(vbOK);
        Form3* doc = Open(dv0);
        if (!doc || services().messages->shown.size() != 1)
            ::_exit(1);
        testsupport::WriteBytes(said, services().messages->shown[0].text.toUtf8());
        ::_exit(doc->Pref.etiqueta1 == QStringLiteral("Segundo sorteo") ? 0 : 3);
    });
    if (code == 2)
        GTEST_SKIP() << "no read-only mount can be made here";
    ASSERT_EQ(code, 0);
    const QString message = QString::fromUtf8(Bytes(said));
    for (const QString& part :
         {QStringLiteral("No se ha podido terminar ni deshacer"),
          QStringLiteral("está mezclado: del guardado interrumpido, %1; de antes, %2/doc.mv0 y %2/doc.tv0.").arg(dv0, folder),
          QStringLiteral("no se podrá guardar con este nombre")})
        EXPECT_TRUE(message.contains(part)) << "no «" << part.toStdString() << "» in: " << message.toStdString();
    EXPECT_EQ(Snapshot(folder), before);
}

namespace {

// A save of another version of the document cut short, as the next open finds it.
struct CutSave {
    const char* what;
    int step;       // of the commit, where the save was killed
    bool tableCut;  // the new table file beside is then cut short: the open undoes the save
    bool newFields; // the document had no field file before that save
};

const CutSave kCutSaves[] = {
    {"the record written, nothing in place", 1, false, false},
    {"one file in place", 2, false, false},
    {"two files in place", 3, false, false},
    {"all three in place", 4, false, false},
    {"the record written, the new table cut short", 1, true, false},
    {"one file in place, the new table cut short", 2, true, false},
    {"two files in place, the new table cut short", 3, true, false},
    {"two files in place, one of them new, the new table cut short", 3, true, true},
};

// A document in a folder of its own (WriteDocument) whose save of another version
// was cut short as cut says. With a folder of tables, one of its files (the table
// file, or the one given) is the user's link to t.<ext> there ("../<tables>/t.tv0"
// when the two folders are siblings), which the save wrote through.
class CutDocument {
public:
    CutDocument(const QString& folder, const CutSave& cut, const QString& tables = QString(), int linkedFile = Tv0)
        : folder_(folder), tables_(tables), linkedFile_(linkedFile), cut_(cut)
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        dv0_ = WriteDocument(folder);
        if (cut.newFields) {
            EXPECT_TRUE(QFile::remove(file(Mv0)));
        }
        if (linked()) {
            EXPECT_TRUE(QDir().mkpath(tables) && QFile::rename(file(linkedFile), leadsTo(linkedFile)));
            const QByteArray to = QFile::encodeName(QDir(folder).relativeFilePath(leadsTo(linkedFile)));
            EXPECT_EQ(::symlink(to.constData(), QFile::encodeName(file(linkedFile)).constData()), 0);
        }
        old_ = current();
        EXPECT_TRUE(SaveOfAnotherVersionKilledAt(dv0_, cut.step));
        const QByteArray newTable = AnotherVersion().bytes()[Tv0];
        const QFileInfo table(leadsTo(Tv0));
        if (cut.tableCut)
            for (const QString& name :
                 table.dir().entryList({QStringLiteral(".%1.~*").arg(table.fileName())}, QDir::Hidden | QDir::Files))
                if (Bytes(table.dir().filePath(name)) == newTable)
                    testsupport::WriteBytes(table.dir().filePath(name), newTable.left(newTable.size() / 2));
        EXPECT_TRUE(recordThere());
    }

    bool linked() const { return !tables_.isEmpty(); }
    // The file the document's name of file f leads to.
    QString leadsTo(int f) const
    {
        return linked() && f == linkedFile_ ? QDir(tables_).filePath(QStringLiteral("t") + QLatin1String(kExtension[f]))
                                            : file(f);
    }
    // The hidden entries of the document's folder and of the folder of tables.
    QStringList hiddenEntries() const
    {
        QStringList hidden;
        for (const QString& f : {folder_, tables_})
            if (!f.isEmpty())
                for (const QString& name : AllEntries(f).filter(QRegularExpression(QStringLiteral("^\\."))))
                    hidden << QDir(f).filePath(name);
        return hidden;
    }

    const QString& dv0() const { return dv0_; }
    QString file(int f) const { return QDir(folder_).filePath(QStringLiteral("doc") + QLatin1String(kExtension[f])); }
    // Beside the file the preferences file's name leads to, where the save put it.
    QString record() const
    {
        const QFileInfo dv0(leadsTo(Dv0));
        return dv0.dir().filePath(QStringLiteral(".%1.~journal").arg(dv0.fileName()));
    }
    bool recordThere() const { return QFileInfo(record()).isFile(); }
    // The hidden files the record names that are there.
    QStringList hidden() const { return HiddenFilesNamedBy(record()); }
    Files current() const { return {Bytes(file(Dv0)), Bytes(file(Mv0)), Bytes(file(Tv0))}; }
    // What the document's files hold once the save is ended: all of it, or all of
    // before it.
    Files expected() const { return cut_.tableCut ? old_ : AnotherVersion().bytes(); }

    // The document's files are all of the save cut short or all of before it, each
    // a regular file, or not there when the document had none; nothing hidden is
    // left but what saved is (when saved: the save removes every leftover).
    void expectEnded(bool saved) const
    {
        const Files now = current();
        for (int f : {Dv0, Mv0, Tv0}) {
            const QFileInfo info(file(f));
            EXPECT_EQ(info.isSymLink(), f == linkedFile_ && linked()) << kExtension[f];
            if (info.isSymLink()) {
                EXPECT_EQ(info.symLinkTarget(), leadsTo(f)) << "the user's link as it was";
            }
            // The save writes the texts the field boxes show, which the document as
            // written here lacks, and a field file where the undone save had made one.
            if (saved && (f == Mv0 || expected()[size_t(f)].isEmpty()))
                continue;
            EXPECT_EQ(now[size_t(f)], expected()[size_t(f)]) << kExtension[f];
            EXPECT_EQ(info.isFile(), !expected()[size_t(f)].isEmpty()) << kExtension[f];
        }
        EXPECT_FALSE(recordThere());
        if (saved) {
            EXPECT_TRUE(hiddenEntries().isEmpty()) << hiddenEntries().join(u' ').toStdString();
        }
        // The field file a save had made and its undoing took away is kept beside.
        for (const QString& name : QDir(folder_).entryList({QStringLiteral("doc-guardado-interrumpido*")}))
            EXPECT_EQ(Bytes(QDir(folder_).filePath(name)), AnotherVersion().bytes()[Mv0]) << name.toStdString();
    }

private:
    QString folder_;
    QString tables_;
    int linkedFile_;
    CutSave cut_;
    QString dv0_;
    Files old_;
};

class CutSaveTest : public DamagedFilesTest {
protected:
    // Saves the document opened once its save cut short was ended: it says nothing,
    // and the files are still all of one save, nothing hidden left. Then closes it.
    void SaveAndClose(const CutDocument& doc, Form3* opened)
    {
        services().messages->shown.clear();
        Save();
        EXPECT_TRUE(services().messages->shown.empty()) << services().messages->shown[0].text.toStdString();
        doc.expectEnded(true);
        opened->Modificado = false;
        main().comun(1, 3);
    }
};
// The open of a document whose save was cut short, and what is around it.
class InterruptedSaveTest : public CutSaveTest {};
// That open cut short in turn.
class InterruptedRecoveryTest : public CutSaveTest {};

} // namespace

// A save cut short between its renames, then the open that ends it cut short too,
// before each change it makes: the open after that ends the save, all new or all
// old, the record goes and the document is saved under its name again; also when
// the table file is the user's link into another folder.
TEST_F(InterruptedRecoveryTest, AnOpenCutShortWhileItEndsASaveCutShortIsEndedByTheNextOpen)
{
    int n = 0;
    for (const bool linked : {false, true})
    for (const CutSave& cut : kCutSaves) {
        for (int step = 0;; ++step) {
            SCOPED_TRACE(testing::Message() << cut.what << (linked ? "; the table a link into another folder" : "")
                                            << "; the open cut before its change " << step);
            ++n;
            const CutDocument doc(Path(QStringLiteral("corte%1").arg(n)), cut,
                                  linked ? Path(QStringLiteral("tablas%1").arg(n)) : QString());
            // The open, in a child process killed before that change; 1 when it ran
            // to its end.
            const int code = testsupport::ExitCodeOfChild([&] {
                const ScopedRecoveryWatch watch([step](int now) {
                    if (now == step)
                        ::_exit(0);
                });
                services().messages->expect(vbOK);
                Open(doc.dv0());
                ::_exit(1);
            });
            ASSERT_TRUE(code == 0 || code == 1) << code;
            if (code == 1) {
                EXPECT_GT(step, 0) << "the open changed nothing: the save is not ended";
                break; // no change left to cut before
            }

            const bool told = doc.recordThere();
            services().messages->shown.clear();
            if (told)
                services().messages->expect(vbOK);
            Form3* opened = Open(doc.dv0());
            ASSERT_TRUE(opened);
            ASSERT_EQ(services().messages->shown.size(), told ? 1u : 0u);
            doc.expectEnded(false);
            EXPECT_EQ(opened->Pref.etiqueta1 == QStringLiteral("Segundo sorteo"), !cut.tableCut);
            SaveAndClose(doc, opened);
        }
    }
}

// The table file (or the preferences file, beside which the save puts its record)
// is the user's link to a file in another folder, which saves write through. A save
// cut between placing its record and its last rename, at each step: the next open
// ends it through the link, all new, or all old when a new file is not whole, and
// says so once, truly; nothing hidden is left in either folder and the link stays.
// Ctrl+S then saves under the name, through the link, with no refusal.
TEST_F(InterruptedSaveTest, ASaveCutWhileWritingThroughTheUsersLinkIsEndedByTheNextOpen)
{
    const QString completed = QStringLiteral("Se ha terminado de guardar: el documento se abre tal como se guardó.");
    const QString putBack = QStringLiteral("se han repuesto los anteriores: el documento se abre tal como estaba antes de "
                                           "aquel guardado.");
    const QString undone = QStringLiteral("así que se ha deshecho aquel guardado");
    int n = 0;
    for (const int linkedFile : {Tv0, Dv0})
    for (const CutSave& cut : kCutSaves) {
        SCOPED_TRACE(testing::Message() << cut.what << "; the link at " << kExtension[linkedFile]);
        ++n;
        const CutDocument doc(Path(QStringLiteral("doc%1").arg(n)), cut, Path(QStringLiteral("tablas%1").arg(n)),
                              linkedFile);
        services().messages->shown.clear();
        services().messages->expect(vbOK);
        Form3* opened = Open(doc.dv0());
        ASSERT_TRUE(opened);
        ASSERT_EQ(services().messages->shown.size(), 1u);
        const QString message = services().messages->shown[0].text;
        const QString says = !cut.tableCut ? completed : cut.newFields ? undone : putBack;
        EXPECT_TRUE(message.contains(says)) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("no se ha seguido"))) << message.toStdString();
        doc.expectEnded(false);
        EXPECT_TRUE(doc.hiddenEntries().isEmpty()) << doc.hiddenEntries().join(u' ').toStdString();
        // Not a mix: the labels and the table are of one save.
        EXPECT_EQ(opened->Pref.etiqueta1 == AnotherVersion().pref.etiqueta1, !cut.tableCut);
        EXPECT_EQ(opened->Tbl.costepart == AnotherVersion().table.costepart, !cut.tableCut);

        // Ctrl+S of a new label and cost per share writes through the link.
        opened->Pref.etiqueta1 = QStringLiteral("Tercer sorteo");
        opened->Tbl.costepart = 7.25;
        opened->Modificado = true;
        services().messages->shown.clear();
        Save();
        EXPECT_TRUE(services().messages->shown.empty()) << services().messages->shown[0].text.toStdString();
        EXPECT_FALSE(opened->Modificado);
        EXPECT_EQ(Bytes(doc.leadsTo(Tv0)), EncodeTableFile(opened->Tbl, opened->Imagenes, opened->IMGS));
        EXPECT_EQ(ReadPreferencesFile(doc.leadsTo(Dv0), Preferencias()).pref.etiqueta1, QStringLiteral("Tercer sorteo"));
        EXPECT_EQ(QFileInfo(doc.file(linkedFile)).symLinkTarget(), doc.leadsTo(linkedFile));
        EXPECT_TRUE(doc.hiddenEntries().isEmpty()) << doc.hiddenEntries().join(u' ').toStdString();
        main().comun(1, 3);
    }
}

// Another program changes the folder while the document opens: before each change
// the open makes to end a save cut short, every hidden file the record names is
// swapped for a link to a file of the user's elsewhere or for a pipe (each file for
// each in turn). The open puts in place the files it checked, never what bears their
// names by then: the save is ended all new or all old, each of the document's files
// a regular file, the file elsewhere is written neither then nor by the next save,
// and no open waits on a pipe.
TEST_F(InterruptedSaveTest, AFileSwappedWhileTheOpenEndsASaveIsNeverPutInTheDocumentsPlace)
{
    const QString mine = Path(QStringLiteral("casa/datos.tv0"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("casa"))));
    const QByteArray homeFile = EncodeTableFile(doctest::DesignTable());
    testsupport::WriteBytes(mine, homeFile);
    // A completion that puts three files in place, and rollbacks that put files back
    // and take one away.
    // Also with the table file the user's link into another folder, whose hidden
    // files are there.
    const CutSave raced[] = {kCutSaves[0], kCutSaves[6], kCutSaves[7]};
    int n = 0;
    for (const bool linked : {false, true})
    for (const CutSave& cut : raced)
        for (int step = 0;; ++step) {
            SCOPED_TRACE(testing::Message() << cut.what << (linked ? "; the table a link into another folder" : "")
                                            << "; swapped before change " << step);
            ++n;
            const CutDocument doc(Path(QStringLiteral("carrera%1").arg(n)), cut,
                                  linked ? Path(QStringLiteral("tablas%1").arg(n)) : QString());
            const QStringList hidden = doc.hidden();
            ASSERT_FALSE(hidden.isEmpty());
            bool swapped = false;
            const ScopedRecoveryWatch watch([&](int now) {
                if (now != step)
                    return;
                swapped = true;
                for (qsizetype i = 0; i < hidden.size(); ++i) {
                    const QByteArray file = QFile::encodeName(hidden[i]);
                    ASSERT_EQ(::unlink(file.constData()), 0);
                    if ((i + step) % 2 == 0) {
                        ASSERT_TRUE(QFile::link(mine, hidden[i]));
                    } else {
                        ASSERT_EQ(::mkfifo(file.constData(), 0600), 0);
                    }
                }
            });
            services().messages->shown.clear();
            services().messages->expect(vbOK);
            Form3* opened = Open(doc.dv0());
            ASSERT_TRUE(opened);
            ASSERT_EQ(services().messages->shown.size(), 1u);
            doc.expectEnded(false);
            EXPECT_EQ(Bytes(mine), homeFile);
            SaveAndClose(doc, opened);
            EXPECT_EQ(Bytes(mine), homeFile);
            if (!swapped) {
                EXPECT_GT(step, 0) << "the open changed nothing: the save is not ended";
                break;
            }
        }
}

namespace {

// Whether a thread waits in opening a pipe that no one writes to. A thread of its
// own watches from the start until it is asked: when it finds the thread asleep in
// opening a file, that is the pipe, which it then opens for writing, so that the
// thread goes on.
class PipeWaitWatch {
public:
    PipeWaitWatch(pid_t tid, const QByteArray& pipe)
        : task_("/proc/self/task/" + QByteArray::number(tid)), pipe_(pipe), watcher_([this] { watch(); })
    {
    }
    ~PipeWaitWatch() { stop(); }
    PipeWaitWatch(const PipeWaitWatch&) = delete;
    PipeWaitWatch& operator=(const PipeWaitWatch&) = delete;
    bool waited()
    {
        stop();
        return waited_;
    }

private:
    void stop()
    {
        done_ = true;
        if (watcher_.joinable())
            watcher_.join();
    }
    void watch()
    {
        while (!done_) {
            if (asleepInOpen()) {
                waited_ = true;
                const int fd = ::open(pipe_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
                return;
            }
            std::this_thread::yield();
        }
    }
    static QByteArray Read(const QByteArray& file)
    {
        std::array<char, 512> text{};
        const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
        const ssize_t n = fd >= 0 ? ::read(fd, text.data(), text.size()) : -1;
        if (fd >= 0)
            ::close(fd);
        return n > 0 ? QByteArray(text.data(), n) : QByteArray();
    }
    // In the system call that opens a file, and asleep (the state after the
    // command's name in its status line).
    bool asleepInOpen() const
    {
        const QByteArray call = Read(task_ + "/syscall");
        const QByteArray status = Read(task_ + "/stat");
        const qsizetype name = status.lastIndexOf(')');
        return call.startsWith(QByteArray::number(SYS_openat) + ' ') && name > 0 && status.mid(name + 2, 1) == "S";
    }

    const QByteArray task_;
    const QByteArray pipe_;
    std::atomic<bool> done_{false};
    std::atomic<bool> waited_{false};
    std::thread watcher_;
};

} // namespace

// Another program changes an entry in the instant between the open's check of it
// and its use: between the check of the record, of each file it names and of the
// document's own files and their opening; between the making of the file the open
// puts in a document's place and its renaming there; and between that renaming and
// the check of what then bears the document's name. The entry becomes a link to a
// file of the user's elsewhere, or a pipe. The open never opens through the link,
// never waits on the pipe and never leaves either in a document's place: an entry
// swapped before it was opened leaves the record and every file as they were, and
// the message names that entry; one swapped once made or renamed leaves the record
// for the next open, which ends the save. The file elsewhere is never written.
TEST_F(InterruptedSaveTest, AnEntrySwappedBetweenItsCheckAndItsUseIsNeverTakenForIt)
{
    const QString mine = Path(QStringLiteral("casa/datos.tv0"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("casa"))));
    const QByteArray homeFile = EncodeTableFile(doctest::DesignTable());
    testsupport::WriteBytes(mine, homeFile);
    struct stat home {};
    ASSERT_EQ(::stat(QFile::encodeName(mine).constData(), &home), 0);
    // A completion that puts three files in place, and rollbacks that put files back
    // and take one away.
    const CutSave raced[] = {kCutSaves[0], kCutSaves[6], kCutSaves[7]};
    int n = 0;
    for (const CutSave& cut : raced)
        for (const bool link : {true, false})
            for (int strike = 0;; ++strike) {
                SCOPED_TRACE(testing::Message() << cut.what << "; the entry of step " << strike << " swapped for a "
                                                << (link ? "link" : "pipe"));
                const CutDocument doc(Path(QStringLiteral("entrada%1").arg(++n)), cut);
                const QString folder = QFileInfo(doc.dv0()).path();
                std::optional<EntryStep> struck;
                std::unique_ptr<PipeWaitWatch> pipeWait;
                std::map<QString, QByteArray> swapped;
                int steps = 0;
                const ScopedRecoveryEntryWatch watch([&](const EntryStep& step) {
                    if (steps++ != strike)
                        return;
                    struck = step;
                    const QByteArray entry = QFile::encodeName(step.path);
                    ASSERT_EQ(::unlink(entry.constData()), 0);
                    if (link) {
                        ASSERT_TRUE(QFile::link(mine, step.path));
                    } else {
                        ASSERT_EQ(::mkfifo(entry.constData(), 0600), 0);
                        pipeWait = std::make_unique<PipeWaitWatch>(static_cast<pid_t>(::syscall(SYS_gettid)), entry);
                    }
                    swapped = Snapshot(folder);
                });
                services().messages->shown.clear();
                // The open's message, then those of the readers of the document's
                // files, which read them as they then are.
                for (int answers = 0; answers < 4; ++answers)
                    services().messages->expect(vbOK);
                Form3* opened = Open(doc.dv0());
                services().messages->forgetAnswers();
                ASSERT_TRUE(opened);
                ASSERT_FALSE(services().messages->shown.empty());
                for (size_t k = 1; k < services().messages->shown.size(); ++k)
                    EXPECT_TRUE(services().messages->shown[k].text.contains(QDir(folder).filePath(QStringLiteral("doc."))))
                        << services().messages->shown[k].text.toStdString();
                if (!struck) {
                    ASSERT_EQ(services().messages->shown.size(), 1u);
                    opened->Modificado = false;
                    main().comun(1, 3);
                    break; // no entry step left to strike at
                }
                EXPECT_FALSE(pipeWait && pipeWait->waited()) << "the open waited on the pipe";
                const QString message = services().messages->shown.empty() ? QString() : services().messages->shown[0].text;
                // Nothing of the file elsewhere is taken: no document's file is a link
                // or a pipe (but the one swapped before it was opened), and no entry is
                // that file by a second link.
                EXPECT_EQ(Bytes(mine), homeFile);
                for (const QString& name : AllEntries(folder)) {
                    const QString entry = QDir(folder).filePath(name);
                    struct stat info {};
                    ASSERT_EQ(::lstat(QFile::encodeName(entry).constData(), &info), 0);
                    EXPECT_FALSE(info.st_dev == home.st_dev && info.st_ino == home.st_ino) << name.toStdString();
                    if (!name.startsWith(u'.') && !(struck->kind == EntryStep::Open && entry == struck->path)) {
                        EXPECT_TRUE(S_ISREG(info.st_mode)) << name.toStdString();
                    }
                }
                if (struck->kind == EntryStep::Open) {
                    for (const QString& part : {QStringLiteral("que no se ha seguido"),
                                                QStringLiteral("%1 no es un archivo normal").arg(struck->path),
                                                QStringLiteral("No se ha tocado ningún archivo")})
                        EXPECT_TRUE(message.contains(part)) << "no «" << part.toStdString() << "» in: " << message.toStdString();
                    EXPECT_EQ(Snapshot(folder), swapped) << "nothing touched";
                    opened->Modificado = false;
                    main().comun(1, 3);
                    continue;
                }
                // Made or renamed: the record stays, and the next open ends the save.
                EXPECT_TRUE(message.contains(QStringLiteral("No se ha podido terminar ni deshacer"))) << message.toStdString();
                EXPECT_TRUE(doc.recordThere());
                opened->Modificado = false;
                main().comun(1, 3);

                services().messages->shown.clear();
                services().messages->expect(vbOK);
                opened = Open(doc.dv0());
                ASSERT_TRUE(opened);
                ASSERT_EQ(services().messages->shown.size(), 1u);
                doc.expectEnded(false);
                SaveAndClose(doc, opened);
                EXPECT_EQ(Bytes(mine), homeFile);
            }
}

// Another program moves the document's folder away while the open ends a save cut
// short there, and leaves a link to another folder in its place: the file the open
// keeps beside the document is kept in the folder it opened, wherever that is now,
// and nothing is made in the other folder.
TEST_F(InterruptedSaveTest, AFolderMovedWhileTheOpenEndsASaveKeepsWhatItKeepsInTheFolderItOpened)
{
    const QString folder = Path(QStringLiteral("documento"));
    const QString moved = Path(QStringLiteral("documento-movido"));
    const QString other = Path(QStringLiteral("otra"));
    ASSERT_TRUE(QDir().mkpath(other));
    WriteDocument(other);
    const auto otherBefore = Snapshot(other);
    // Undoing that save takes away the field file it had made, kept beside first.
    const CutDocument doc(folder, kCutSaves[7]);
    const ScopedRecoveryWatch watch([&](int step) {
        if (step == 0) {
            ASSERT_TRUE(QDir().rename(folder, moved));
            ASSERT_TRUE(QFile::link(other, folder));
        }
    });
    services().messages->shown.clear();
    services().messages->expect(vbOK);
    Form3* opened = Open(doc.dv0());
    ASSERT_TRUE(opened);
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_TRUE(QFileInfo(folder).isSymLink());
    EXPECT_EQ(Snapshot(other), otherBefore);
    EXPECT_EQ(Bytes(QDir(moved).filePath(QStringLiteral("doc-guardado-interrumpido.mv0"))), AnotherVersion().bytes()[Mv0]);
    EXPECT_EQ(AllEntries(moved), (QStringList{"doc-guardado-interrumpido.mv0", "doc.dv0", "doc.tv0"}));
    opened->Modificado = false;
    main().comun(1, 3);
}

// A file the open checked grows afterwards, and its name goes, so no second link to
// it can be made: the copy the open puts in the document's place takes only what
// was checked, the whole new content.
TEST_F(InterruptedSaveTest, AFileThatGrowsOnceCheckedIsPutInPlaceAsChecked)
{
    const CutDocument doc(Path(QStringLiteral("crece")), kCutSaves[0]); // nothing in place: all three new files go there
    const Files renewed = AnotherVersion().bytes();
    std::vector<rt::FileDescriptor> grown;
    const ScopedRecoveryWatch watch([&](int step) {
        if (step != 0)
            return;
        for (const QString& hidden : doc.hidden()) {
            if (std::find(renewed.begin(), renewed.end(), Bytes(hidden)) == renewed.end())
                continue; // an old file
            rt::FileDescriptor fd(::open(QFile::encodeName(hidden).constData(), O_RDWR | O_CLOEXEC));
            struct stat info {};
            ASSERT_TRUE(fd.get() >= 0 && ::fstat(fd.get(), &info) == 0);
            ASSERT_EQ(::unlink(QFile::encodeName(hidden).constData()), 0);
            ASSERT_EQ(::ftruncate(fd.get(), info.st_size + (8 << 20)), 0);
            grown.push_back(std::move(fd));
        }
    });
    services().messages->shown.clear();
    services().messages->expect(vbOK);
    Form3* opened = Open(doc.dv0());
    ASSERT_TRUE(opened);
    ASSERT_EQ(grown.size(), 3u);
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_TRUE(services().messages->shown[0].text.contains(QStringLiteral("Se ha terminado de guardar")));
    EXPECT_EQ(doc.current(), renewed);
    doc.expectEnded(false);
    opened->Modificado = false;
    main().comun(1, 3);
}

namespace {

// Whether a file is read (not only opened) from now on, as the kernel tells.
class ReadsOf {
public:
    explicit ReadsOf(const QString& file) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(::inotify_add_watch(fd_, QFile::encodeName(file).constData(), IN_ACCESS), 0);
    }
    ~ReadsOf() { ::close(fd_); }
    ReadsOf(const ReadsOf&) = delete;
    ReadsOf& operator=(const ReadsOf&) = delete;
    bool any() const
    {
        std::array<char, 4096> events;
        return ::read(fd_, events.data(), events.size()) > 0;
    }

private:
    int fd_;
};

} // namespace

// A file's size costs nothing to plant (a sparse file): a record that gives a new
// file a size that file's reader refuses, or that names a file larger than that, is
// left and said before any file is read, every file as it was. A table larger than
// a preferences file may be is no such file: its save, cut short, is ended.
TEST_F(InterruptedSaveTest, ARecordBeyondTheReadersBoundsIsLeftWithoutReadingAFile)
{
    const QByteArray table = EncodeTableFile(NinetySixRows());
    // The table, then as many blank lines, which its reader passes over, as make it
    // larger than any preferences file.
    const QByteArray largeTable = table + QByteArray(kMaxPreferencesFileBytes + 2 - table.size(), '\n');
    enum Says { Ended, SizeGiven, FileHeld };
    const struct {
        const char* what;
        int file;        // whose entry the record holds
        qint64 declared; // the size it gives the new content
        qint64 size;     // of the hidden file that holds it, sparse
        Says says;
    } rows[] = {
        {"a preferences file beyond its reader's bound", Dv0, kMaxPreferencesFileBytes + 1, kMaxPreferencesFileBytes + 1, SizeGiven},
        {"a field file beyond its reader's bound", Mv0, kMaxFieldFileBytes + 1, kMaxFieldFileBytes + 1, SizeGiven},
        {"a table file beyond its reader's bound", Tv0, kMaxTableFileBytes + 1, kMaxTableFileBytes + 1, SizeGiven},
        {"a hidden table file beyond its reader's bound, the size given within it", Tv0, 100, kMaxTableFileBytes + 1, FileHeld},
        {"a table file larger than a preferences file may be, whole", Tv0, largeTable.size(), largeTable.size(), Ended},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString folder = Path(QStringLiteral("grande%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString dv0 = WriteDocument(folder);
        const QString target = QDir(folder).filePath(QStringLiteral("doc") + QLatin1String(kExtension[row.file]));
        const QString hidden = QDir(folder).filePath(QStringLiteral(".doc") + QLatin1String(kExtension[row.file]) + QStringLiteral(".~a"));
        CommitRecord record;
        if (row.says == Ended) {
            testsupport::WriteBytes(hidden, largeTable);
            record.entries = {Recorded(target, "a", "", largeTable)};
        } else {
            QFile sparse(hidden);
            ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(row.size));
            record.entries = {{RecordedPath(target), "a", "", row.declared, QByteArray(64, 'e')}};
        }
        const QString journal = QDir(folder).filePath(QStringLiteral(".doc.dv0.~journal"));
        testsupport::WriteBytes(journal, EncodeCommitRecord(record));
        const QStringList entries = AllEntries(folder);
        const Files before = {Bytes(dv0), Bytes(QDir(folder).filePath(QStringLiteral("doc.mv0"))),
                              Bytes(QDir(folder).filePath(QStringLiteral("doc.tv0")))};
        const ReadsOf reads(hidden);

        services().messages->shown.clear();
        services().messages->expect(vbOK);
        Form3* doc = Open(dv0);
        ASSERT_TRUE(doc);
        ASSERT_EQ(services().messages->shown.size(), 1u);
        const QString message = services().messages->shown[0].text;
        if (row.says == Ended) {
            EXPECT_TRUE(message.contains(QStringLiteral("Se ha terminado de guardar"))) << message.toStdString();
            EXPECT_EQ(Bytes(target), largeTable);
            EXPECT_EQ(doc->Tbl.filas, kRows);
        } else {
            const QString why =
                row.says == SizeGiven
                    ? QStringLiteral("da al nuevo contenido de %1 un tamaño mayor que el que el programa puede leer").arg(target)
                    : QStringLiteral("%1 ocupa más de lo que el programa puede leer").arg(hidden);
            for (const QString& part : {QStringLiteral("que no se ha seguido"), why, QStringLiteral("No se ha tocado ningún archivo")})
                EXPECT_TRUE(message.contains(part)) << "no «" << part.toStdString() << "» in: " << message.toStdString();
            EXPECT_FALSE(reads.any()) << "the hidden file was read";
            EXPECT_EQ(AllEntries(folder), entries);
            EXPECT_EQ((Files{Bytes(dv0), Bytes(QDir(folder).filePath(QStringLiteral("doc.mv0"))),
                             Bytes(QDir(folder).filePath(QStringLiteral("doc.tv0")))}),
                      before);
        }
        doc->Modificado = false;
        main().comun(1, 3);
    }
}

// A document whose table file is a link into another folder, whose save was cut
// short: the open leaves the record (a new file it names is gone from the document's
// folder), which names hidden files in that other folder. While the document is
// open, the table panel's own save writes there: it removes none of them.
TEST_F(InterruptedSaveTest, ASaveInAnotherFolderKeepsTheHiddenFilesAnOpenDocumentsRecordNames)
{
    const QString folder = Path(QStringLiteral("documento"));
    const QString other = Path(QStringLiteral("tablas"));
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(other));
    const QString dv0 = WriteDocument(folder);
    const QString tv0 = QDir(folder).filePath(QStringLiteral("doc.tv0"));
    const QString linked = QDir(other).filePath(QStringLiteral("tabla.tv0"));
    ASSERT_TRUE(QFile::rename(tv0, linked) && QFile::link(linked, tv0));
    ASSERT_TRUE(SaveOfAnotherVersionKilledAfterItsFirstRename(dv0));
    const QStringList hidden = AllEntries(other).filter(QRegularExpression(QStringLiteral("^\\.tabla\\.tv0\\.~")));
    ASSERT_EQ(hidden.size(), 2) << "its new content and its old one";
    for (const QString& name : AllEntries(folder)) {
        const QString file = QDir(folder).filePath(name);
        if (name.startsWith(QStringLiteral(".doc.mv0.~")) && Bytes(file) == AnotherVersion().bytes()[Mv0]) {
            ASSERT_TRUE(QFile::remove(file));
        }
    }

    services().messages->shown.clear();
    services().messages->expect(vbOK);
    Form3* doc = Open(dv0);
    ASSERT_TRUE(doc);
    ASSERT_EQ(services().messages->shown.size(), 1u);
    ASSERT_TRUE(services().messages->shown[0].text.contains(QStringLiteral("que no se ha seguido")));

    // Guardar on the panel, over the document's own table file: Yes to its question.
    services().messages->shown.clear();
    services().files->expectPath(tv0);
    services().messages->expect(platform::vbYes);
    doc->PanelTabla()->Command2[0]->click();
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_EQ(Bytes(linked), EncodeTableFile(NinetySixRows())) << "the panel's table written";
    EXPECT_EQ(AllEntries(other), QStringList(hidden) << QStringLiteral("tabla.tv0"));
    doc->Modificado = false;
    main().comun(1, 3);
}

// A document whose field and table files the open could not read whole, in a
// folder another program can change; the user keeps a folder of the same files
// (the kept copies' names too) elsewhere. The other program swaps the document's
// folder for a link to the user's once the save has kept the first damaged file
// beside the document, once it has written its first hidden file, or once it has
// put its first file in place. The save (Ctrl+S, or the table panel's Guardar onto
// the document's table file) says the folder changed and that nothing was saved:
// the folder moved holds what it held before, byte for byte, no copy left in it,
// and the user's folder is untouched. Ctrl+S under that name is then refused,
// naming the folder, until the user picks a name with Guardar como, or the folder
// is put back.
TEST_F(DamagedFilesTest, ASaveKeepsAndWritesInTheOneFolderItOpenedAndThenRefusesTheNameWhoseFolderChanged)
{
    enum Moment { CopyKept, FirstWritten, FirstInPlace };
    const struct {
        const char* what;
        bool panel; // the table panel's Guardar, else Ctrl+S
        Moment moment;
        bool putBack; // the folder put back in the end, else Guardar como to a new name
    } cases[] = {
        {"Ctrl+S, swapped once the damaged field file is kept", false, CopyKept, false},
        {"Ctrl+S, swapped once the first hidden file is written", false, FirstWritten, true},
        {"Ctrl+S, swapped once the first file is in place", false, FirstInPlace, false},
        {"Guardar, swapped once the damaged table file is kept", true, CopyKept, true},
        {"Guardar, swapped once its hidden file is written", true, FirstWritten, false},
        {"Guardar, swapped once its file is in place", true, FirstInPlace, true},
    };
    const std::vector<StoredField> fields{StoredField{}, doctest::Stored(doctest::NumberField(7, 20, 30)),
                                          doctest::Stored(doctest::NumberField(8, 60, 30))};
    const auto encoded = [](const QString& path) { return QFile::encodeName(path); };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString base = Path(QStringLiteral("carpeta%1").arg(++n));
        const QString folder = base + QStringLiteral("/lote");
        const QString moved = folder + QStringLiteral("-movida");
        const QString home = base + QStringLiteral("/casa");
        ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(home));
        const QString dv0 = folder + QStringLiteral("/doc.dv0");
        const QString mv0 = folder + QStringLiteral("/doc.mv0");
        const QString tv0 = folder + QStringLiteral("/doc.tv0");
        SaveDocumentFiles(dv0, DocumentFilesContents{doctest::RoundPreferences(), fields, ListaCambios(), NinetySixRows(),
                                                     std::vector<Imagen>(1), 0});
        testsupport::WriteBytes(mv0, Bytes(mv0).left(RegistroCampoDisco::kLongitud + 509));
        testsupport::WriteBytes(tv0, WithLine(Bytes(tv0), 7, "-1"));
        for (const char* name : {"doc.dv0", "doc.mv0", "doc.tv0", "doc-dañada.mv0", "doc-dañada.tv0"})
            testsupport::WriteBytes(home + u'/' + QString::fromUtf8(name), QByteArray("de la casa: ") + name);
        services().messages->shown.clear();
        services().messages->expect(vbOK);
        services().messages->expect(vbOK);
        Form3* doc = Open(dv0);
        ASSERT_TRUE(doc);
        ASSERT_EQ(services().messages->shown.size(), 2u) << "the field and table files are to be kept";
        doc->Pref.etiqueta1 = QStringLiteral("Segundo sorteo");
        const auto before = Snapshot(folder);
        const auto homeBefore = Snapshot(home);

        int swaps = 0;
        const auto swap = [&](Moment now) {
            if (now != c.moment)
                return;
            ASSERT_EQ(::rename(encoded(folder).constData(), encoded(moved).constData()), 0);
            ASSERT_TRUE(QFile::link(home, folder));
            ++swaps;
        };
        {
            const ScopedKeepWatch kept([&](int k) {
                if (k == 1)
                    swap(CopyKept);
            });
            const ScopedStageWatch staged([&](int k) {
                if (k == 1)
                    swap(FirstWritten);
            });
            const ScopedCommitWatch committed([&](int step) {
                if (step == 2)
                    swap(FirstInPlace);
            });
            services().messages->shown.clear();
            if (c.panel) {
                services().files->expectPath(tv0);
                services().messages->expect(platform::vbYes); // the document's own table file
            }
            services().messages->expect(vbOK);
            if (c.panel)
                doc->PanelTabla()->Command2[0]->click();
            else
                Save();
        }
        ASSERT_EQ(swaps, 1);
        ASSERT_EQ(services().messages->shown.size(), c.panel ? 2u : 1u);
        const QString said = services().messages->shown.back().text;
        EXPECT_EQ(Snapshot(moved), before) << "the folder moved holds what it held, no copy left";
        EXPECT_EQ(Snapshot(home), homeBefore) << "the user's folder is untouched";
        EXPECT_TRUE(doc->Modificado);

        // Ctrl+S under the name: refused, naming the folder; nothing changes.
        ExpectFolderChangedAndCtrlSRefused(said, folder);
        EXPECT_EQ(Snapshot(moved), before);
        EXPECT_EQ(Snapshot(home), homeBefore);
        EXPECT_TRUE(doc->Modificado);

        services().messages->shown.clear();
        if (c.putBack) {
            // The folder back where it was: Ctrl+S saves there, keeping the damaged
            // files beside the document.
            ASSERT_TRUE(QFile::remove(folder));
            ASSERT_EQ(::rename(encoded(moved).constData(), encoded(folder).constData()), 0);
            services().messages->expect(vbOK);
            Save();
            ASSERT_EQ(services().messages->shown.size(), 1u);
            for (const char* ext : {".mv0", ".tv0"}) {
                const QString kept = folder + QStringLiteral("/doc-dañada") + QLatin1String(ext);
                EXPECT_TRUE(services().messages->shown[0].text.contains(kept)) << services().messages->shown[0].text.toStdString();
                EXPECT_EQ(Bytes(kept), before.at(QStringLiteral("doc") + QLatin1String(ext)));
            }
        } else {
            // A name picked again with Guardar como: saved there.
            const QString other = base + QStringLiteral("/nueva/otro.dv0");
            ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/nueva")));
            services().files->expectPath(other);
            main().comun(1, 5);
            EXPECT_TRUE(services().messages->shown.empty()) << services().messages->shown[0].text.toStdString();
            EXPECT_EQ(doc->Caption(), other);
            EXPECT_EQ(AllEntries(base + QStringLiteral("/nueva")), (QStringList{"otro.dv0", "otro.mv0", "otro.tv0"}));
            EXPECT_EQ(Snapshot(moved), before);
        }
        EXPECT_FALSE(doc->Modificado);
        EXPECT_EQ(Snapshot(home), homeBefore);
        main().comun(1, 3);
    }
}

namespace {

// Answers every message box as it shows, Yes to a question and OK to anything
// else, while it lives: for a run whose messages depend on where it was cut.
class AnswersEveryMessage {
public:
    explicit AnswersEveryMessage(testsupport::ScriptedMessages& messages) : messages_(messages)
    {
        messages_.whileShown = [this](const testsupport::ScriptedMessages::Shown& shown) {
            messages_.expect((shown.style & 7) == platform::vbYesNo ? platform::vbYes : vbOK);
        };
    }
    ~AnswersEveryMessage() { messages_.whileShown = nullptr; }
    AnswersEveryMessage(const AnswersEveryMessage&) = delete;
    AnswersEveryMessage& operator=(const AnswersEveryMessage&) = delete;

private:
    testsupport::ScriptedMessages& messages_;
};

QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

// A document in a shared folder whose table file is the user's own link to the
// table in another shared folder (../tablas/t.tv0), which saves write through; the
// user keeps his own table in a folder of his (casa/t.tv0). Another program swaps
// the shared folder of tables for a link to the user's folder before each call the
// save makes on a folder or a file in it, in turn. Each time Ctrl+S says that the
// folder changed and that nothing was saved: the document's folder, the folder of
// tables moved and the user's folder hold what they held, byte for byte. The next
// Ctrl+S is refused, naming that folder, and changes nothing.
TEST_F(DamagedFilesTest, ASaveThroughTheUsersLinkHoldsEveryFolderItWritesInFromBeforeItsFirstFile)
{
    int call = 0;
    for (;; ++call) {
        SCOPED_TRACE(testing::Message() << "the folder of tables swapped before the save's call " << call);
        const QString base = Path(QStringLiteral("compartida%1").arg(call));
        const QString folder = base + QStringLiteral("/doc");
        const QString tables = base + QStringLiteral("/tablas");
        const QString moved = tables + QStringLiteral("-movida");
        const QString home = base + QStringLiteral("/casa");
        ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(tables) && QDir().mkpath(home));
        const QString dv0 = WriteDocument(folder);
        const QString tv0 = folder + QStringLiteral("/doc.tv0");
        ASSERT_TRUE(QFile::rename(tv0, tables + QStringLiteral("/t.tv0")));
        ASSERT_EQ(::symlink("../tablas/t.tv0", Encoded(tv0).constData()), 0);
        testsupport::WriteBytes(home + QStringLiteral("/t.tv0"), "la tabla de la casa");
        services().messages->shown.clear();
        Form3* doc = Open(dv0);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(services().messages->shown.empty()) << services().messages->shown[0].text.toStdString();
        doc->Pref.etiqueta1 = QStringLiteral("Segundo sorteo");
        doc->Tbl.costepart += 2.5;
        doc->Modificado = true;
        const auto before = Snapshot(folder);
        const auto tablesBefore = Snapshot(tables);
        const auto homeBefore = Snapshot(home);

        bool swapped = false;
        {
            const ScopedFileCallWatch racer([&](int k) {
                if (k != call)
                    return;
                ASSERT_EQ(::rename(Encoded(tables).constData(), Encoded(moved).constData()), 0);
                ASSERT_TRUE(QFile::link(home, tables));
                swapped = true;
            });
            services().messages->expect(vbOK);
            Save();
        }
        if (!swapped) {
            // Every call has been tried: with no one in the way, the save writes
            // through the link.
            services().messages->forgetAnswers();
            EXPECT_TRUE(services().messages->shown.empty()) << services().messages->shown[0].text.toStdString();
            EXPECT_EQ(Bytes(tables + QStringLiteral("/t.tv0")), EncodeTableFile(doc->Tbl, doc->Imagenes, doc->IMGS));
            EXPECT_EQ(Snapshot(home), homeBefore);
            main().comun(1, 3);
            break;
        }
        ASSERT_EQ(services().messages->shown.size(), 1u);
        const QString said = services().messages->shown[0].text;
        EXPECT_EQ(Snapshot(folder), before);
        EXPECT_EQ(Snapshot(moved), tablesBefore);
        EXPECT_EQ(Snapshot(home), homeBefore) << "the user's own table is untouched";
        EXPECT_TRUE(doc->Modificado);

        // Ctrl+S again: the folder the link leads into, as the save followed it, is
        // the one that changed.
        ExpectFolderChangedAndCtrlSRefused(said, base + QStringLiteral("/doc/../tablas"));
        EXPECT_EQ(Snapshot(folder), before);
        EXPECT_EQ(Snapshot(moved), tablesBefore);
        EXPECT_EQ(Snapshot(home), homeBefore);

        doc->Modificado = false;
        main().comun(1, 3);
    }
    EXPECT_GE(call, 10) << "the calls of a save of three files";
}

// Guardar como to a new name in a folder of its own, cut short (the program
// killed) before each call the save makes on a folder or a file in it, in turn.
// Guardar como to that name again then saves the document whole there: a save cut
// after its record was in place is first finished, as the open of that name would
// finish it, and said; the files it put in place are then asked about before they
// are replaced; nothing hidden is left.
TEST_F(InterruptedSaveTest, AGuardarComoCutShortIsEndedByTheNextSaveUnderTheName)
{
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("origen"))));
    const QString dv0 = WriteDocument(Path(QStringLiteral("origen")));
    Form3* doc = Open(dv0);
    ASSERT_TRUE(doc);
    doc->Pref.etiqueta1 = QStringLiteral("Segundo sorteo");
    doc->Modificado = true;
    // Guardar como to path, as the user does it, in a child killed before the
    // save's call cut (never, for -1); 1 when it ran to its end saying nothing.
    const auto saveAsCutAt = [&](const QString& path, int cut) {
        return testsupport::ExitCodeOfChild([&] {
            const ScopedFileCallWatch watch([cut](int k) {
                if (k == cut)
                    ::_exit(0);
            });
            services().messages->shown.clear();
            services().files->expectPath(path);
            main().comun(1, 5);
            ::_exit(services().messages->shown.empty() ? 1 : 2);
        });
    };
    const auto read = [](const QString& folder) {
        Files files;
        for (int f : {Dv0, Mv0, Tv0})
            files[size_t(f)] = Bytes(folder + QStringLiteral("/nuevo") + QLatin1String(kExtension[f]));
        return files;
    };
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("entero"))));
    ASSERT_EQ(saveAsCutAt(Path(QStringLiteral("entero/nuevo.dv0")), -1), 1);
    const Files whole = read(Path(QStringLiteral("entero")));
    ASSERT_EQ(ReadPreferencesFile(Path(QStringLiteral("entero/nuevo.dv0")), Preferencias()).pref.etiqueta1,
              QStringLiteral("Segundo sorteo"));

    const AnswersEveryMessage answers(*services().messages);
    int cut = 0;
    for (;; ++cut) {
        SCOPED_TRACE(testing::Message() << "Guardar como cut before its call " << cut);
        const QString folder = Path(QStringLiteral("nuevo%1").arg(cut));
        const QString path = folder + QStringLiteral("/nuevo.dv0");
        ASSERT_TRUE(QDir().mkpath(folder));
        const int code = saveAsCutAt(path, cut);
        ASSERT_TRUE(code == 0 || code == 1) << code;
        if (code == 1)
            break; // no call left to cut before
        const bool recordLeft = QFileInfo::exists(folder + QStringLiteral("/.nuevo.dv0.~journal"));

        services().messages->shown.clear();
        services().files->expectPath(path);
        main().comun(1, 5);
        const auto& shown = services().messages->shown;
        if (recordLeft) {
            ASSERT_EQ(shown.size(), 2u) << shown[0].text.toStdString();
            EXPECT_TRUE(shown[0].text.contains(QStringLiteral("La última vez que se guardó el documento %1/nuevo, el "
                                                              "guardado se interrumpió")
                                                   .arg(folder)))
                << shown[0].text.toStdString();
            EXPECT_TRUE(shown[0].text.contains(QStringLiteral("se ha terminado aquel guardado"))) << shown[0].text.toStdString();
            EXPECT_EQ(shown[1].style & 7, platform::vbYesNo) << shown[1].text.toStdString();
            EXPECT_TRUE(shown[1].text.contains(QStringLiteral("ya existen"))) << shown[1].text.toStdString();
        } else {
            EXPECT_TRUE(shown.empty()) << shown[0].text.toStdString();
        }
        EXPECT_EQ(doc->Caption(), path);
        EXPECT_FALSE(doc->Modificado);
        EXPECT_EQ(AllEntries(folder), (QStringList{"nuevo.dv0", "nuevo.mv0", "nuevo.tv0"}));
        EXPECT_EQ(read(folder), whole);
    }
    EXPECT_GE(cut, 10) << "the calls of a save of three files";
}

// A document whose field file the open could not read whole: Ctrl+S keeps it
// beside the document (doc-dañada.mv0) before replacing it. That save cut short
// (the program killed) once the copy is kept and before its record is in place,
// then the document opened again and saved: one copy of the damaged file is kept,
// under the first name, the message names that copy and says it was kept already,
// and nothing hidden is left.
TEST_F(InterruptedSaveTest, ADamagedFileKeptByASaveCutShortIsKeptOnce)
{
    const struct {
        const char* what;
        std::function<std::shared_ptr<void>()> cut; // a watch that ends the program there
    } cuts[] = {
        {"once the copy is kept", [] {
             return std::make_shared<ScopedKeepWatch>([](int k) {
                 if (k == 1)
                     ::_exit(0);
             });
         }},
        {"once the first file is written", [] {
             return std::make_shared<ScopedStageWatch>([](int k) {
                 if (k == 1)
                     ::_exit(0);
             });
         }},
        {"once every file is written, before the record", [] {
             return std::make_shared<ScopedCommitWatch>([](int step) {
                 if (step == 0)
                     ::_exit(0);
             });
         }},
    };
    int n = 0;
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.what);
        const QString folder = Path(QStringLiteral("dañado%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString dv0 = WriteDocument(folder);
        const QString mv0 = folder + QStringLiteral("/doc.mv0");
        const QString kept = folder + QStringLiteral("/doc-dañada.mv0");
        const QByteArray damaged = Bytes(mv0).left(RegistroCampoDisco::kLongitud / 2);
        testsupport::WriteBytes(mv0, damaged);
        services().messages->shown.clear();
        services().messages->expect(vbOK);
        Form3* doc = Open(dv0);
        ASSERT_TRUE(doc);
        ASSERT_EQ(services().messages->shown.size(), 1u) << "the field file is to be kept";
        doc->Pref.etiqueta1 = QStringLiteral("Segundo sorteo");
        const int code = testsupport::ExitCodeOfChild([&] {
            const auto watch = c.cut();
            Save();
            ::_exit(1);
        });
        doc->Modificado = false;
        main().comun(1, 3);
        ASSERT_EQ(code, 0);
        ASSERT_TRUE(QFileInfo::exists(kept));

        // Opened again, still damaged, and saved.
        services().messages->shown.clear();
        services().messages->expect(vbOK);
        doc = Open(dv0);
        ASSERT_TRUE(doc);
        ASSERT_EQ(services().messages->shown.size(), 1u);
        services().messages->shown.clear();
        services().messages->expect(vbOK);
        Save();
        EXPECT_EQ(AllEntries(folder), (QStringList{"doc-dañada.mv0", "doc.dv0", "doc.mv0", "doc.tv0"}));
        EXPECT_EQ(Bytes(kept), damaged);
        ASSERT_EQ(services().messages->shown.size(), 1u);
        EXPECT_EQ(services().messages->shown[0].text,
                  QStringLiteral("El archivo %1 no se pudo leer entero al abrir el documento. El documento se ha "
                                 "guardado con lo que se pudo leer, y el archivo tal como estaba ya se conservaba como "
                                 "%2, que se mantiene.")
                      .arg(mv0, kept));
        EXPECT_FALSE(doc->Modificado);
        main().comun(1, 3);
    }
}

// Ctrl+S of a document a file of which, or a folder, the save cannot write: the
// save refuses before it writes anything, and says which, why, and that «Guardar
// como» saves the document elsewhere. A folder the user has no permission to write
// in is tried as an ordinary user (in a child that is one, when this is root,
// whom permissions do not stop); a file or folder that no one may write is
// read-only for every user.
TEST_F(DamagedFilesTest, ASaveThatCannotWriteSaysWhichWhyAndThatGuardarComoSavesElsewhere)
{
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        const char* file;   // made read-only, else its folder
        mode_t folderMode;  // of the document's folder
        bool asUser;        // run as an ordinary user
        const char* says;   // %1: the folder
    } rows[] = {
        {"a read-only field file", "doc.mv0", 0755, false, "El archivo es de solo lectura"},
        {"a read-only table file", "doc.tv0", 0755, false, "El archivo es de solo lectura"},
        {"a read-only folder", nullptr, 0555, false, "La carpeta %1 es de solo lectura"},
        // Writable by others, not by its owner; root's child is one of the others
        // for a folder it cannot write in.
        {"a folder the user may not write in", nullptr, mode_t(root ? 0755 : 0577), true,
         "No tiene permiso para escribir en la carpeta %1"},
    };
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadOther | QFileDevice::ExeOther));
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString folder = Path(QStringLiteral("permiso%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString dv0 = WriteDocument(folder);
        services().messages->shown.clear();
        Form3* doc = Open(dv0);
        ASSERT_TRUE(doc);
        doc->Pref.etiqueta1 = QStringLiteral("Segundo sorteo");
        if (row.file) {
            ASSERT_EQ(::chmod(Encoded(folder + u'/' + QLatin1String(row.file)).constData(), 0444), 0);
        }
        ASSERT_EQ(::chmod(Encoded(folder).constData(), row.folderMode), 0);
        const auto before = Snapshot(folder);
        const auto saveAndCheck = [&] {
            services().messages->shown.clear();
            services().messages->expect(vbOK);
            Save();
            ASSERT_EQ(services().messages->shown.size(), 1u);
            const QString said = services().messages->shown[0].text;
            const QString says = QString::fromUtf8(row.says);
            for (const QString& part : {QStringLiteral(" 75: ") + (says.contains(u'%') ? says.arg(folder) : says),
                                        QStringLiteral("«Guardar como» lo guarda en otro lugar"),
                                        QStringLiteral("%1/%2").arg(folder, QLatin1String(row.file ? row.file : "doc.dv0"))})
                EXPECT_TRUE(said.contains(part)) << "no «" << part.toStdString() << "» in: " << said.toStdString();
            EXPECT_EQ(Snapshot(folder), before);
        };
        if (row.asUser && root) {
            const int code = testsupport::ExitCodeOfChild([&] {
                if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
                    || ::setresuid(65534, 65534, 65534) != 0)
                    ::_exit(2);
                saveAndCheck();
                ::_exit(0);
            });
            ASSERT_NE(code, 2) << "no ordinary user to be here";
            EXPECT_EQ(code, 0);
        } else {
            saveAndCheck();
        }
        ASSERT_EQ(::chmod(Encoded(folder).constData(), 0755), 0);
        doc->Modificado = false;
        main().comun(1, 3);
    }
}

// Another program puts a pipe at the field file's name before each call of a
// Ctrl+S in turn (between the save's check of the file and the second link it
// keeps of it, among others): a save that fails says that a pipe is there, never
// only that the path could not be reached; none waits on the pipe.
TEST_F(DamagedFilesTest, APipePutAtAFilesNameDuringASaveIsSaid)
{
    const QString folder = Path(QStringLiteral("tuberia"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString dv0 = WriteDocument(folder);
    const QString mv0 = folder + QStringLiteral("/doc.mv0");
    const auto written = Snapshot(folder);
    Form3* doc = Open(dv0);
    ASSERT_TRUE(doc);
    doc->Pref.etiqueta1 = QStringLiteral("Segundo sorteo");
    int failed = 0;
    for (int call = 0;; ++call) {
        SCOPED_TRACE(testing::Message() << "a pipe put before the save's call " << call);
        for (const QString& name : AllEntries(folder))
            ASSERT_TRUE(QFile::remove(QDir(folder).filePath(name)));
        for (const auto& [name, bytes] : written)
            testsupport::WriteBytes(QDir(folder).filePath(name), bytes);
        bool put = false;
        {
            const ScopedFileCallWatch racer([&](int k) {
                if (k != call)
                    return;
                ASSERT_TRUE(QFile::remove(mv0));
                ASSERT_EQ(::mkfifo(Encoded(mv0).constData(), 0644), 0);
                put = true;
            });
            services().messages->shown.clear();
            services().messages->expect(vbOK);
            Save();
            services().messages->forgetAnswers();
        }
        if (!put)
            break;
        for (const auto& shown : services().messages->shown) {
            ++failed;
            EXPECT_TRUE(shown.text.startsWith(QStringLiteral(" 75: ")) && shown.text.contains(QStringLiteral("una tubería"))
                        && !shown.text.contains(rt::DefaultDescription(rt::ErrPathFileAccess)))
                << shown.text.toStdString();
        }
    }
    EXPECT_GT(failed, 0);
    doc->Modificado = false;
    main().comun(1, 3);
}
