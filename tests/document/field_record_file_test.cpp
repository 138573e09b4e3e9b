#include "document/field_record_file.h"
#include "document/preferences_file.h"
#include "prefs/preferences_dialog.h"
#include "prefs/font_wait_window.h"
#include "shell/main_window.h"
#include "runtime/errors.h"
#include "support/document_fixtures.h"
#include "support/error_of.h"

#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sys/stat.h>

namespace {

// Golden bytes are put together here from the layout's offsets, independently of
// the writer's own table.
struct Golden {
    QByteArray bytes = QByteArray(1018, '\0');
    void i16(int at, int v) { qToLittleEndian<qint16>(static_cast<qint16>(v), bytes.data() + at); }
    void i32(int at, qint32 v) { qToLittleEndian<qint32>(v, bytes.data() + at); }
    void f32(int at, float v)
    {
        quint32 b;
        std::memcpy(&b, &v, 4);
        qToLittleEndian<quint32>(b, bytes.data() + at);
    }
    void f64(int at, double v)
    {
        quint64 b;
        std::memcpy(&b, &v, 8);
        qToLittleEndian<quint64>(b, bytes.data() + at);
    }
    void text(int at, int width, const QByteArray& t, bool mark = true)
    {
        QByteArray f = mark ? t + '|' : t;
        f = f.leftJustified(width, ' ');
        bytes.replace(at, width, f);
    }
};

StoredField DistinctField()
{
    StoredField s;
    Campo& c = s.campo;
    c.alineacion = 6;
    c.numcampo = 7;
    c.tipo = 0; // a kind with no shown text: the text read stays
    c.texto = QStringLiteral("texto");
    c.anterior = QStringLiteral("Nº");
    c.posterior = QStringLiteral("post");
    c.negrita = true;
    c.cursiva = false;
    c.subrayado = true;
    c.sindeformar = true;
    c.anchopx = 1.5;
    c.altopx = -20.25;
    c.reservado1 = 11;
    c.persiana = QStringLiteral("COMPENSAR");
    c.compx = 0.75f;
    c.compy = 1.0f / 3.0f;
    c.angulo = 270;
    c.x = 12.345;
    c.y = 67.89;
    c.altotexto = 31.0;
    c.anchotexto = 94.5;
    c.tamano = -12.0;
    c.anchofuente = 3.25;
    c.marcaguiah = -10.0;
    c.marcaguiav = 4.5;
    c.borradah = false;
    c.borradav = true;
    c.anchopx0 = 2.5;
    c.altopx0 = -18.0;
    c.tamano0 = 14.5f;
    c.reservado2 = 123456;
    c.anchofuente0 = 123456; // read back from the same bytes as reservado2
    c.reservado3 = -654321;
    c.anchomm = 25.4;
    c.altomm = 8.8;
    c.anchonominal = 30.1;
    c.altonominal = 9.9;
    c.tamanooriginal = -12.5;
    c.fuente = QStringLiteral("Arial");
    c.despx = -3;
    c.despy = 70000;
    s.fondo = 16777215;
    s.frente = 255;
    return s;
}

QByteArray GoldenOf(const StoredField& s)
{
    Golden g;
    g.i16(0, 6);
    g.i16(2, 7);
    g.i16(4, 0);
    g.text(6, 255, "texto");
    g.text(261, 255, "N\xBA");
    g.text(516, 255, "post");
    g.i16(771, -1);
    g.i16(773, 0);
    g.i16(775, -1);
    g.i16(777, -1);
    g.f64(779, 1.5);
    g.f64(787, -20.25);
    g.i16(795, 11);
    g.text(797, 25, "COMPENSAR", false);
    g.f32(822, 0.75f);
    g.f32(826, 1.0f / 3.0f);
    g.i16(830, 270);
    g.f64(832, 12.345);
    g.f64(840, 67.89);
    g.f64(848, 31.0);
    g.f64(856, 94.5);
    g.f64(864, -12.0);
    g.f64(872, 3.25);
    g.f64(880, -10.0);
    g.f64(888, 4.5);
    g.i16(896, 0);
    g.i16(898, -1);
    g.f64(900, 2.5);
    g.f64(908, -18.0);
    // 916..919 stay 0
    g.f32(920, 14.5f);
    g.i32(924, 123456);
    g.i32(928, -654321);
    g.f64(932, 25.4);
    g.f64(940, 8.8);
    g.f64(948, 30.1);
    g.f64(956, 9.9);
    g.f64(964, -12.5);
    g.text(972, 30, "Arial");
    g.i32(1002, -3);
    g.i32(1006, 70000);
    g.i32(1010, s.fondo);
    g.i32(1014, s.frente);
    return g.bytes;
}

std::vector<StoredField> Fields(std::initializer_list<StoredField> list)
{
    std::vector<StoredField> v(1);
    v.insert(v.end(), list);
    return v;
}

ListaCambios TwoChanges()
{
    ListaCambios l;
    l.nombre = QStringLiteral("lista");
    l.num = 2;
    l.items.resize(3);
    l.items[1] = {3, 1, 2, QStringLiteral("uno"), true, QStringLiteral("después")};
    l.items[2] = {4, 2, 3, QStringLiteral("dos"), false, QStringLiteral("12.5")};
    return l;
}

// The numbers of the failures a reader reports, in order, and what they say.
struct Reports {
    std::vector<int> numbers;
    QStringList descriptions;
    rt::ErrorSink sink()
    {
        return [this](const rt::RuntimeError& e) {
            numbers.push_back(e.number());
            descriptions << e.description();
        };
    }
};

Preferencias Masks()
{
    Preferencias p;
    p.aliasnumero = QStringLiteral("000");
    p.aliasserifrac = QStringLiteral("00");
    p.aliasfrac = QString();
    p.calias = QStringLiteral(" X X");
    return p;
}

} // namespace

