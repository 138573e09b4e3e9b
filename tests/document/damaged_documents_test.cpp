// Damaged documents opened through the document window: each file reports at most
// once, naming itself, and the document opens with what could be read.

#include "document_window_fixture.h"

#include "document/field_record_file.h"
#include "document/preferences_file.h"
#include "document/table_file.h"
#include "support/document_fixtures.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

#include <functional>

using namespace doctest;
using platform::vbOK;

namespace {

std::vector<StoredField> TwoFields()
{
    return {StoredField{}, Stored(NumberField(7, 20, 30), 0x0000FF), Stored(LabelField(QStringLiteral("Hola"), 60, 40))};
}

// The file with line n (from 1) replaced by text.
QByteArray WithLine(const QByteArray& file, int n, const QByteArray& text)
{
    QList<QByteArray> lines = file.split('\n');
    lines[n - 1] = text + '\r';
    return lines.join('\n');
}

QByteArray FirstLines(const QByteArray& file, int n)
{
    return file.split('\n').mid(0, n).join('\n') + '\n';
}

// A document that differs from the start-up preferences (RoundPreferences) in the
// items the cases look at. No horizontal guides and one vertical: items 2 to 38 lie
// on their own line, items from 41 on the line before their number.
Preferencias StoredPreferences()
{
    Preferencias p = RoundPreferences();
    p.nguiash = 0;
    p.guiash = {0};
    p.clonesh = 3;
    p.Dh = 1;
    p.CABECERA = 7;
    p.zoom = 75;
    return p;
}

Preferencias WithGuides(Preferencias p)
{
    p.nguiash = 3;
    p.guiash = {0, 11, 22, 33};
    return p;
}

} // namespace

