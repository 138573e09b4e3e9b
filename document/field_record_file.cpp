#include "document/field_record_file.h"

#include "document/binary_fields.h"
#include "document/overloaded.h"
#include "document/padded_number.h"
#include "document/preferences_file.h"
#include "runtime/cp1252.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/regular_file.h"
#include "runtime/text_format.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

using namespace binfield;
using R = RegistroCampoDisco;

namespace {

// The text's 8-bit form cut to width - 1 characters, the end mark "|", then blanks.
void PutMarkedText(char* record, int offset, int width, QStringView text)
{
    QByteArray bytes = rt::ToCp1252(text.toString());
    bytes.truncate(width - 1);
    bytes.append('|');
    std::memcpy(record + offset, bytes.constData(), static_cast<size_t>(bytes.size()));
    std::memset(record + offset + bytes.size(), ' ', static_cast<size_t>(width - bytes.size()));
}

void PutPaddedText(char* record, int offset, int width, QStringView text)
{
    QByteArray bytes = rt::ToCp1252(text.toString());
    bytes.truncate(width);
    std::memcpy(record + offset, bytes.constData(), static_cast<size_t>(bytes.size()));
    std::memset(record + offset + bytes.size(), ' ', static_cast<size_t>(width - bytes.size()));
}

// The text before the last "|"; a field whose mark was lost is taken whole, less
// its trailing blanks.
QString GetMarkedText(const char* record, int offset, int width)
{
    const char* p = record + offset;
    int end = width;
    while (end > 0 && p[end - 1] != '|')
        --end;
    if (end > 0) {
        end -= 1;
    } else {
        end = width;
        while (end > 0 && p[end - 1] == ' ')
            --end;
    }
    return rt::FromCp1252(p, end);
}

// A marked text that fills its field with no end mark was cut when it was written:
// what it held beyond is not in the file, and the field cannot be written back
// whole, as the mark must fit.
bool LostItsMark(const char* record, int offset, int width)
{
    return std::memchr(record + offset, '|', static_cast<size_t>(width)) == nullptr;
}

// what: the text and where it is, "el nombre de la fuente del campo 3".
rt::RuntimeError UnmarkedText(const QString& what, int width)
{
    return rt::RuntimeError(rt::ErrOverflow, QStringLiteral("%1 llena sus %2 caracteres sin la marca de fin: al "
                                                             "guardarlo se conservan los %3 primeros")
                                                 .arg(what)
                                                 .arg(width)
                                                 .arg(width - 1));
}

struct TextSlot {
    QString Campo::* field;
    int width;
    bool marked;      // followed by the end mark "|"; persiana is only blank-padded
    const char* what; // as a message names it
};

// Where each stored field of Campo lies in a field record; the writer and the
// reader both walk this one list.
struct FieldSlot {
    int offset;
    std::variant<Integer Campo::*, bool Campo::*, Long Campo::*, Single Campo::*, double Campo::*, TextSlot> field;
};

const FieldSlot kFieldSlots[] = {
    {R::alineacion, &Campo::alineacion},
    {R::numcampo, &Campo::numcampo},
    {R::tipo, &Campo::tipo},
    {R::texto, TextSlot{&Campo::texto, R::anchoTexto, true, "el texto"}},
    {R::anterior, TextSlot{&Campo::anterior, R::anchoTexto, true, "el texto anterior"}},
    {R::posterior, TextSlot{&Campo::posterior, R::anchoTexto, true, "el texto posterior"}},
    {R::negrita, &Campo::negrita},
    {R::cursiva, &Campo::cursiva},
    {R::subrayado, &Campo::subrayado},
    {R::sindeformar, &Campo::sindeformar},
    {R::anchopx, &Campo::anchopx},
    {R::altopx, &Campo::altopx},
    {R::reservado1, &Campo::reservado1},
    {R::persiana, TextSlot{&Campo::persiana, R::anchoPersiana, false, nullptr}},
    {R::compx, &Campo::compx},
    {R::compy, &Campo::compy},
    {R::angulo, &Campo::angulo},
    {R::x, &Campo::x},
    {R::y, &Campo::y},
    {R::altotexto, &Campo::altotexto},
    {R::anchotexto, &Campo::anchotexto},
    {R::tamano, &Campo::tamano},
    {R::anchofuente, &Campo::anchofuente},
    {R::marcaguiah, &Campo::marcaguiah},
    {R::marcaguiav, &Campo::marcaguiav},
    {R::borradah, &Campo::borradah},
    {R::borradav, &Campo::borradav},
    {R::anchopx0, &Campo::anchopx0},
    {R::altopx0, &Campo::altopx0},
    {R::tamano0, &Campo::tamano0},
    {R::reservado2, &Campo::reservado2},
    {R::reservado3, &Campo::reservado3},
    {R::anchomm, &Campo::anchomm},
    {R::altomm, &Campo::altomm},
    {R::anchonominal, &Campo::anchonominal},
    {R::altonominal, &Campo::altonominal},
    {R::tamanooriginal, &Campo::tamanooriginal},
    {R::fuente, TextSlot{&Campo::fuente, R::anchoFuente, true, "el nombre de la fuente"}},
    {R::despx, &Campo::despx},
    {R::despy, &Campo::despy},
};

void EncodeField(char* r, const StoredField& field)
{
    const Campo& c = field.campo;
    for (const FieldSlot& slot : kFieldSlots) {
        const int at = slot.offset;
        std::visit(Overloaded{
                       [&](Integer Campo::* f) { PutInteger(r, at, c.*f); },
                       [&](bool Campo::* f) { PutBoolean(r, at, c.*f); },
                       [&](Long Campo::* f) { PutLong(r, at, c.*f); },
                       [&](Single Campo::* f) { PutSingle(r, at, c.*f); },
                       [&](double Campo::* f) { PutDouble(r, at, c.*f); },
                       [&](const TextSlot& t) {
                           if (t.marked)
                               PutMarkedText(r, at, t.width, c.*t.field);
                           else
                               PutPaddedText(r, at, t.width, c.*t.field);
                       },
                   },
                   slot.field);
    }
    if (c.alineacion == R::kMarcaCambios)
        PutInteger(r, R::alineacion, 0);
    PutLong(r, R::fondo, field.fondo);
    PutLong(r, R::frente, field.frente);
}

StoredField DecodeField(const char* r)
{
    StoredField field;
    Campo& c = field.campo;
    for (const FieldSlot& slot : kFieldSlots) {
        const int at = slot.offset;
        std::visit(Overloaded{
                       [&](Integer Campo::* f) { c.*f = GetInteger(r, at); },
                       [&](bool Campo::* f) { c.*f = GetBoolean(r, at); },
                       [&](Long Campo::* f) { c.*f = GetLong(r, at); },
                       [&](Single Campo::* f) { c.*f = GetSingle(r, at); },
                       [&](double Campo::* f) { c.*f = GetDouble(r, at); },
                       [&](const TextSlot& t) {
                           c.*t.field = t.marked ? GetMarkedText(r, at, t.width) : rt::FromCp1252(r + at, t.width);
                       },
                   },
                   slot.field);
    }
    c.anchofuente0 = c.reservado2; // both come from the same bytes
    field.fondo = GetLong(r, R::fondo);
    field.frente = GetLong(r, R::frente);
    return field;
}

// A field of no kind, as a freshly loaded box: it shows and prints no text, and
// keeps the text read from its record.
constexpr Integer kSinTipo = 0;

// Reports the first thing field record `index` holds that the document cannot keep
// as written, true when there is one: a kind that does not exist, which becomes no
// kind (shown and printed as it was: no text), or a text that lost its end mark.
// Kinds 1 to 5 build their text again from the others: their text stored at offset
// 6 is not taken, mark or none.
bool CheckField(const char* r, qsizetype index, Campo& c, const rt::ErrorSink& report)
{
    if (c.tipo < kSinTipo || c.tipo > CampoEtiqueta) {
        report(rt::RuntimeError(rt::ErrOverflow, QStringLiteral("el campo %1 es del tipo %2, que no existe: se abre sin "
                                                                "tipo, como un campo que no muestra ni imprime texto")
                                                     .arg(index)
                                                     .arg(c.tipo)));
        c.tipo = kSinTipo;
        return true;
    }
    const bool textBuilt = c.tipo >= CampoNumero;
    for (const FieldSlot& slot : kFieldSlots) {
        const TextSlot* t = std::get_if<TextSlot>(&slot.field);
        if (!t || !t->marked || (t->field == &Campo::texto && textBuilt))
            continue;
        if (LostItsMark(r, slot.offset, t->width)) {
            report(UnmarkedText(QStringLiteral("%1 del campo %2").arg(QLatin1String(t->what)).arg(index), t->width));
            return true;
        }
    }
    return false;
}

// A marked text of a change-list record; one that lost its mark is reported.
QString TakeMarkedText(const char* r, int offset, const QString& what, const rt::ErrorSink& report)
{
    if (LostItsMark(r, offset, R::anchoTexto))
        report(UnmarkedText(what, R::anchoTexto));
    return GetMarkedText(r, offset, R::anchoTexto);
}


template <class T>
bool Clamp(T& value, double low, double high)
{
    const double v = static_cast<double>(value);
    const double fitted = std::isnan(v) ? 0.0 : std::clamp(v, low, high);
    if (fitted == v)
        return false;
    value = static_cast<T>(fitted);
    return true;
}

// What bringing a field read from a file within what can be laid out changed.
struct Fitted {
    bool any = false;
    // A font, a box, a text extent or the rotation: the sizes its box is drawn from.
    bool sizes = false;
};

// Brings every value of a field read from a file within what can be laid out.
Fitted FitToLayout(Campo& c)
{
    Fitted fitted;
    bool& sizes = fitted.sizes;
    for (double Campo::* f : {&Campo::tamano, &Campo::anchofuente, &Campo::tamanooriginal})
        sizes |= Clamp(c.*f, -kMaxFontPoints, kMaxFontPoints);
    sizes |= Clamp(c.tamano0, -kMaxFontPoints, kMaxFontPoints);
    for (double Campo::* f : {&Campo::anchopx, &Campo::altopx, &Campo::anchopx0, &Campo::altopx0})
        sizes |= Clamp(c.*f, -kMaxFontPixels, kMaxFontPixels);
    for (double Campo::* f : {&Campo::anchotexto, &Campo::altotexto})
        sizes |= Clamp(c.*f, -kMaxBoxPixels, kMaxBoxPixels);
    for (double Campo::* f : {&Campo::anchonominal, &Campo::altonominal})
        sizes |= Clamp(c.*f, -kMaxBoxMm, kMaxBoxMm);
    for (double Campo::* f : {&Campo::anchomm, &Campo::altomm})
        sizes |= Clamp(c.*f, -kMaxCanvasBoxMm, kMaxCanvasBoxMm);
    // The box is as large as its nominal size: its picture must fit the limit too.
    // (Within a rounding of the bound, so a field read again stays as it is.)
    if (std::abs(c.anchonominal * c.altonominal) > kMaxBoxAreaMm2 * (1 + 1e-9))
        sizes |= Clamp(c.altonominal, -kMaxBoxAreaMm2 / std::abs(c.anchonominal),
                       kMaxBoxAreaMm2 / std::abs(c.anchonominal));
    sizes |= Clamp(c.angulo, -kMaxAngle, kMaxAngle);
    bool& any = fitted.any;
    any = sizes;
    for (double Campo::* f : {&Campo::x, &Campo::y, &Campo::marcaguiah, &Campo::marcaguiav})
        any |= Clamp(c.*f, -kMaxPositionMm, kMaxPositionMm);
    for (Single Campo::* f : {&Campo::compx, &Campo::compy})
        any |= Clamp(c.*f, -kMaxCompensation, kMaxCompensation);
    for (Long Campo::* f : {&Campo::despx, &Campo::despy})
        any |= Clamp(c.*f, -kMaxOffsetPixels, kMaxOffsetPixels);
    return fitted;
}

// The room a field's text is fitted into: its box at a zoom, at most side pixels
// either way and area pixels in all, in a font at most maxFont pixels high or wide.
struct TextRoom {
    double zoom;
    double side;
    double area;
    double maxFont;
};

// What the window, the preview and the print lay out: one picture at the highest zoom.
constexpr TextRoom kLayoutRoom{1.6, std::min(32000.0, kMaxBoxPixels * 1.6), 0.9 * 67108864.0,
                               std::numeric_limits<double>::infinity()};

// A field's text must fit its room, and the box it is measured in at 100 % must
// stay within the largest box: a font too large for the text it shows is brought
// down (with its width, and the pixel font the text is measured with) until the
// text's box fits, taking every character as wide as the font is high (or twice its
// width) and the line a quarter higher, and a turned text as wide as it is long and
// high together. The drawn font and the measuring font are both held to it, in
// proportion, so a field drawn and saved reads back as it was.
bool FitFontToText(Campo& c, qsizetype characters, const TextRoom& room)
{
    const double fontHigh = std::max(std::abs(c.tamano) / 72 * 96, std::abs(c.altopx));
    const double fontWide = std::max(std::abs(c.anchofuente) / 72 * 96, std::abs(c.anchopx));
    const double high = fontHigh * room.zoom;
    const double wide = fontWide * room.zoom;
    const double w = std::max<double>(characters, 1) * std::max(high, 2 * wide);
    const double h = 1.25 * high;
    const bool turned = c.angulo % 360 != 0;
    const double across = turned ? w + h : w;
    const double down = turned ? w + h : h;
    if (across <= 0 || down <= 0)
        return false;
    const double scale = std::min({1.0, room.side / across, room.side / down, std::sqrt(room.area / (across * down)),
                                   room.maxFont / std::max(fontHigh, fontWide)});
    if (scale >= 1 - 1e-9)
        return false;
    for (double Campo::* f : {&Campo::tamano, &Campo::anchofuente, &Campo::anchopx, &Campo::altopx})
        c.*f *= scale;
    return true;
}

// A damaged size says nothing of the field: what the window makes of it is held to
// what a sheet can show, so a damaged field costs what a sound one does. Its fonts
// are no larger than a new field's may be, its text fits the largest sheet, and its
// box and extents lie within that sheet until the field is measured again.
constexpr double kSheetPixels = kMaxLengthMm / 25.4 * 96;
constexpr double kDamagedFontPixels = kMaxFontSizePoints / 72 * 96;
constexpr TextRoom kSheetRoom{1.0, kSheetPixels, kSheetPixels * kSheetPixels, kDamagedFontPixels};

// The font a field is measured with (in pixels) and the one it is drawn with (in
// points) are one font at 100 %: when one of them is damaged the smaller is taken
// for both, so the box measured from the text is the one the drawn text fills, and
// a damaged measuring font never stretches a small drawing over a large box.
void OneFontAtFullSize(double& points, double& pixels)
{
    const double asPixels = points / 72 * 96;
    if (std::abs(asPixels) <= std::abs(pixels))
        pixels = asPixels;
    else
        points = pixels * 72 / 96;
}

void FitDamagedSizesToSheet(Campo& c, qsizetype characters)
{
    OneFontAtFullSize(c.tamano, c.altopx);
    OneFontAtFullSize(c.anchofuente, c.anchopx);
    FitFontToText(c, characters, kSheetRoom);
    Clamp(c.tamanooriginal, -kMaxFontSizePoints, kMaxFontSizePoints);
    Clamp(c.tamano0, -kMaxFontSizePoints, kMaxFontSizePoints);
    for (double Campo::* f : {&Campo::anchopx0, &Campo::altopx0})
        Clamp(c.*f, -kDamagedFontPixels, kDamagedFontPixels);
    for (double Campo::* f : {&Campo::anchotexto, &Campo::altotexto})
        Clamp(c.*f, -kSheetPixels, kSheetPixels);
    for (double Campo::* f : {&Campo::anchonominal, &Campo::altonominal, &Campo::anchomm, &Campo::altomm})
        Clamp(c.*f, -kMaxLengthMm, kMaxLengthMm);
}

// Whether a record is the change list's first: the records from it on are the list's.
bool OpensChangeList(const char* record)
{
    return GetInteger(record, R::alineacion) == R::kMarcaCambios;
}

void Report(const rt::ErrorSink& report, int number)
{
    if (report)
        report(rt::RuntimeError(number, rt::DefaultDescription(number)));
}

} // namespace