TEST(FieldRecordFile, PutsEveryFieldAtItsOffset)
{
    const StoredField s = DistinctField();
    const QByteArray bytes = EncodeFieldFile(Fields({s}), ListaCambios());
    ASSERT_EQ(bytes.size(), 1018);
    const QByteArray golden = GoldenOf(s);
    for (int i = 0; i < 1018; ++i)
        ASSERT_EQ(bytes[i], golden[i]) << "offset " << i;

    // And every stored field comes back; base and color are not stored.
    StoredField edited = s;
    edited.campo.base = 99;
    edited.campo.color = 12;
    const FieldFileContents read = DecodeFieldFile(EncodeFieldFile(Fields({edited}), ListaCambios()), Preferencias());
    ASSERT_EQ(read.fields.size(), 2u);
    StoredField expected = s;
    expected.campo.persiana = QStringLiteral("COMPENSAR                "); // blank-padded to 25
    EXPECT_EQ(read.fields[1].campo, expected.campo);
    EXPECT_EQ(read.fields[1].fondo, s.fondo);
    EXPECT_EQ(read.fields[1].frente, s.frente);
    EXPECT_FALSE(read.hasChangeList);
}

TEST(FieldRecordFile, SizesAndChangeListRecords)
{
    const StoredField s = DistinctField();
    const auto three = Fields({s, s, s});
    EXPECT_EQ(EncodeFieldFile(three, ListaCambios()).size(), 3054);
    ListaCambios none;
    none.num = 0;
    none.items.resize(4); // entries beyond the count are not written
    EXPECT_EQ(EncodeFieldFile(three, none).size(), 3054);

    const ListaCambios two = TwoChanges();
    const QByteArray bytes = EncodeFieldFile(three, two);
    ASSERT_EQ(bytes.size(), 6108);

    Golden header;
    header.i16(0, 45);
    header.i16(2, 2);
    header.text(261, 255, "lista");
    EXPECT_EQ(bytes.mid(3 * 1018, 1018), header.bytes) << "unused bytes are zero";
    Golden entry;
    entry.i16(0, 45);
    entry.i16(2, 3);
    entry.text(261, 255, "uno");
    entry.text(516, 255, "despu\xE9s");
    entry.i16(771, -1);
    entry.i32(1010, 2);
    entry.i32(1014, 1);
    EXPECT_EQ(bytes.mid(4 * 1018, 1018), entry.bytes) << "unused bytes are zero";

    const FieldFileContents read = DecodeFieldFile(bytes, Preferencias());
    EXPECT_EQ(read.fields.size(), 4u);
    EXPECT_TRUE(read.hasChangeList);
    EXPECT_EQ(read.cambios, two);
}

TEST(FieldRecordFile, TextsKeepTheirEndMark)
{
    StoredField label = DistinctField();
    label.campo.tipo = CampoEtiqueta;
    label.campo.anterior = QStringLiteral("a|b");
    label.campo.posterior = QString(300, u'x'); // longer than its field
    label.campo.fuente = QString(40, u'F');
    const QByteArray bytes = EncodeFieldFile(Fields({label}), ListaCambios());
    EXPECT_EQ(bytes.mid(516, 255), QByteArray(254, 'x') + '|') << "the mark always fits";
    EXPECT_EQ(bytes.mid(972, 30), QByteArray(29, 'F') + '|');

    const FieldFileContents read = DecodeFieldFile(bytes, Preferencias());
    const Campo& c = read.fields[1].campo;
    EXPECT_EQ(c.anterior, QStringLiteral("a|b")) << "a bar inside a label survives";
    EXPECT_EQ(c.posterior, QString(254, u'x'));
    EXPECT_EQ(c.fuente, QString(29, u'F'));
    EXPECT_EQ(c.texto, QStringLiteral("a|b") + QString(254, u'x')) << "a label shows its two texts";
    EXPECT_EQ(read.fields[1].tag, c.texto);
    EXPECT_EQ(c.persiana, QStringLiteral("COMPENSAR") + QString(16, u' '));

    // A field written elsewhere without its mark: the field less its trailing blanks.
    QByteArray unmarked = bytes;
    unmarked.replace(261, 255, QByteArray("sin marca").leftJustified(255, ' '));
    unmarked.replace(972, 30, QByteArray(30, 'G'));
    const FieldFileContents unmarkedRead = DecodeFieldFile(unmarked, Preferencias());
    const Campo& u = unmarkedRead.fields[1].campo;
    EXPECT_EQ(u.anterior, QStringLiteral("sin marca"));
    EXPECT_EQ(u.fuente, QString(30, u'G'));

    // A final part-record is ignored: 2.5 records give 2 fields.
    const QByteArray three = EncodeFieldFile(Fields({label, label, label}), ListaCambios());
    EXPECT_EQ(DecodeFieldFile(three.left(2 * 1018 + 509), Preferencias()).fields.size(), 3u);
}