TEST_F(DocumentWindowTest, ADamagedPreferencesFileOpensItemByItemWithOneMessageAndSavesWhatItShows)
{
    const Preferencias stored = StoredPreferences();
    // What a new window holds before a document is read into it.
    const Preferencias start = NewWindow().Pref;
    windows.clear();
    const QByteArray file = EncodePreferences(stored);
    constexpr int kZoomLine = 89, kDhLine = 79, kWidthLine = 92, kHeightLine = 93;
    struct Case {
        const char* what;
        std::function<void(const QString& dv0)> damage;
        bool unreadable;
        std::function<void(const Preferencias& opened)> check;
    };
    const auto write = [](QByteArray bytes) {
        return [bytes](const QString& dv0) { testsupport::WriteBytes(dv0, bytes); };
    };
    const auto keepsTheRest = [&](const Preferencias& p) {
        EXPECT_EQ(p.CABECERA, 7);
        EXPECT_EQ(p.clonesv, stored.clonesv);
    };
    const std::vector<Case> cases = {
        {"a zoom beyond 16 bits", write(WithLine(file, kZoomLine, "99999")), false,
         [&](const Preferencias& p) {
             keepsTheRest(p);
             EXPECT_EQ(p.zoom, start.zoom);
             EXPECT_EQ(p.clonesh, 3);
         }},
        {"a zoom of 0", write(WithLine(file, kZoomLine, "0")), false, [&](const Preferencias& p) {
             keepsTheRest(p);
             EXPECT_EQ(p.zoom, 10);
         }},
        {"a zoom of -32768", write(WithLine(file, kZoomLine, "-32768")), false,
         [&](const Preferencias& p) { EXPECT_EQ(p.zoom, 10); }},
        {"clones of 32767", write(WithLine(file, 16, "32767")), false, [&](const Preferencias& p) {
             keepsTheRest(p);
             EXPECT_EQ(p.clonesh, kMaxColumns / 2 - 1) << "beside its two areas across";
             EXPECT_EQ(p.zoom, 75);
         }},
        {"negative areas", write(WithLine(file, kDhLine, "-3")), false, [&](const Preferencias& p) {
             keepsTheRest(p);
             EXPECT_EQ(p.Dh, 0);
         }},
        {"a sheet of 0 x -5", write(WithLine(WithLine(file, kWidthLine, "0"), kHeightLine, "-5")), false,
         [&](const Preferencias& p) {
             keepsTheRest(p);
             EXPECT_EQ(p.anchopapel, start.anchopapel);
             EXPECT_EQ(p.altopapel, start.altopapel);
         }},
        {"a negative guide count", write(WithLine(file, 37, "-1")), false, [&](const Preferencias& p) {
             keepsTheRest(p);
             EXPECT_EQ(p.nguiash, start.nguiash);
             EXPECT_EQ(p.guiash, start.guiash);
             EXPECT_EQ(p.nguiasv, 1);
         }},
        {"a negative count before its guide positions", write(WithLine(EncodePreferences(WithGuides(stored)), 37, "-1")),
         false, [&](const Preferencias& p) {
             keepsTheRest(p);
             EXPECT_EQ(p.nguiash, start.nguiash);
             EXPECT_EQ(p.guiash, start.guiash);
             EXPECT_EQ(p.guiasv, stored.guiasv);
             EXPECT_EQ(p.zoom, 75) << "every later item read from its own line";
         }},
        {"a file cut after item 20", write(FirstLines(file, 20)), false, [&](const Preferencias& p) {
             keepsTheRest(p);
             EXPECT_EQ(p.clonesh, 3);
             EXPECT_EQ(p.Dh, start.Dh);
             EXPECT_EQ(p.zoom, start.zoom);
         }},
        {"an empty file", write(QByteArray()), false, [&](const Preferencias& p) {
             EXPECT_EQ(p.clonesh, start.clonesh);
             EXPECT_EQ(p.anchopapel, start.anchopapel);
         }},
        {"a file over its size limit", write(QByteArray(kMaxPreferencesFileBytes + 1, '0')), true,
         [&](const Preferencias& p) { EXPECT_EQ(p.clonesh, start.clonesh); }},
        {"no preferences file", [](const QString& dv0) { QFile::remove(dv0); }, true,
         [&](const Preferencias& p) { EXPECT_EQ(p.CABECERA, start.CABECERA); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = WriteDocument(QStringLiteral("doc.dv0"), stored, TwoFields());
        const QString dv0 = Path(QStringLiteral("doc.dv0"));
        c.damage(dv0);
        services().messages->shown.clear();
        services().messages->expect(vbOK);
        Form3& w = NewWindow();
        w.Modificado = false;
        w.AbreDocumento(path);

        ASSERT_EQ(services().messages->shown.size(), 1u);
        const QString message = services().messages->shown[0].text;
        EXPECT_TRUE(message.contains(dv0)) << message.toStdString();
        EXPECT_EQ(message.startsWith(QStringLiteral("No se pueden leer")), c.unreadable) << message.toStdString();
        EXPECT_TRUE(w.Modificado);
        c.check(w.Pref);
        EXPECT_EQ(w.Zoom, w.Pref.zoom);
        EXPECT_EQ(w.Line1->UBound(), w.Pref.nguiash);
        w.AplicaPreferenciasActivas(); // laid out: one clone line per clone boundary
        EXPECT_EQ(w.Line6->UBound(), w.Pref.clonesh);
        EXPECT_EQ(w.PICTEXT->UBound(), 2) << "the fields open all the same";

        // A save writes what the document shows: a whole file, nothing of the damage;
        // the damaged file is kept beside it as it was.
        const bool kept = QFile::exists(dv0);
        const QByteArray damagedBytes = kept ? testsupport::ReadBytes(dv0) : QByteArray();
        services().messages->shown.clear();
        services().messages->expect(vbOK); // no table generated yet
        if (kept)
            services().messages->expect(vbOK);
        w.GuardaDocumento(path);
        if (kept) {
            ASSERT_EQ(services().messages->shown.size(), 2u);
            const QString keptAs = services().messages->shown[1].text.section(QStringLiteral(" como "), -1).chopped(1);
            EXPECT_EQ(testsupport::ReadBytes(keptAs), damagedBytes) << keptAs.toStdString();
            QFile::remove(keptAs);
        }
        EXPECT_FALSE(w.Modificado);
        const PreferencesReading saved = ReadPreferencesFile(dv0, Preferencias());
        EXPECT_TRUE(saved.whole());
        EXPECT_EQ(saved.pref, w.Pref);
        windows.clear();
    }

    // Loaded as a template, a file that cannot be read leaves the document's own
    // preferences and puts back the guide lines the load took down.
    const QString path = WriteDocument(QStringLiteral("doc.dv0"), RoundPreferences(), TwoFields());
    Form3& w = NewWindow();
    w.AbreDocumento(path);
    const Preferencias before = w.Pref;
    services().messages->shown.clear();
    services().messages->expect(vbOK);
    w.OpenFileAs(0, Path(QStringLiteral("ninguno.dv0")));
    ASSERT_EQ(services().messages->shown.size(), 1u);
    EXPECT_TRUE(services().messages->shown[0].text.contains(Path(QStringLiteral("ninguno.dv0"))));
    EXPECT_EQ(w.Pref, before);
    EXPECT_EQ(w.Line1->UBound(), before.nguiash);
    EXPECT_EQ(w.Line2->UBound(), before.nguiasv);
}

TEST_F(DocumentWindowTest, ADamagedFieldFileGivesOneMessageNamingIt)
{
    const QString path = WriteDocument(QStringLiteral("doc.dv0"), RoundPreferences(), TwoFields());
    const QString mv0 = Path(QStringLiteral("doc.mv0"));
    // Ten records of noise: numbers beyond every range, texts without their marks.
    QByteArray noise(10 * 1018, '\0');
    QRandomGenerator rnd(7);
    for (char& b : noise)
        b = static_cast<char>(rnd.bounded(256));
    // The two fields and a change list of two entries, whose header count and
    // second entry's field number the cases then spoil.
    ListaCambios cambios;
    cambios.nombre = QStringLiteral("Cambios");
    cambios.num = 2;
    cambios.items.resize(3);
    cambios.items[1].campo = 1;
    cambios.items[2].campo = 2;
    const QByteArray withList = EncodeFieldFile(TwoFields(), cambios);
    const auto spoiled = [&](qint16 headerCount, qint32 secondEntryField) {
        QByteArray bytes = withList;
        qToLittleEndian(headerCount, bytes.data() + 2 * 1018 + 2);
        qToLittleEndian(secondEntryField, bytes.data() + 4 * 1018 + 1014);
        return bytes;
    };
    const auto damaged = [&](const char* firstFailure, int fields) {
        return QStringLiteral("Los campos del archivo %1 están dañados (%2). El documento se abre con los %3 campos que "
                              "contiene; los textos que no se pueden formar quedan vacíos. Al guardarlo, el archivo tal "
                              "como está se conservará aparte.")
            .arg(mv0, QString::fromUtf8(firstFailure))
            .arg(fields);
    };
    const struct {
        const char* what;
        std::function<void()> damage;
        qsizetype fields;
        QString message; // empty: the noise's own first failure, not known here
    } cases[] = {
        {"ten records of noise", [&] { testsupport::WriteBytes(mv0, noise); }, 10, {}},
        // One entry more than the header counts: one failure, still its message.
        {"one surplus change entry", [&] { testsupport::WriteBytes(mv0, spoiled(1, 2)); }, 2,
         damaged("9: El subíndice está fuera del intervalo", 2)},
        // The count promises entries the file lacks, then an entry names a field
        // beyond any box: the message quotes the first of the two.
        {"a short change list, then a field out of range", [&] { testsupport::WriteBytes(mv0, spoiled(5, 100000)); },
         2, damaged("62: Se ha leído más allá del final del archivo", 2)},
        {"a folder in its place", [&] {
             QFile::remove(mv0);
             QDir().mkdir(mv0);
         }, 0,
         QStringLiteral("No se pueden leer los campos del archivo %1. El documento se abre sin campos. Además, el "
                        "archivo no se puede escribir (75: En el lugar del archivo hay una carpeta, no un archivo): el "
                        "documento no se "
                        "podrá guardar con este nombre, pero sí con otro mediante «Guardar como».")
             .arg(mv0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        services().messages->shown.clear();
        services().messages->expect(vbOK);
        Form3& w = NewWindow();
        w.AbreDocumento(path);
        ASSERT_EQ(services().messages->shown.size(), 1u);
        const QString shown = services().messages->shown[0].text;
        if (c.message.isEmpty())
            EXPECT_TRUE(shown.startsWith(QStringLiteral("Los campos 1, 2, 3, 4, 5 y otros 5 del archivo %1 están dañados (")
                                             .arg(mv0)))
                << shown.toStdString();
        else
            EXPECT_EQ(shown.toStdString(), c.message.toStdString());
        EXPECT_EQ(w.PICTEXT->UBound(), c.fields);
        windows.clear();
    }
}

// Every character of a document's text files is taken into its item or told, and
// what was told is kept beside the document by the save: quotes inside a quoted
// item, a line added to a .dv0, fractions in whole-number items, text after the
// last item, a bad table row, numbering bases that disagree.
TEST_F(DocumentWindowTest, WhatAFileHoldsIsTakenOrToldAndTheSaveKeepsTheFileAsItWas)
{
    const Preferencias stored = StoredPreferences();
    const QByteArray dv0 = EncodePreferences(stored);
    Tabla table = DesignTable();
    table.base = stored.base;
    table.filas = 3;
    table.hasta = 3;
    table.fila = {FilaTabla{}, {1, QStringLiteral("K1"), 1, 1}, {1, QStringLiteral("K2"), 2, 2}, {1, QStringLiteral("K3"), 3, 3}};
    const QByteArray tv0 = EncodeTableFile(table);
    // The .dv0 of StoredPreferences: items 2 to 38 on their own line, one vertical
    // guide, items from 41 on the line before their number. The .tv0: six header
    // lines, the row count, then rows 1 to 3 on lines 8-11, 12-15 and 16-19.
    constexpr int kClonesHLine = 16, kEtiqueta1Line = 30, kMargenILine = 42;
    const auto inserted = [](const QByteArray& file, int before, const QByteArray& text) {
        QList<QByteArray> lines = file.split('\n');
        lines.insert(before - 1, text + '\r');
        return lines.join('\n');
    };
    Tabla withBase = table;
    withBase.base = 3;
    Preferencias baseSeven = stored;
    baseSeven.base = 7;
    struct Case {
        const char* what;
        bool table; // the damaged file is the .tv0, else the .dv0
        QByteArray bytes;
        const char* says;
        std::function<void(const Form3& w)> check;
    };
    const std::vector<Case> cases = {
        {"a label with quotes inside", false, WithLine(dv0, kEtiqueta1Line, "\"Lote \"A\" 2026\""), "comillas dentro",
         [](const Form3& w) { EXPECT_EQ(w.Pref.etiqueta1, QStringLiteral("Lote 'A' 2026")); }},
        {"a blank line before MARGENI", false, inserted(dv0, kMargenILine, ""), "La línea 42 sobra",
         [&](const Form3& w) {
             for (auto f : {&Preferencias::MARGENI, &Preferencias::anchopapel, &Preferencias::altopapel, &Preferencias::H})
                 EXPECT_EQ(w.Pref.*f, stored.*f);
             EXPECT_EQ(w.Pref.orient, stored.orient);
             EXPECT_EQ(w.Pref.cabezanumero, stored.cabezanumero);
             EXPECT_EQ(w.Pref.zoom, 75);
         }},
        {"a fraction in the horizontal clones", false, WithLine(dv0, kClonesHLine, "1.5"), "«1.5» se lee 1",
         [](const Form3& w) { EXPECT_EQ(w.Pref.clonesh, 1); }},
        {"a line of text after the last item", false, dv0 + "hola mundo\r\n", "hola mundo",
         [&](const Form3& w) { EXPECT_EQ(w.Pref.zoom, 75); }},
        {"a table key with a quote inside", true, WithLine(tv0, 8, "\"AB\"C12345\""), "«AB\"C12345» de la línea 8",
         [](const Form3& w) { EXPECT_EQ(w.Tbl.fila[1].clave, QStringLiteral("AB'C12345")); }},
        {"a fraction in a table row", true, WithLine(tv0, 9, "3.9"), "«3.9» de la línea 9 se lee 4",
         [](const Form3& w) { EXPECT_EQ(w.Tbl.fila[1].fraccion, 4); }},
        {"a bad table row", true, WithLine(tv0, 13, "x"), "2 de sus 3 filas", [](const Form3& w) {
             ASSERT_EQ(w.Tbl.filas, 2);
             EXPECT_EQ(w.Tbl.fila[2].clave, QStringLiteral("K3"));
         }},
        // Its length does not tell how many positions it holds, so it is not
        // read from its end: the count stands, and the message says where the
        // lines stop being the items.
        {"an overstated guide count and damaged last items", false,
         FirstLines(WithLine(dv0, 38, "50"), static_cast<int>(testsupport::CrLfLines(dv0).size()) - 2) + "x\r\nx\r\nx\r\n",
         "las líneas no corresponden a las preferencias", [](const Form3& w) { EXPECT_EQ(w.Pref.nguiasv, 50); }},
        {"bases that disagree", false, EncodePreferences(baseSeven), "base de numeración", [](const Form3& w) {
             EXPECT_EQ(w.Pref.base, 3);
             EXPECT_EQ(w.Tbl.base, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool bases = QByteArray(c.what).startsWith("bases");
        const QString path = WriteDocument(QStringLiteral("doc.dv0"), stored, TwoFields(), bases ? withBase : table);
        const QString damaged = Path(c.table ? QStringLiteral("doc.tv0") : QStringLiteral("doc.dv0"));
        testsupport::WriteBytes(damaged, c.bytes);
        services().messages->shown.clear();
        services().messages->expect(vbOK);
        Form3& w = NewWindow();
        w.AbreDocumento(path);
        ASSERT_EQ(services().messages->shown.size(), 1u);
        const QString message = services().messages->shown[0].text;
        EXPECT_TRUE(message.contains(damaged)) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        EXPECT_TRUE(w.Modificado);
        c.check(w);

        // The save keeps the file as it was, and what it writes opens in silence.
        services().messages->shown.clear();
        services().messages->expect(vbOK);
        w.GuardaDocumento(path);
        ASSERT_EQ(services().messages->shown.size(), 1u);
        const QString keptAs = services().messages->shown[0].text.section(QStringLiteral(" como "), -1).chopped(1);
        EXPECT_EQ(testsupport::ReadBytes(keptAs), c.bytes) << keptAs.toStdString();
        QFile::remove(keptAs);
        services().messages->shown.clear();
        Form3& again = NewWindow();
        again.AbreDocumento(path);
        EXPECT_TRUE(services().messages->shown.empty());
        c.check(again);
        windows.clear();
    }
}