QByteArray EncodeFieldFile(const std::vector<StoredField>& fields, const ListaCambios& cambios)
{
    const size_t n = fields.empty() ? 0 : fields.size() - 1;
    if (n > 32767)
        rt::Raise(rt::ErrOverflow);
    const size_t entries = cambios.num > 0 ? static_cast<size_t>(cambios.num) : 0;
    if (entries > 0 && cambios.items.size() <= entries)
        rt::Raise(rt::ErrSubscriptOutOfRange);
    const size_t records = n + (entries > 0 ? entries + 1 : 0);
    // Every record starts as zeros: the bytes a change-list record does not use
    // stay zero instead of repeating the record before.
    QByteArray out(static_cast<qsizetype>(records * R::kLongitud), '\0');
    char* r = out.data();
    for (size_t i = 1; i <= n; ++i, r += R::kLongitud)
        EncodeField(r, fields[i]);
    if (entries > 0) {
        PutInteger(r, R::alineacion, R::kMarcaCambios);
        PutInteger(r, R::numcampo, cambios.num);
        PutMarkedText(r, R::anterior, R::anchoTexto, cambios.nombre);
        r += R::kLongitud;
        for (size_t j = 1; j <= entries; ++j, r += R::kLongitud) {
            const Cambio& c = cambios.items[j];
            PutInteger(r, R::alineacion, R::kMarcaCambios);
            PutInteger(r, R::numcampo, c.codigo);
            PutMarkedText(r, R::anterior, R::anchoTexto, c.nombre);
            PutMarkedText(r, R::posterior, R::anchoTexto, c.valor);
            PutBoolean(r, R::negrita, c.centrar);
            PutLong(r, R::fondo, c.propiedad);
            PutLong(r, R::frente, c.campo);
        }
    }
    return out;
}