// A text that fills its field with no end mark was cut when it was written: it is
// taken whole, less its trailing blanks, and said, since the save cannot write it
// back whole. The text of kinds 1 to 5 is built again from the others.
TEST(FieldRecordFile, ATextThatLostItsEndMarkIsTakenAndSaid)
{
    StoredField field = DistinctField();
    field.campo.angulo = 0; // a long text turned would take a smaller font
    const QByteArray bytes = EncodeFieldFile(Fields({field, field}), TwoChanges());
    constexpr qsizetype second = 1018, header = 2 * 1018, entry = 3 * 1018;
    using Text = QString (*)(const FieldFileContents&);
    const struct {
        qsizetype at;
        int width;
        Integer tipo; // of field 1
        const char* says; // nullptr: nothing is said
        Text text;
    } cases[] = {
        {second + 972, 30, 0, "el nombre de la fuente del campo 2 llena sus 30 caracteres sin la marca de fin: al guardarlo "
                              "se conservan los 29 primeros",
         [](const FieldFileContents& r) { return r.fields[2].campo.fuente; }},
        {261, 255, 0, "el texto anterior del campo 1 llena sus 255",
         [](const FieldFileContents& r) { return r.fields[1].campo.anterior; }},
        {516, 255, 0, "el texto posterior del campo 1 llena sus 255",
         [](const FieldFileContents& r) { return r.fields[1].campo.posterior; }},
        {6, 255, 0, "el texto del campo 1 llena sus 255", [](const FieldFileContents& r) { return r.fields[1].campo.texto; }},
        {6, 255, CampoNumero, nullptr, nullptr},
        {header + 261, 255, 0, "el nombre de la lista de cambios llena sus 255",
         [](const FieldFileContents& r) { return r.cambios.nombre; }},
        {entry + 261, 255, 0, "el nombre del cambio 1 llena sus 255",
         [](const FieldFileContents& r) { return r.cambios.items[1].nombre; }},
        {entry + 516, 255, 0, "el valor del cambio 1 llena sus 255",
         [](const FieldFileContents& r) { return r.cambios.items[1].valor; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        QByteArray damaged = bytes;
        qToLittleEndian<qint16>(c.tipo, damaged.data() + 4);
        // Kept as it stands, the marked file says nothing.
        Reports marked;
        EXPECT_TRUE(DecodeFieldFile(damaged, Preferencias(), marked.sink()).whole);
        EXPECT_EQ(marked.numbers, std::vector<int>{});

        damaged.replace(c.at, c.width, QByteArray(c.width - 2, 'G') + "  ");
        Reports reports;
        const FieldFileContents read = DecodeFieldFile(damaged, Preferencias(), reports.sink());
        if (!c.says) {
            EXPECT_TRUE(read.whole);
            EXPECT_EQ(reports.numbers, std::vector<int>{});
            continue;
        }
        EXPECT_FALSE(read.whole);
        ASSERT_EQ(reports.numbers, std::vector<int>{rt::ErrOverflow}) << reports.descriptions.join(u';').toStdString();
        EXPECT_TRUE(reports.descriptions[0].startsWith(QLatin1String(c.says))) << reports.descriptions[0].toStdString();
        EXPECT_EQ(c.text(read), QString(c.width - 2, u'G'));
    }
}

// A kind that does not exist is beyond its bound: said, and the field becomes one of
// no kind, which shows and prints no text, as that kind did, and keeps its own text.
TEST(FieldRecordFile, AKindThatDoesNotExistIsSaidAndBecomesNoKind)
{
    const struct {
        Integer tipo;
        bool exists;
    } kinds[] = {{0, true}, {CampoNumero, true}, {CampoEtiqueta, true}, {-1, false}, {6, false}, {32767, false}};
    // DistinctField is of kind 0.
    const FieldFileContents noKind =
        DecodeFieldFile(EncodeFieldFile(Fields({DistinctField(), DistinctField()}), ListaCambios()), Masks());
    ASSERT_TRUE(noKind.whole);
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.tipo);
        StoredField field = DistinctField();
        field.campo.tipo = k.tipo;
        Reports reports;
        const FieldFileContents read =
            DecodeFieldFile(EncodeFieldFile(Fields({field, DistinctField()}), ListaCambios()), Masks(), reports.sink());
        ASSERT_EQ(read.fields.size(), 3u);
        EXPECT_EQ(read.whole, k.exists);
        EXPECT_EQ(read.fields[2].campo, noKind.fields[2].campo) << "the next field is read as written";
        if (k.exists) {
            EXPECT_EQ(reports.numbers, std::vector<int>{});
            EXPECT_EQ(read.fields[1].campo.tipo, k.tipo);
            continue;
        }
        ASSERT_EQ(reports.numbers, std::vector<int>{rt::ErrOverflow});
        EXPECT_EQ(reports.descriptions[0], QStringLiteral("el campo 1 es del tipo %1, que no existe: se abre sin tipo, "
                                                          "como un campo que no muestra ni imprime texto")
                                               .arg(k.tipo));
        const Campo& c = read.fields[1].campo;
        EXPECT_EQ(ShownText(c, Masks()), std::nullopt);
        EXPECT_EQ(read.fields[1].tag, QString());
        EXPECT_EQ(c, noKind.fields[1].campo) << "read as a field of no kind, its own text kept";
    }
}

