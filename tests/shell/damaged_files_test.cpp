// Documents whose files are damaged, opened and saved as the user does (Open, then
// Save): the document opens with what each file holds, one message names each file
// that was not read whole and says what was kept, the document stays marked, and
// the save keeps that file beside the document before replacing it.

#include "frame_documents.h"

#include "document/field_record_file.h"
#include "document/preferences_file.h"
#include "document/table_file.h"
#include "platform/painter_device_context.h"
#include "printing/generation_progress_window.h"
#include "printing/table_grid_model.h"
#include "printing/table_panel.h"
#include "support/document_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QtEndian>

#include <array>
#include <functional>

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
         {"No se pueden leer las preferencias"}, asWritten, {Tv0}},
        {"a file cut in its last lines", [](Files& f) { f[Dv0] = FirstLines(f[Dv0], int(CrLfLines(f[Dv0]).size()) - 2); },
         {Dv0}, {"termina antes de «Ancho del papel»"},
         both(dv0Line(line("anchopapel"), "210"), dv0Line(line("altopapel"), "297"))},
        // Two horizontal guides and one vertical: a horizontal count of 3 claims the
        // vertical guide's position, which is then no guide of either direction.
        {"an overstated horizontal guide count", dv0Line(line("nguiash"), "3"), {Dv0},
         {"«Líneas guía verticales» ajustado a 0", "Se descartan 1"},
         [&](Files& f) { f[Dv0] = WithoutLine(WithLine(f[Dv0], line("nguiasv"), "0"), line("nguiasv") + 3); }},
        // The page a zoom step set by the user cannot lay out: its failure is the
        // preferences file's one message.
        {"a page that cannot be laid out", asWritten, {Dv0}, {"no se puede mostrar entera (6: Desbordamiento)"},
         asWritten, {Dv0, Tv0}, {}, [] { PasoZoom = PasoZoom == 15 ? Integer(-32768) : Integer(15); }},
        {"a damaged file whose page then cannot be laid out", dv0Line(line("MARGENI"), "6,25"), {Dv0},
         {"«Margen izquierdo»", "Al mostrar el documento también falló: 6: Desbordamiento"},
         dv0Line(line("MARGENI"), "6.25"), {Dv0, Tv0}, {}, [] { PasoZoom = PasoZoom == 15 ? Integer(-32768) : Integer(15); }},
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
        {"a table file too large to read", asWritten, {Tv0}, {"No se puede leer la tabla"}, asWritten, {Dv0, Mv0},
         [this](const QString& name) {
             QFile tv0(Path(name + QStringLiteral(".tv0")));
             ASSERT_TRUE(tv0.resize(kMaxTableFileBytes + 1));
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

    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what.toStdString());
        const QString name = QStringLiteral("doc%1").arg(++n);
        const auto pathOf = [&](int f) { return Path(name + QLatin1String(kExtension[f])); };
        Files damaged = base;
        row.damage(damaged);
        for (int f : {Dv0, Mv0, Tv0})
            testsupport::WriteBytes(pathOf(f), damaged[size_t(f)]);
        if (row.onDisk)
            row.onDisk(name);
        if (row.around)
            row.around();

        services().messages->shown.clear();
        for (size_t i = 0; i < row.named.size(); ++i)
            services().messages->expect(vbOK);
        doc = Open(pathOf(Dv0));
        if (row.around)
            row.around();
        ASSERT_TRUE(doc);
        const auto shown = services().messages->shown;
        ASSERT_EQ(shown.size(), row.named.size());
        QString all;
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(shown[i].text.contains(pathOf(row.named[i]))) << shown[i].text.toStdString();
            EXPECT_TRUE(shown[i].text.endsWith(QStringLiteral("se conservará aparte."))
                        || shown[i].text.endsWith(QStringLiteral("se elimine la tabla.")))
                << "the message says the file will be kept: " << shown[i].text.toStdString();
            all += shown[i].text;
        }
        for (const QString& says : row.says)
            EXPECT_TRUE(all.contains(says)) << says.toStdString() << "\n" << all.toStdString();
        EXPECT_EQ(doc->Modificado, !row.named.empty());

        // Save: every damaged file kept as it was, named in one message.
        services().messages->shown.clear();
        if (!row.named.empty())
            services().messages->expect(vbOK);
        Save();
        EXPECT_FALSE(doc->Modificado);
        ASSERT_EQ(services().messages->shown.size(), row.named.empty() ? 0u : 1u);
        for (File f : row.named) {
            const QString kept = Path(name + QStringLiteral("-dañada") + QLatin1String(kExtension[f]));
            EXPECT_TRUE(services().messages->shown[0].text.contains(kept)) << services().messages->shown[0].text.toStdString();
            const QFileInfo info(kept);
            ASSERT_TRUE(info.isFile()) << kept.toStdString();
            if (info.size() > kMaxTableFileBytes)
                EXPECT_EQ(info.size(), kMaxTableFileBytes + 1); // the file too large to read, kept without a copy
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