FieldFileContents DecodeFieldFile(const QByteArray& data, const Preferencias& pref, const rt::ErrorSink& sink,
                                  qsizetype leftOut)
{
    FieldFileContents out;
    // Whatever is reported means the file was not taken as it stands.
    const rt::ErrorSink report = [&out, &sink](const rt::RuntimeError& e) {
        out.whole = false;
        if (sink)
            sink(e);
    };
    const char* base = data.constData();
    // Records left out sit after the first kMaxFields: they are neither fields read
    // nor a change list's, so no record past them is looked for among them.
    leftOut = data.size() / R::kLongitud >= kMaxFields ? std::max<qsizetype>(leftOut, 0) : 0;
    const qsizetype records = data.size() / R::kLongitud + leftOut;
    auto record = [&](qsizetype k) { return base + (k < kMaxFields ? k : k - leftOut) * R::kLongitud; };

    qsizetype header = 0;
    while (header < records && !OpensChangeList(record(header)))
        header = header + 1 == kMaxFields ? kMaxFields + leftOut : header + 1;

    out.recordsHeld = header;
    qsizetype fieldCount = header;
    if (fieldCount > kMaxFields) {
        report(rt::RuntimeError(rt::ErrOverflow, QStringLiteral("el archivo contiene %1 campos y un documento admite %2")
                                                     .arg(fieldCount)
                                                     .arg(kMaxFields)));
        fieldCount = kMaxFields;
    }
    // A part-record at the end cannot be read; the file was cut inside it.
    if (const qsizetype part = data.size() % R::kLongitud; part != 0)
        report(rt::RuntimeError(rt::ErrInputPastEnd, QStringLiteral("el archivo termina a mitad de un registro, "
                                                                    "con %1 de sus %2 bytes")
                                                         .arg(part)
                                                         .arg(R::kLongitud)));
    out.fields.resize(static_cast<size_t>(fieldCount) + 1);
    for (qsizetype i = 1; i <= fieldCount; ++i) {
        StoredField& field = out.fields[static_cast<size_t>(i)];
        field = DecodeField(record(i - 1));
        // A field's first failure is told and the field named with the damaged
        // ones; whatever else it holds that cannot be kept is mended all the same.
        // So what the open says grows with the fields, not with all they hold.
        bool told = CheckField(record(i - 1), i, field.campo, report);
        const rt::ErrorSink once = [&told, &report](const rt::RuntimeError& e) {
            if (!std::exchange(told, true))
                report(e);
        };
        const Fitted fitted = FitToLayout(field.campo);
        const bool built = rt::ReportFailure(once, [&] {
            const std::optional<QString> shown = ShownText(field.campo, pref);
            if (!shown)
                return; // no shown text for this kind: the record keeps the text read
            field.tag = *shown;
            field.campo.texto = *shown;
        });
        if (!built)
            field.campo.texto.clear(); // the text of a box whose text could not be built
        const qsizetype characters = field.campo.texto.size();
        if (fitted.sizes) {
            FitDamagedSizesToSheet(field.campo, characters);
            field.measureAgain = true;
        }
        if ((FitFontToText(field.campo, characters, kLayoutRoom) || fitted.any) && !told)
            Report(once, rt::ErrOverflow);
        if (told)
            out.damaged.add(i);
    }

    if (header == records)
        return out;
    out.hasChangeList = true;
    const char* h = record(header);
    ListaCambios& list = out.cambios;
    list.nombre = TakeMarkedText(h, R::anterior, QStringLiteral("el nombre de la lista de cambios"), report);
    const qsizetype entries = records - header - 1;
    Integer num = std::max<Integer>(GetInteger(h, R::numcampo), 0);
    if (num > entries) {
        // The count promises entries the file does not hold.
        Report(report, rt::ErrInputPastEnd);
        num = static_cast<Integer>(entries);
    }
    list.num = num;
    list.items.assign(static_cast<size_t>(num) + 1, Cambio());
    for (qsizetype j = 1; j <= entries; ++j) {
        if (j > num) {
            Report(report, rt::ErrSubscriptOutOfRange);
            continue;
        }
        const char* e = record(header + j);
        Cambio& c = list.items[static_cast<size_t>(j)];
        c.codigo = GetInteger(e, R::numcampo);
        rt::ReportFailure(report, [&] { c.campo = rt::CInt(GetLong(e, R::frente)); });
        rt::ReportFailure(report, [&] { c.propiedad = rt::CInt(GetLong(e, R::fondo)); });
        c.nombre = TakeMarkedText(e, R::anterior, QStringLiteral("el nombre del cambio %1").arg(j), report);
        c.valor = TakeMarkedText(e, R::posterior, QStringLiteral("el valor del cambio %1").arg(j), report);
        c.centrar = GetBoolean(e, R::negrita);
    }
    // A list is written only with its changes: a name without any is not saved.
    if (list.num == 0 && !list.nombre.isEmpty())
        report(rt::RuntimeError(rt::ErrSubscriptOutOfRange, QStringLiteral("la lista de cambios «%1» no tiene ningún "
                                                                           "cambio: al guardar el documento no se escribe")
                                                                .arg(list.nombre)));
    return out;
}