// A damaged size says nothing of its field: the field is held to what a sheet can
// show (fonts no larger than a new field's, its text and box within the largest
// sheet) and measured again when first drawn, so it costs what a sound one does.
// Sizes the tools make, far beyond a sheet as they may be, are read as written.
TEST(FieldRecordFile, DamagedSizesAreHeldToASheetAndMeasuredAgain)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kSheetPixels = kMaxLengthMm / 25.4 * 96;
    constexpr double kFontPixels = kMaxFontSizePoints / 72 * 96;
    const struct {
        const char* what;
        std::function<void(Campo&)> set;
        bool damaged;
    } cases[] = {
        {"a font of 1e9 points", [](Campo& c) { c.tamano = -1e9, c.altopx = -1e9 * 96 / 72; }, true},
        {"a measuring font of 1e9 pixels", [](Campo& c) { c.altopx = 1e9; }, true},
        {"a font width that is not a number", [](Campo& c) { c.anchofuente = nan; }, true},
        {"a box of 1e9 mm", [](Campo& c) { c.anchonominal = 1e9; }, true},
        {"a box larger than the largest picture", [](Campo& c) { c.anchonominal = c.altonominal = 4000; }, true},
        {"a text extent of -1e9 pixels", [](Campo& c) { c.anchotexto = -1e9; }, true},
        {"a rotation of 32767 degrees", [](Campo& c) { c.angulo = 32767; }, true},
        {"a font at creation of 1e9 points", [](Campo& c) { c.tamanooriginal = 1e9, c.altopx0 = 1e9; }, true},
        // What the style commands, the transformation panel, the grips and the origin
        // tool make.
        {"a font of 720 points", [](Campo& c) { c.tamano = c.tamanooriginal = -720, c.altopx = c.altopx0 = -960; }, false},
        {"a box of 4000 x 400 mm", [](Campo& c) { c.anchonominal = c.anchomm = 4000, c.altonominal = c.altomm = 400; },
         false},
        {"a box 7000 mm left of and 5000 mm above the origin", [](Campo& c) { c.x = -7000, c.y = -5000; }, false},
    };
    // As a field is read back: persiana with its blanks.
    const auto asRead = [](Campo c) {
        c.persiana = c.persiana.leftJustified(RegistroCampoDisco::anchoPersiana);
        return c;
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        StoredField field = DistinctField();
        field.campo.angulo = 0;
        k.set(field.campo);
        Reports reports;
        const FieldFileContents read =
            DecodeFieldFile(EncodeFieldFile(Fields({field, DistinctField()}), ListaCambios()), Masks(), reports.sink());
        ASSERT_EQ(read.fields.size(), 3u);
        EXPECT_FALSE(read.fields[2].measureAgain) << "the next field is read as written";
        EXPECT_EQ(read.fields[2].campo, asRead(DistinctField().campo));
        const StoredField& got = read.fields[1];
        EXPECT_EQ(got.measureAgain, k.damaged);
        if (!k.damaged) {
            EXPECT_EQ(reports.numbers, std::vector<int>{});
            EXPECT_EQ(got.campo, asRead(field.campo));
            continue;
        }
        EXPECT_EQ(reports.numbers, std::vector<int>{rt::ErrOverflow});
        EXPECT_EQ(read.damaged.first, std::vector<qsizetype>{1});
        EXPECT_EQ(read.damaged.count, 1);
        const Campo& c = got.campo;
        for (double v : {c.tamano, c.anchofuente, c.tamanooriginal, double(c.tamano0)})
            EXPECT_LE(std::abs(v), kMaxFontSizePoints);
        for (double v : {c.altopx, c.anchopx, c.altopx0, c.anchopx0})
            EXPECT_LE(std::abs(v), kFontPixels);
        for (double v : {c.anchonominal, c.altonominal, c.anchomm, c.altomm})
            EXPECT_LE(std::abs(v), kMaxLengthMm);
        for (double v : {c.anchotexto, c.altotexto})
            EXPECT_LE(std::abs(v), kSheetPixels);
        // Its text, every character taken as wide as the font is high or twice its
        // width, fits the sheet.
        const double font = std::max({std::abs(c.tamano) * 96 / 72, std::abs(c.altopx),
                                      2 * std::abs(c.anchofuente) * 96 / 72, 2 * std::abs(c.anchopx)});
        EXPECT_LE(c.texto.size() * font, kSheetPixels * (1 + 1e-9));
        // What the save writes then reads back as it is.
        const FieldFileContents again = DecodeFieldFile(EncodeFieldFile(read.fields, ListaCambios()), Masks());
        EXPECT_TRUE(again.whole);
        EXPECT_EQ(again.fields[1].campo, c);
    }

    // The damaged fields are told by number, the first few, then counted, and each
    // by its first failure alone: a kind that does not exist, here, before a font
    // name without its end mark and a font beyond any sheet.
    StoredField damaged = DistinctField();
    damaged.campo.tipo = 9;
    damaged.campo.tamano = -1e9;
    std::vector<StoredField> fields = Fields({DistinctField()});
    fields.insert(fields.end(), 7, damaged);
    QByteArray bytes = EncodeFieldFile(fields, ListaCambios());
    for (qsizetype k = 1; k < 8; ++k)
        bytes.replace(k * 1018 + 972, 30, QByteArray(30, 'G'));
    Reports reports;
    const FieldFileContents read = DecodeFieldFile(bytes, Masks(), reports.sink());
    EXPECT_EQ(read.damaged.first, (std::vector<qsizetype>{2, 3, 4, 5, 6}));
    EXPECT_EQ(read.damaged.count, 7);
    ASSERT_EQ(reports.numbers, std::vector<int>(7, rt::ErrOverflow));
    EXPECT_TRUE(reports.descriptions[6].startsWith(QStringLiteral("el campo 8 es del tipo 9"))) << reports.descriptions[6].toStdString();
    EXPECT_EQ(read.fields[8].campo.fuente, QString(30, u'G')) << "mended all the same";
    EXPECT_TRUE(read.fields[8].measureAgain);
}

// A change list is written only with its changes: a list that names itself and
// holds none is read, and said, since the save does not write it.
TEST(FieldRecordFile, AChangeListWithANameAndNoChangeIsSaid)
{
    ListaCambios list;
    list.num = 1;
    list.items.resize(2);
    const struct {
        const char* name;
        std::vector<int> reports;
    } cases[] = {{"Sorteo de Navidad", {9}}, {"", {}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        list.nombre = QString::fromUtf8(k.name);
        // A list of one change, its count then made 0 and its entry taken away.
        QByteArray bytes = EncodeFieldFile(Fields({DistinctField()}), list);
        bytes.truncate(2 * 1018);
        qToLittleEndian<qint16>(0, bytes.data() + 1018 + 2);
        Reports reports;
        const FieldFileContents read = DecodeFieldFile(bytes, Preferencias(), reports.sink());
        ASSERT_EQ(reports.numbers, k.reports);
        EXPECT_EQ(read.whole, k.reports.empty());
        EXPECT_TRUE(read.hasChangeList);
        EXPECT_EQ(read.cambios.nombre, list.nombre);
        EXPECT_EQ(read.cambios.num, 0);
        if (!k.reports.empty()) {
            EXPECT_EQ(reports.descriptions[0], QStringLiteral("la lista de cambios «Sorteo de Navidad» no tiene ningún "
                                                              "cambio: al guardar el documento no se escribe"));
        }
        EXPECT_EQ(EncodeFieldFile(read.fields, read.cambios).size(), 1018) << "the save writes the field alone";
    }
}

TEST(FieldRecordFile, PILLALOCutsAtTheLastBar)
{
    QString t = QStringLiteral("a|b|   ");
    EXPECT_EQ(PILLALO(t, {}), QStringLiteral("a|b"));
    EXPECT_EQ(t, QStringLiteral("a|b")) << "written back";

    QString none = QStringLiteral("abc");
    Reports reports;
    EXPECT_EQ(PILLALO(none, reports.sink()), QString());
    EXPECT_EQ(reports.numbers, std::vector<int>{5});
    EXPECT_EQ(none, QStringLiteral("abc"));
}

TEST(FieldRecordFile, ShownTextByKindMaskAndSign)
{
    const Preferencias p = Masks();
    struct Case {
        Integer tipo;
        Integer n;
        const char16_t* expected;
    };
    const Case cases[] = {
        {CampoNumero, 5, u"<005>"},    {CampoNumero, 123, u"<123>"}, {CampoNumero, -5, u"<005>"},
        {CampoSerie, 5, u"<05>"},      {CampoFraccion, 5, u"<5>"},   {CampoFraccion, -5, u"<5>"},
        {CampoClave, 5, u"< 5 X X>"},  {CampoClave, -5, u"<-5 X X>"}, {CampoEtiqueta, 5, u"<>"},
        {CampoNumero, 0, u"<000>"},    {CampoFraccion, 0, u"<0>"},   {CampoClave, 0, u"< 0 X X>"},
    };
    for (const Case& c : cases) {
        Campo f;
        f.tipo = c.tipo;
        f.numcampo = c.n;
        f.anterior = QStringLiteral("<");
        f.posterior = QStringLiteral(">");
        EXPECT_EQ(ShownText(f, p), QString::fromUtf16(c.expected)) << c.tipo << " " << c.n;
    }
    Campo number;
    number.tipo = CampoNumero;
    number.numcampo = 5;
    Preferencias noMask = p;
    noMask.aliasnumero.clear();
    EXPECT_EQ(ShownText(number, noMask), QStringLiteral("5")) << "the bare digits, as they print";
    number.numcampo = 0;
    EXPECT_EQ(ShownText(number, noMask), QStringLiteral("0")) << "0 has its digit";
    number.numcampo = 5;
    number.tipo = 9;
    EXPECT_EQ(ShownText(number, p), std::nullopt);
    // The mask only pads: more digits than it has are all shown, never cut or refused.
    number.tipo = CampoNumero;
    number.numcampo = 1000;
    EXPECT_EQ(ShownText(number, p), QStringLiteral("1000"));
    number.tipo = CampoSerie;
    number.numcampo = -123;
    EXPECT_EQ(ShownText(number, p), QStringLiteral("123"));
}

TEST(FieldRecordFile, ReadingReportsEachFailureAndGoesOn)
{
    StoredField wide = DistinctField();
    wide.campo.tipo = CampoNumero;
    wide.campo.numcampo = 1000; // more digits than "000": shown whole
    StoredField fine = wide;
    fine.campo.numcampo = 7;
    StoredField other = DistinctField(); // tipo 0
    const QByteArray bytes = EncodeFieldFile(Fields({wide, fine, other}), ListaCambios());

    Reports reports;
    const FieldFileContents read = DecodeFieldFile(bytes, Masks(), reports.sink());
    EXPECT_EQ(reports.numbers, std::vector<int>{});
    ASSERT_EQ(read.fields.size(), 4u);
    EXPECT_EQ(read.fields[1].tag, QStringLiteral("Nº1000post"));
    EXPECT_EQ(read.fields[1].campo.texto, read.fields[1].tag);
    EXPECT_EQ(read.fields[2].tag, QStringLiteral("Nº007post"));
    EXPECT_EQ(read.fields[2].campo.texto, read.fields[2].tag);
    EXPECT_EQ(read.fields[3].tag, QString()) << "no shown text for an unknown kind";
    EXPECT_EQ(read.fields[3].campo.texto, QStringLiteral("texto"));
}

TEST(FieldRecordFile, ChangeListCountsAreChecked)
{
    const QByteArray bytes = EncodeFieldFile(Fields({DistinctField()}), TwoChanges());
    auto withCount = [&](qint16 num) {
        QByteArray b = bytes;
        qToLittleEndian<qint16>(num, b.data() + 1018 + 2);
        return b;
    };
    auto read = [&](qint16 num, std::vector<int> expectedReports) {
        Reports reports;
        FieldFileContents contents = DecodeFieldFile(withCount(num), Preferencias(), reports.sink());
        EXPECT_EQ(reports.numbers, expectedReports) << num;
        return contents;
    };
    // A count smaller than the entries present: each surplus entry is reported.
    FieldFileContents fewer = read(1, {9});
    EXPECT_EQ(fewer.cambios.num, 1);
    ASSERT_EQ(fewer.cambios.items.size(), 2u);
    EXPECT_EQ(fewer.cambios.items[1], TwoChanges().items[1]);
    // A negative count reads as 0: both entries are surplus, and the list's name,
    // without a change, is not saved.
    const FieldFileContents negative = read(-4, {9, 9, 9});
    EXPECT_EQ(negative.cambios.num, 0);
    EXPECT_EQ(negative.cambios.items.size(), 1u);
    // A count the file cannot hold is reported; the entries present are kept.
    const FieldFileContents more = read(30000, {62});
    EXPECT_EQ(more.cambios, TwoChanges());
    EXPECT_EQ(more.cambios.nombre, QStringLiteral("lista"));
}

TEST(FieldRecordFile, AMissingFileIsADocumentWithoutFields)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.mv0"));
    Reports reports;
    const FieldFileContents read = ReadFieldFile(path, Preferencias(), reports.sink());
    EXPECT_EQ(read.fields.size(), 1u);
    EXPECT_FALSE(read.hasChangeList);
    EXPECT_EQ(reports.numbers, std::vector<int>{}) << "nothing is shown";
    EXPECT_FALSE(QFile::exists(path)) << "nothing is created";
}