namespace {

// The file's records but those past the most a document holds, up to its change
// list's mark: no field is read from them, so they are only looked through for the
// mark, a slice at a time, and counted in leftOut. Held, a file of the reader's
// largest size would take twice the memory of the largest document, and fresh
// memory costs more than the reading.
QByteArray ReadFieldRecords(const QString& path, qsizetype& leftOut)
{
    constexpr qint64 kHeld = qint64(kMaxFields) * R::kLongitud;
    constexpr qint64 kSlice = qint64(1024) * R::kLongitud;
    const rt::FileDescriptor fd = rt::OpenRegularFile(path);
    QByteArray data = rt::ReadOpenFilePart(fd.get(), 0, kMaxFieldFileBytes, kHeld);
    leftOut = 0;
    for (qint64 at = kHeld; data.size() == kHeld;) {
        const QByteArray slice = rt::ReadOpenFilePart(fd.get(), at, kMaxFieldFileBytes, kSlice);
        const qsizetype whole = slice.size() / R::kLongitud;
        qsizetype r = 0;
        while (r < whole && !OpensChangeList(slice.constData() + r * R::kLongitud))
            ++r;
        leftOut += r;
        if (r < whole) {
            // The change list and all after it.
            data += rt::ReadOpenFilePart(fd.get(), at + r * R::kLongitud, kMaxFieldFileBytes,
                                         std::numeric_limits<qint64>::max());
            break;
        }
        if (slice.size() < kSlice) {
            // The end of the file, with the part of a record it may end in.
            data += slice.mid(whole * R::kLongitud);
            break;
        }
        at += kSlice;
    }
    return data;
}

} // namespace