TEST(FieldRecordFile, AFileThatCannotBeReadIsReportedOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.mv0"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString field = dir.filePath(QStringLiteral("one.mv0"));
    testsupport::WriteBytes(field, EncodeFieldFile(Fields({DistinctField()}), ListaCambios()));
    const QString link = dir.filePath(QStringLiteral("zero.mv0"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
    const std::pair<QString, int> cases[] = {
        {dir.path(), rt::ErrPathFileAccess}, // a folder
        {fifo, rt::ErrPathFileAccess},       // never waits for a writer
        {link, rt::ErrPathFileAccess},       // never read without end
        {field + QStringLiteral("/x"), rt::ErrPathNotFound},
    };
    for (const auto& [path, error] : cases) {
        Reports reports;
        const FieldFileContents read = ReadFieldFile(path, Preferencias(), reports.sink());
        EXPECT_EQ(read.fields.size(), 1u) << path.toStdString();
        EXPECT_EQ(reports.numbers, std::vector<int>{error}) << path.toStdString();
    }
    Reports reports;
    EXPECT_EQ(ReadFieldFile(field, Preferencias(), reports.sink()).fields.size(), 2u);
    EXPECT_EQ(reports.numbers, std::vector<int>{});
}

TEST(FieldRecordFile, AFieldAlignedLikeTheChangeListMarkKeepsTheFieldsAfterIt)
{
    StoredField odd = DistinctField();
    odd.campo.alineacion = 45;
    const StoredField after = DistinctField();
    const QByteArray bytes = EncodeFieldFile(Fields({odd, after}), TwoChanges());
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData()), 0) << "written left-aligned";

    const FieldFileContents read = DecodeFieldFile(bytes, Preferencias());
    ASSERT_EQ(read.fields.size(), 3u);
    EXPECT_EQ(read.fields[1].campo.alineacion, 0);
    EXPECT_EQ(read.fields[1].campo.x, odd.campo.x);
    EXPECT_EQ(read.fields[2].campo.alineacion, 6);
    EXPECT_EQ(read.fields[2].campo.texto, QStringLiteral("texto"));
    EXPECT_EQ(read.cambios, TwoChanges());
}

TEST(FieldRecordFile, AtMost32767Fields)
{
    std::vector<StoredField> fields(32767 + 1);
    EXPECT_EQ(EncodeFieldFile(fields, ListaCambios()).size(), 32767 * 1018);
    fields.emplace_back();
    EXPECT_EQ(testsupport::ErrorOf([&] { EncodeFieldFile(fields, ListaCambios()); }), rt::ErrOverflow);

    // A file of more field records keeps the first 32767 and reports the rest.
    const QByteArray records = EncodeFieldFile(Fields({StoredField()}), ListaCambios()).repeated(32768);
    Reports reports;
    EXPECT_EQ(DecodeFieldFile(records, Preferencias(), reports.sink()).fields.size(), 32768u);
    EXPECT_EQ(reports.numbers, std::vector<int>{rt::ErrOverflow});
}

// A file of more records than a document takes reads from the disk as its bytes
// decode whole, though the records between the fields taken and the change list
// are only looked through for the list's mark: the list anywhere among them (past
// a slice of them), none with the file ending inside a record, and the list right
// after the fields.
TEST(FieldRecordFile, AFileOfMoreRecordsThanADocumentTakesReadsAsItsBytesDecode)
{
    const QByteArray field = EncodeFieldFile(Fields({DistinctField()}), ListaCambios());
    const QByteArray list = EncodeFieldFile(Fields({DistinctField()}), TwoChanges()).mid(field.size());
    struct Shape {
        int beyond; // field records past the 32767 a document takes
        QByteArray tail;
    };
    const Shape shapes[] = {{1500, list}, {2100, QByteArray(500, 'x')}, {0, list}};
    QTemporaryDir dir;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.beyond);
        const QByteArray bytes = field.repeated(32767 + shape.beyond) + shape.tail;
        const QString path = dir.filePath(QStringLiteral("big.mv0"));
        testsupport::WriteBytes(path, bytes);
        Reports fromDisk, whole;
        const FieldFileContents read = ReadFieldFile(path, Masks(), fromDisk.sink());
        const FieldFileContents decoded = DecodeFieldFile(bytes, Masks(), whole.sink());
        EXPECT_EQ(fromDisk.numbers, whole.numbers);
        EXPECT_EQ(fromDisk.descriptions, whole.descriptions);
        EXPECT_TRUE(shape.beyond == 0 || !whole.numbers.empty()) << "more field records than a document takes are said";
        EXPECT_EQ(read.recordsHeld, 32767 + shape.beyond);
        EXPECT_EQ(read.recordsHeld, decoded.recordsHeld);
        EXPECT_EQ(read.whole, decoded.whole);
        EXPECT_EQ(read.hasChangeList, decoded.hasChangeList);
        EXPECT_EQ(read.hasChangeList, shape.tail == list);
        EXPECT_EQ(read.cambios, decoded.cambios);
        ASSERT_EQ(read.fields.size(), 32768u);
        EXPECT_EQ(EncodeFieldFile(read.fields, read.cambios), EncodeFieldFile(decoded.fields, decoded.cambios));
    }
}

TEST(FieldRecordFile, AChangeListShorterThanItsCountIsNotWritten)
{
    ListaCambios list = TwoChanges();
    list.items.resize(2); // elements 0 and 1 for a count of 2
    EXPECT_EQ(testsupport::ErrorOf([&] { EncodeFieldFile(Fields({DistinctField()}), list); }), rt::ErrSubscriptOutOfRange);
    list.items.resize(3);
    EXPECT_EQ(EncodeFieldFile(Fields({DistinctField()}), list).size(), 4 * 1018);
}