FieldFileContents ReadFieldFile(const QString& path, const Preferencias& pref, const rt::ErrorSink& report)
{
    QByteArray data;
    const auto missingIsEmpty = [&](const rt::RuntimeError& e) {
        if (report && e.number() != rt::ErrFileNotFound)
            report(e);
    };
    qsizetype leftOut = 0;
    bool tooLarge = false;
    const auto noted = [&](const rt::RuntimeError& e) {
        tooLarge = rt::TooLargeToRead(e, path, kMaxFieldFileBytes);
        missingIsEmpty(e);
    };
    if (!rt::ReportFailure(noted, [&] { data = ReadFieldRecords(path, leftOut); })) {
        FieldFileContents none;
        const QFileInfo file(path);
        none.unreadable = file.exists();
        none.whole = !none.unreadable;
        // The reading refuses a file beyond the largest one the program writes.
        none.beyondBound = none.unreadable && tooLarge;
        return none;
    }
    return DecodeFieldFile(data, pref, report, leftOut);
}

std::optional<QString> ShownText(const Campo& campo, const Preferencias& pref)
{
    const Long n = campo.numcampo;
    // The mask only pads: a number with more digits than the mask shows them all,
    // and an empty mask the bare digits, as the number prints.
    auto masked = [&](const QString& mask) {
        QString text = campo.anterior;
        AppendPaddedNumber(text, std::abs(n), mask);
        return text + campo.posterior;
    };
    switch (campo.tipo) {
    case CampoNumero: return masked(pref.aliasnumero);
    case CampoSerie: return masked(pref.aliasserifrac);
    case CampoFraccion: return masked(pref.aliasfrac);
    case CampoClave: return campo.anterior + rt::Str(n) + pref.calias + campo.posterior;
    case CampoEtiqueta: return campo.anterior + campo.posterior;
    default: return std::nullopt;
    }
}

QString PILLALO(QString& TEXTO, const rt::ErrorSink& report)
{
    const qsizetype bar = TEXTO.lastIndexOf(u'|');
    if (bar < 0) {
        Report(report, rt::ErrInvalidProcedureCall);
        return QString();
    }
    TEXTO.truncate(bar);
    return TEXTO;
}