// What the tools check a field against is what the reader takes back as it stands:
// at each bound the record reads back whole and equal, a step beyond it does not.
TEST(FieldRecordFile, AFieldWithinWhatItsRecordCarriesBackReadsBackAsItIs)
{
    Preferencias pref;
    const auto label = [](const QString& text) {
        Campo c;
        c.tipo = CampoEtiqueta;
        c.anterior = text;
        c.fuente = QStringLiteral("Arial");
        c.tamano = -12;
        c.altopx = -16;
        c.anchonominal = 20;
        c.altonominal = 6;
        return c;
    };
    const struct {
        const char* what;
        std::function<void(Campo&)> shape;
        bool kept;
    } cases[] = {
        {"a label", [](Campo&) {}, true},
        // The canvas box at the highest zoom of the largest nominal box.
        {"the canvas box at 160 %", [](Campo& c) { c.anchomm = c.altomm = kMaxBoxMm * 1.6; }, true},
        {"the largest box", [](Campo& c) { c.anchonominal = kMaxBoxMm; }, true},
        {"a box wider", [](Campo& c) { c.anchonominal = kMaxBoxMm + 0.5; }, false},
        {"compensation at its bound", [](Campo& c) { c.compx = c.compy = -1000; }, true},
        {"compensation beyond", [](Campo& c) { c.compx = 1000.5f; }, false},
        {"the largest angle", [](Campo& c) { c.angulo = 3276; }, true},
        {"an angle beyond", [](Campo& c) { c.angulo = 3277; }, false},
        {"254 characters", [](Campo& c) { c.anterior = QString(254, u'a'); }, true},
        {"255 characters", [](Campo& c) { c.posterior = QString(255, u'a'); }, false},
        {"the euro sign", [](Campo& c) { c.anterior = QStringLiteral("5 €"); }, true},
        {"an arrow", [](Campo& c) { c.anterior = QStringLiteral("a→b"); }, false},
        {"a font of 29 characters", [](Campo& c) { c.fuente = QString(29, u'f'); }, true},
        {"a font of 30", [](Campo& c) { c.fuente = QString(30, u'f'); }, false},
        // Twenty characters at 1400 pixels of height (at the highest zoom) fit the
        // largest picture when no wider than the font is high, not when each is
        // 0.6 of it (taken twice).
        {"a text that fits its font",
         [](Campo& c) {
             c.anterior = QString(20, u'M');
             c.altopx = -1400 / 1.6;
             c.tamano = c.altopx * 72 / 96;
         },
         true},
        {"a text too wide for its font",
         [](Campo& c) {
             c.anterior = QString(20, u'M');
             c.altopx = -1400 / 1.6;
             c.tamano = c.altopx * 72 / 96;
             c.anchopx = 0.6 * 1400 / 1.6;
         },
         false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Campo c = label(QStringLiteral("ETIQUETA"));
        k.shape(c);
        EXPECT_EQ(FieldFileKeeps(c, pref), k.kept);
        std::vector<StoredField> one(2);
        one[1].campo = c;
        const FieldFileContents back = DecodeFieldFile(EncodeFieldFile(one, ListaCambios()), pref);
        ASSERT_EQ(back.fields.size(), 2u);
        const Campo& read = back.fields[1].campo;
        const bool same = back.whole && read.anterior == c.anterior && read.posterior == c.posterior
            && read.fuente == c.fuente && read.anchonominal == c.anchonominal && read.anchomm == c.anchomm
            && read.compx == c.compx && read.angulo == c.angulo && read.tamano == c.tamano;
        EXPECT_EQ(same, k.kept);
    }
}

// A copy of a TrueType font whose naming table names another family, in UTF-16 as
// Windows fonts name themselves: added to the font database, it is a face installed
// under that name.
QByteArray FontNamed(const QByteArray& font, const QString& family)
{
    const auto put16 = [](QByteArray& to, quint16 v) {
        to.append(char(v >> 8));
        to.append(char(v & 0xFF));
    };
    // The family (1), its style (2), the full name (4), the PostScript name (6).
    const QString names[] = {family, QStringLiteral("Regular"), family, QStringLiteral("Renamed")};
    const quint16 ids[] = {1, 2, 4, 6};
    QByteArray table, strings;
    put16(table, 0);
    put16(table, 4);
    put16(table, 6 + 4 * 12);
    for (size_t i = 0; i < 4; ++i) {
        QByteArray utf16;
        for (const QChar c : names[i])
            put16(utf16, c.unicode());
        for (const quint16 v : {quint16(3), quint16(1), quint16(0x409), ids[i], quint16(utf16.size()),
                                quint16(strings.size())})
            put16(table, v);
        strings += utf16;
    }
    table += strings;
    // The new table goes at the end; the directory's record of the old one points there.
    QByteArray out = font;
    while (out.size() % 4 != 0)
        out.append('\0');
    const quint32 at = quint32(out.size());
    out += table;
    if (font.size() < 12)
        return {};
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    for (int t = 0; t < tables && 12 + 16 * (t + 1) <= font.size(); ++t) {
        char* record = out.data() + 12 + 16 * t;
        if (std::memcmp(record, "name", 4) == 0) {
            qToBigEndian<quint32>(at, record + 8);
            qToBigEndian<quint32>(quint32(table.size()), record + 12);
            return out;
        }
    }
    return {};
}

// The font boxes offer the installed faces a field's record holds whole: a longer
// name, or one in characters the files cannot hold, would be cut or changed. Faces
// of such names are installed for the test, and every box that offers faces is read:
// the main toolbar's and the preferences window's three.
TEST(FieldRecordFile, TheFontBoxesOfferOnlyFacesARecordHoldsWhole)
{
    const QString longest(29, u'F');
    const QStringList installed{QStringLiteral("Arial"), longest, longest + u'F', QStringLiteral("Noto Sans CJK JP"),
                                QStringLiteral("源ノ角ゴシック"), QStringLiteral("Ünïcödé Sans")};
    EXPECT_EQ(StorableFaces(installed), (QStringList{QStringLiteral("Arial"), longest, QStringLiteral("Noto Sans CJK JP"),
                                                     QStringLiteral("Ünïcödé Sans")}));

    const QByteArray font = testsupport::ReadBytes(QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
    ASSERT_FALSE(font.isEmpty()) << "Liberation Sans is not installed (scripts/deps installs it)";
    const struct {
        QString face;
        bool offered;
    } faces[] = {
        {longest, true},
        {QStringLiteral("Ünïcödé Sans"), true},
        {longest + u'G', false},
        {QStringLiteral("源ノ角ゴシック"), false},
    };
    std::vector<int> added;
    for (const auto& f : faces) {
        added.push_back(QFontDatabase::addApplicationFontFromData(FontNamed(font, f.face)));
        ASSERT_GE(added.back(), 0) << f.face.toStdString();
        ASSERT_EQ(QFontDatabase::applicationFontFamilies(added.back()), QStringList{f.face});
    }
    DropInstance<frmprefs>();
    DropInstance<frmMain>();
    frmMain& main = Instance<frmMain>();
    frmprefs& prefs = Instance<frmprefs>();
    const struct {
        const char* name;
        QComboBox* box;
    } boxes[] = {{"the main toolbar's", main.FONT.data()},
                 {"the numbers'", prefs.fuentnumero.data()},
                 {"the series' and fractions'", prefs.fuenteserifrac.data()},
                 {"the keys'", prefs.fuenclave.data()}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(b.box, nullptr);
        EXPECT_GE(b.box->findText(QStringLiteral("Arial")), 0);
        for (const auto& f : faces)
            EXPECT_EQ(b.box->findText(f.face, Qt::MatchExactly) >= 0, f.offered) << f.face.toStdString();
    }
    DropInstance<frmprefs>();
    DropInstance<esperar>();
    DropInstance<frmMain>();
    for (const int id : added)
        QFontDatabase::removeApplicationFont(id);
}
