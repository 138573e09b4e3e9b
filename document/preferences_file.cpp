#include "document/preferences_file.h"

#include "document/document_files.h"
#include "document/first_few.h"
#include "document/overloaded.h"
#include "document/page_geometry.h"
#include "document/text_items.h"
#include "runtime/errors.h"
#include "runtime/regular_file.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

namespace {

using P = Preferencias;

template <class T>
constexpr ItemConversion ConversionOf()
{
    if constexpr (std::is_same_v<T, QString>)
        return ItemConversion::Text;
    else if constexpr (std::is_same_v<T, bool>)
        return ItemConversion::Flag;
    else if constexpr (std::is_integral_v<T>)
        return ItemConversion::Floor;
    else
        return ItemConversion::Number;
}

template <class T>
PreferencesItem I(T P::* field, const char* name, const char* label, ItemBound bound = {})
{
    return {field, ConversionOf<T>(), name, label, bound};
}

PreferencesItem Nearest(Long P::* field, const char* name, const char* label, ItemBound bound = {})
{
    return {field, ItemConversion::Nearest, name, label, bound};
}

PreferencesItem Run(GuideRun run, const char* name, const char* label)
{
    return {run, ItemConversion::Number, name, label, {}};
}

ItemBound Within(double most)
{
    return {-most, most, std::nullopt, -1};
}

ItemBound From(double least, double most)
{
    return {least, most, std::nullopt, -1};
}

// Division and clone counts: the parts they make are one more, so never negative.
const ItemBound kCount = From(0, kMaxRepeats);
// A length either way (the offset of a series box from the box before it).
const ItemBound kLength = Within(kMaxLengthMm);
// The view's origin, in canvas millimetres: the paper's corner stands up to an
// indent and half a block from the block's middle, which lies within half a length
// of the canvas's corner; all at the largest zoom.
const ItemBound kViewOrigin = Within(kZoomMaximo / 100.0 * 2 * kMaxLengthMm);
// An indent places the work block from the paper's corner. The origin tool makes
// any point the paper's corner, inside the block or beyond it, so an indent may be
// negative, within what a sheet lays out.
const ItemBound kIndent = Within(kMaxLengthMm);
// An area margin only moves the margin lines, the clone lines and the rows a label
// prints in, never a number: it may be negative, within what a sheet lays out. The
// clone zones made from the margins take the same bound.
const ItemBound kMargin = Within(kMaxLengthMm);
// A font size of new fields: a negative size is no size.
const ItemBound kSize = From(0, kMaxFontSizePoints);
const ItemBound kShown{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), std::nullopt,
                       kMaxShownText};
// A font of new fields: its name goes into each new field's record.
const ItemBound kFontName{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                          std::nullopt, kMaxFontName};
// A guide count sizes its list; a sheet or work block of no width or height
// cannot be drawn.
const ItemBound kGuideCount{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), -1.0,
                            -1};
const ItemBound kPaper{kMinPaperMm, kMaxLengthMm, 0.0, -1};
const ItemBound kBlock{0, kMaxLengthMm, 0.0, -1};
// The zoom in percent.
const ItemBound kZoom = From(10, 160);
// An RGB colour.
const ItemBound kColour{0, 0xFFFFFF, std::nullopt, -1, true};
// The compensation of new fields, as the field file keeps a field's.
const ItemBound kCompensation = Within(kMaxCompensation);

#define ITEM(f, label) I(&P::f, #f, label)
#define BOUND(f, label, bound) I(&P::f, #f, label, bound)
#define NEAREST(f, label, bound) Nearest(&P::f, #f, label, bound)

// The labels are those the preferences dialog shows beside the item's box, or
// the nearest the program has for items no window shows.
std::array<PreferencesItem, 93> BuildItems()
{
    return {{
        ITEM(alineacion, "Alineación de los campos nuevos"),
        ITEM(comp, "Compensado automático"),
        // Any whole number: the table panel and the wizard start a run where the user
        // says, below 0 too, and the print shows such numbers with their sign.
        NEAREST(base, "Base de numeración", {}),
        ITEM(negrita, "Negrita de los campos nuevos"),
        BOUND(CABECERA, "Margen superior", kMargin),
        BOUND(calias, "Máscara de la clave", kShown),
        ITEM(AUTOCLAVE, "Presentación de la clave"),
        BOUND(canterior, "Texto anterior de la clave", kShown),
        BOUND(fondoclave, "Color de fondo de la clave", kColour),
        BOUND(colorclave, "Color de la clave", kColour),
        ITEM(dupli, "Duplicados"),
        BOUND(fuenclave, "Fuente de la clave", kFontName),
        BOUND(cposterior, "Texto posterior de la clave", kShown),
        BOUND(tamclave, "Tamaño de la clave", kSize),
        BOUND(clonesh, "Repeticiones horizontales", kCount),
        BOUND(clonesv, "Repeticiones verticales", kCount),
        BOUND(colordocumento, "Color del documento", kColour),
        BOUND(colorescritorio, "Color del escritorio", kColour),
        BOUND(colorguias, "Color de las líneas guía", kColour),
        BOUND(colormargenes, "Color de los márgenes", kColour),
        BOUND(colorzonas, "Color de las zonas de clonación", kColour),
        BOUND(compx, "Compensado horizontal", kCompensation),
        BOUND(compy, "Compensado vertical", kCompensation),
        ITEM(correlativo, "Correlativo"),
        ITEM(doctrans, "Hacer documento tranparente"),
        ITEM(ordenareas, "Numeración entre areas"),
        ITEM(ordenclones, "Orden entre clones"),
        ITEM(etiqueta2, "Etiqueta 2"),
        ITEM(etiqueta1, "Etiqueta 1"),
        BOUND(fondoetiqueta, "Color de fondo de las etiquetas", kColour),
        BOUND(coloretiqueta, "Color de las etiquetas", kColour),
        ITEM(etiqueta4, "Etiqueta 4"),
        ITEM(etiqueta3, "Etiqueta 3"),
        BOUND(sizeetiqueta, "Tamaño de las etiquetas", kSize),
        ITEM(fonttransp, "Imprimir fuentes con fondo transparente"),
        BOUND(nguiash, "Líneas guía horizontales", kGuideCount),
        BOUND(nguiasv, "Líneas guía verticales", kGuideCount),
        Run(GuideRun::Horizontal, "guiash", "Posiciones de las líneas guía horizontales"),
        Run(GuideRun::Vertical, "guiasv", "Posiciones de las líneas guía verticales"),
        ITEM(cursiva, "Cursiva de los campos nuevos"),
        BOUND(MARGEND, "Margen derecho", kMargin),
        BOUND(MARGENI, "Margen izquierdo", kMargin),
        BOUND(aliasnumero, "Máscara del número", kShown),
        BOUND(cabezanumero, "Texto anterior del número", kShown),
        BOUND(fondonumero, "Color de fondo del número", kColour),
        BOUND(colornumero, "Color del número", kColour),
        BOUND(fuentnumero, "Fuente del número", kFontName),
        BOUND(POSTERIOR, "Texto posterior del número", kShown),
        BOUND(sizenumero, "Tamaño del número", kSize),
        ITEM(ascendente, "Secuencia de páginas"),
        ITEM(paginanormal, "Orden de las páginas"),
        ITEM(orient, "Orientación"),
        BOUND(PIE, "Margen inferior", kMargin),
        ITEM(serieenlinea, "Serie en línea"),
        ITEM(reglas, "Mostrar reglas"),
        BOUND(y2h, "Zona horizontal Y2", kMargin),
        BOUND(x1h, "Zona horizontal X1", kMargin),
        BOUND(x2h, "Zona horizontal X2", kMargin),
        BOUND(y1h, "Zona horizontal Y1", kMargin),
        BOUND(y2v, "Zona vertical Y2", kMargin),
        BOUND(x1v, "Zona vertical X1", kMargin),
        BOUND(x2v, "Zona vertical X2", kMargin),
        BOUND(y1v, "Zona vertical Y1", kMargin),
        BOUND(aliasserifrac, "Máscara de la serie", kShown),
        BOUND(aliasfrac, "Máscara de la fracción", kShown),
        I(&P::autom, "auto", "Activar presentación de serie y fracción"),
        BOUND(anteriorFraccion, "Texto anterior de la fracción", kShown),
        NEAREST(fondofraccion, "Color de fondo de la fracción", kColour),
        NEAREST(colorfraccion, "Color de la fracción", kColour),
        BOUND(posteriorfraccion, "Texto posterior de la fracción", kShown),
        BOUND(fuenteserifrac, "Fuente de serie y fracción", kFontName),
        BOUND(hor, "Desplazamiento horizontal", kLength),
        BOUND(anteriorSerie, "Texto anterior de la serie", kShown),
        BOUND(fondoserie, "Color de fondo de la serie", kColour),
        BOUND(colorserie, "Color de la serie", kColour),
        BOUND(posteriorserie, "Texto posterior de la serie", kShown),
        BOUND(sizeserifrac, "Tamaño de serie y fracción", kSize),
        BOUND(ver, "Desplazamiento vertical", kLength),
        BOUND(Dh, "Divisiones en horizontal", kCount),
        BOUND(dV, "Divisiones en vertical", kCount),
        ITEM(tipo, "Formato de página"),
        BOUND(H, "Ancho del bloque", kBlock),
        BOUND(V, "Alto del bloque", kBlock),
        ITEM(subrayado, "Subrayado de los campos nuevos"),
        ITEM(vgrid, "Tachar espacios clónicos"),
        ITEM(verguias, "Ocultar líneas guía"),
        BOUND(origenx, "Origen horizontal de la vista", kViewOrigin),
        BOUND(origeny, "Origen vertical de la vista", kViewOrigin),
        BOUND(zoom, "Zoom", kZoom),
        BOUND(sangriaizq, "Sangría izquierda", kIndent),
        BOUND(sangriasup, "Sangría superior", kIndent),
        BOUND(anchopapel, "Ancho del papel", kPaper),
        BOUND(altopapel, "Alto del papel", kPaper),
    }};
}

#undef ITEM
#undef BOUND
#undef NEAREST

// The bound of the item holding field, for every field type.
template <class T>
ItemBound BoundOfField(T P::* field)
{
    for (const PreferencesItem& item : PreferencesFileItems())
        if (const auto* f = std::get_if<T P::*>(&item.field); f && *f == field)
            return item.bound;
    return {};
}

// A number the item's bound lets the reader take at all.
bool Acceptable(const ItemBound& bound, double value)
{
    return !bound.mustExceed || value > *bound.mustExceed;
}

// The value an item holds, as a message gives it.
template <class T>
QString ValueText(T value)
{
    if constexpr (std::is_floating_point_v<T>)
        return QString::number(static_cast<double>(value), 'g', std::is_same_v<T, float> ? 9 : 15);
    else if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
    else if constexpr (std::is_integral_v<T>)
        return QString::number(value);
    else
        return value;
}

// How one item was taken.
enum class Taken { No, Exactly, Limited, ReadAround, QuotesInside };

// Reads one item into a field; a value that cannot be taken leaves the field as it was.
template <class T>
Taken ReadInto(StrictItemReader& in, const PreferencesItem& item, T P::* f, Preferencias& p)
{
    T value{};
    try {
        if constexpr (std::is_same_v<T, QString>)
            value = in.text();
        else if constexpr (std::is_same_v<T, bool>)
            value = in.flag();
        else if constexpr (std::is_same_v<T, Integer>)
            value = in.floorInteger();
        else if constexpr (std::is_same_v<T, Long>)
            value = item.conversion == ItemConversion::Nearest ? in.nearestLong() : in.floorLong();
        else if constexpr (std::is_same_v<T, Single>)
            value = in.single();
        else
            value = in.number();
    } catch (const rt::RuntimeError&) {
        return Taken::No;
    }
    bool limited = false;
    if constexpr (!std::is_same_v<T, QString> && !std::is_same_v<T, bool>) {
        if (!Acceptable(item.bound, value))
            return Taken::No;
        T inRange = value;
        if constexpr (std::is_same_v<T, Integer>)
            inRange = LimitReadInteger(f, value);
        else if constexpr (std::is_same_v<T, Long>)
            inRange = LimitReadLong(f, value);
        else
            inRange = static_cast<T>(LimitReadReal(f, value));
        limited = inRange != value;
        value = inRange;
    }
    if constexpr (std::is_same_v<T, QString>) {
        if (item.bound.maxText >= 0 && value.size() > item.bound.maxText)
            return Taken::No;
    }
    p.*f = value;
    if (limited)
        return Taken::Limited;
    if (in.readAround() || in.fractionDropped())
        return Taken::ReadAround;
    return in.quotesInside() ? Taken::QuotesInside : Taken::Exactly;
}

} // namespace

const std::array<PreferencesItem, 93>& PreferencesFileItems()
{
    static const std::array<PreferencesItem, 93> items = BuildItems();
    return items;
}

QString PreferenceLabel(const QString& name)
{
    for (const PreferencesItem& item : PreferencesFileItems())
        if (name == QLatin1String(item.name))
            return QString::fromUtf8(item.label);
    return QString();
}

Integer MaxClones(Integer divisions)
{
    return static_cast<Integer>(std::max(kMaxColumns / (std::max<int>(divisions, 0) + 1) - 1, 0));
}

ItemBound BoundOf(Integer P::* field)
{
    return BoundOfField(field);
}

ItemBound BoundOf(Long P::* field)
{
    return BoundOfField(field);
}

ItemBound BoundOf(Single P::* field)
{
    return BoundOfField(field);
}

ItemBound BoundOf(double P::* field)
{
    return BoundOfField(field);
}

ItemBound BoundOf(QString P::* field)
{
    return BoundOfField(field);
}

Integer LimitReadInteger(Integer P::* field, Integer value)
{
    const ItemBound b = BoundOf(field);
    return static_cast<Integer>(std::clamp<double>(value, std::max<double>(b.low, -32768), std::min<double>(b.high, 32767)));
}

Long LimitReadLong(Long P::* field, Long value)
{
    const ItemBound b = BoundOf(field);
    if (b.rgb)
        return value & 0xFFFFFF;
    return static_cast<Long>(std::clamp<double>(value, std::max<double>(b.low, std::numeric_limits<Long>::min()),
                                                std::min<double>(b.high, std::numeric_limits<Long>::max())));
}

namespace {

double WithinBound(const ItemBound& b, double value)
{
    return std::isnan(value) ? 0 : std::clamp(value, b.low, b.high);
}

} // namespace

double LimitReadReal(double P::* field, double value)
{
    return WithinBound(BoundOf(field), value);
}

double LimitReadReal(Single P::* field, double value)
{
    return WithinBound(BoundOf(field), value);
}

bool AcceptableReal(double P::* field, double value)
{
    return Acceptable(BoundOf(field), value);
}

bool FitBlock(Preferencias& p)
{
    const auto fit = [&p](double P::* side, double paper, double indent) {
        if (AcceptableReal(side, p.*side))
            return false;
        p.*side = LimitReadReal(side, paper - indent > 0 ? paper - indent : paper);
        return true;
    };
    const bool across = fit(&P::H, p.anchopapel, p.sangriaizq);
    const bool down = fit(&P::V, p.altopapel, p.sangriasup);
    return across || down;
}

bool ShownTextFits(QString P::* field, const QString& text)
{
    const ItemBound b = BoundOf(field);
    return b.maxText < 0 || text.size() <= b.maxText;
}

QByteArray EncodePreferences(const Preferencias& pref)
{
    TextItemWriter out(4096);
    out.text(kCabeceraEntorno);
    auto positions = [&](Integer count, const std::vector<double>& list) {
        if (count > 0 && list.size() <= static_cast<size_t>(count))
            rt::Raise(rt::ErrSubscriptOutOfRange);
        for (int i = 1; i <= count; ++i)
            out.real(list[static_cast<size_t>(i)]);
    };
    for (const PreferencesItem& item : PreferencesFileItems()) {
        std::visit(Overloaded{
                       [&](QString P::* f) { out.text(pref.*f); },
                       [&](bool P::* f) { out.flag(pref.*f); },
                       [&](Integer P::* f) { out.whole(pref.*f); },
                       [&](Long P::* f) { out.whole(pref.*f); },
                       [&](Single P::* f) { out.single(pref.*f); },
                       [&](double P::* f) { out.real(pref.*f); },
                       [&](GuideRun run) {
                           if (run == GuideRun::Horizontal)
                               positions(pref.nguiash, pref.guiash);
                           else
                               positions(pref.nguiasv, pref.guiasv);
                       },
                   },
                   item.field);
    }
    return out.take();
}

namespace {

// One guide run: its count as read (or its default when the count item was not
// taken) and the list the positions go into.
struct GuideList {
    Integer Preferencias::* count;
    std::vector<double> Preferencias::* list;
    const char* countName;
    const char* listName;
    bool countRead = false; // the count came from the file, so its positions follow it
    bool done = false;
};

// What the reading notes of one item beyond its value.
void NoteReplaced(PreferencesReading& r, const QString& name)
{
    if (!r.replaced.contains(name))
        r.replaced << name;
}

// An item brought into range: named once, with the value it now holds.
void NoteAdjusted(PreferencesReading& r, const QString& name, const QString& value)
{
    NoteReplaced(r, name);
    for (PreferencesReading::Adjusted& a : r.adjusted)
        if (a.name == name) {
            a.value = value;
            return;
        }
    r.adjusted << PreferencesReading::Adjusted{name, value};
}

// A number the file writes otherwise than the program does, read as it means.
void NoteReadAs(PreferencesReading& r, const QString& name, const StrictItemReader& in, double value)
{
    NoteReplaced(r, name);
    r.readAs << PreferencesReading::ReadAs{name, QuotedItem(in.lastItem()), QString::number(value, 'g', 15), in.fractionDropped()};
}

// One guide position: a position that cannot be read takes the default of its
// place (or 0) and marks its run damaged.
double ReadGuidePosition(StrictItemReader& in, const std::vector<double>& fallback, int i, const char* listName,
                         PreferencesReading& r)
{
    try {
        const double v = in.number();
        if (in.readAround())
            NoteReadAs(r, QString::fromLatin1(listName), in, v);
        return v;
    } catch (const rt::RuntimeError&) {
        NoteReplaced(r, QString::fromLatin1(listName));
        return static_cast<size_t>(i) < fallback.size() ? fallback[static_cast<size_t>(i)] : 0.0;
    }
}

// Reads the positions of a run whose count came from the file. False when the file
// ends inside the run.
bool ReadGuidePositions(StrictItemReader& in, GuideList& run, Preferencias& p, const Preferencias& defaults,
                        PreferencesReading& r)
{
    const Integer count = p.*run.count;
    if (count > in.remainingBytes())
        return false;
    std::vector<double> list(static_cast<size_t>(count) + 1, 0.0);
    for (int i = 1; i <= count; ++i) {
        if (in.atEnd())
            return false;
        list[static_cast<size_t>(i)] = ReadGuidePosition(in, defaults.*run.list, i, run.listName, r);
    }
    p.*run.list = std::move(list);
    return true;
}

bool IsFlagLiteral(const QString& text)
{
    return text == QLatin1String("#TRUE#") || text == QLatin1String("#FALSE#");
}

void SkipItems(StrictItemReader& in, qint64 n)
{
    for (; n > 0 && !in.atEnd(); --n)
        in.skip();
}

// The item n items ahead is a Boolean literal.
bool FlagAhead(const StrictItemReader& in, qint64 n)
{
    StrictItemReader probe = in;
    SkipItems(probe, n);
    if (probe.atEnd())
        return false;
    try {
        return IsFlagLiteral(probe.text());
    } catch (const rt::RuntimeError&) {
        return false;
    }
}

// How many items lie before the next Boolean literal: the guide positions still to
// come, since the item after both runs (cursiva) is always written as one.
qint64 PositionsAhead(StrictItemReader probe)
{
    qint64 n = 0;
    while (!probe.atEnd()) {
        QString text;
        try {
            text = probe.text();
        } catch (const rt::RuntimeError&) {
        }
        if (IsFlagLiteral(text))
            break;
        ++n;
    }
    return n;
}

// The index of the first item after both guide runs (cursiva): from there on every
// item has one line, up to the last (altopapel).
size_t FirstItemAfterGuides()
{
    const auto& items = PreferencesFileItems();
    const auto last = std::find_if(items.begin(), items.end(), [](const PreferencesItem& item) {
        const GuideRun* g = std::get_if<GuideRun>(&item.field);
        return g && *g == GuideRun::Vertical;
    });
    return static_cast<size_t>(last - items.begin()) + 1;
}

// The items after both guide runs, cursiva to altopapel.
qint64 ItemsAfterGuides()
{
    return static_cast<qint64>(PreferencesFileItems().size() - FirstItemAfterGuides());
}

// Both runs from the positions the file holds, when the counts read disagree with
// them. The horizontal run is written first and the vertical one last, so each
// keeps what the file says of it as far as that can be told: the horizontal
// guides are the first positions and the vertical ones the last. A count larger
// than every position the file holds cannot be right: the other count takes its
// positions and this one the rest. Where two counts that could both be right claim
// one position, it cannot be told which guide it is, and it is dropped rather than
// turned into the other direction; so are positions no count reaches. A count
// whose item was not taken keeps its default. Every later item is then read from
// its own line. True when both counts were read and disagree with the positions.
bool PlaceGuides(StrictItemReader& in, qint64 positions, GuideList (&runs)[2], Preferencias& p,
                 PreferencesReading& r)
{
    // Every position once, with its line and, when written with a decimal comma,
    // how it was read; an unreadable one takes 0 in the run it belongs to.
    struct Held {
        std::optional<double> value;
        qint64 line = 0;
        std::optional<PreferencesReading::ReadAs> readAs;
    };
    std::vector<Held> held(1);
    held.reserve(static_cast<size_t>(positions) + 1);
    for (qint64 i = 1; i <= positions; ++i) {
        Held h;
        try {
            h.value = in.number();
            if (in.readAround())
                h.readAs = PreferencesReading::ReadAs{QString(), QuotedItem(in.lastItem()), QString::number(*h.value, 'g', 15)};
        } catch (const rt::RuntimeError&) {
        }
        h.line = in.line();
        held.push_back(std::move(h));
    }
    // Lines that are no number, just as many as the positions beyond both counts,
    // are lines added among the positions: each is passed over and said.
    if (runs[0].countRead && runs[1].countRead) {
        const qint64 excess = positions - p.*runs[0].count - p.*runs[1].count;
        const auto added = [](const Held& h) { return h.line > 0 && !h.value; };
        if (excess > 0 && std::count_if(held.begin(), held.end(), added) == excess) {
            for (const Held& h : held)
                if (added(h))
                    r.shifts << PreferencesReading::Shift{true, h.line, h.line, h.line + 1};
            std::erase_if(held, added);
            positions -= excess;
        }
    }
    qint64 count[2] = {0, 0};
    bool believed[2] = {false, false};
    for (int k = 0; k < 2; ++k) {
        count[k] = runs[k].countRead ? qint64(p.*runs[k].count) : 0;
        believed[k] = runs[k].countRead && count[k] <= positions;
    }
    qint64 taken[2] = {0, 0};
    if (believed[0] && believed[1]) {
        const qint64 disputed = std::max<qint64>(count[0] + count[1] - positions, 0);
        taken[0] = count[0] - disputed;
        taken[1] = count[1] - disputed;
    } else {
        for (int k = 0; k < 2; ++k) {
            const int other = 1 - k;
            if (believed[k]) {
                taken[k] = count[k];
                if (runs[other].countRead)
                    taken[other] = positions - count[k];
            }
        }
    }
    const qint64 firstVertical = positions - taken[1] + 1;
    for (qint64 i = 1; i <= positions; ++i)
        if (std::optional<PreferencesReading::ReadAs> a = held[static_cast<size_t>(i)].readAs) {
            a->name = QString::fromLatin1(runs[i >= firstVertical ? 1 : 0].listName);
            NoteReplaced(r, a->name);
            r.readAs << *a;
        }
    r.droppedGuides = positions - taken[0] - taken[1];
    // Counts that disagree with the positions may themselves have been read one
    // line off (a line added or removed beside them): each is said with what it
    // now holds, also where that is what its line gave.
    const bool disagree = runs[0].countRead && runs[1].countRead && count[0] + count[1] != positions;
    for (int k = 0; k < 2; ++k) {
        GuideList& run = runs[k];
        run.done = true;
        if (!run.countRead)
            continue;
        const qint64 from = k == 0 ? 1 : firstVertical;
        std::vector<double> list(static_cast<size_t>(taken[k]) + 1, 0.0);
        for (qint64 i = 1; i <= taken[k]; ++i) {
            const std::optional<double>& v = held[static_cast<size_t>(from + i - 1)].value;
            if (!v)
                NoteReplaced(r, QString::fromLatin1(run.listName));
            list[static_cast<size_t>(i)] = v.value_or(0.0);
        }
        if (taken[k] != p.*run.count || disagree) {
            p.*run.count = static_cast<Integer>(taken[k]);
            NoteAdjusted(r, QString::fromLatin1(run.countName), QString::number(taken[k]));
        }
        p.*run.list = std::move(list);
    }
    return disagree;
}

// What a line of the file is, as far as an item can be checked against it.
enum class LineKind { Text, Flag, Number, Other };

LineKind KindOf(const PreferencesItem& item)
{
    switch (item.conversion) {
    case ItemConversion::Text: return LineKind::Text;
    case ItemConversion::Flag: return LineKind::Flag;
    default: return LineKind::Number;
    }
}

// A line of this kind can hold an item of that kind: a Boolean may be written as a
// number (0 False, anything else True).
bool Fits(LineKind line, LineKind item)
{
    return line == item || (line == LineKind::Number && item == LineKind::Flag);
}

// The kind of the next line (Other past the end).
LineKind NextKind(const StrictItemReader& in)
{
    if (in.atEnd())
        return LineKind::Other;
    if (in.nextIsQuoted())
        return LineKind::Text;
    StrictItemReader probe = in;
    try {
        const QString text = probe.text().trimmed();
        if (text.compare(u"#TRUE#", Qt::CaseInsensitive) == 0 || text.compare(u"#FALSE#", Qt::CaseInsensitive) == 0)
            return LineKind::Flag;
        probe = in;
        (void)probe.number();
        return LineKind::Number;
    } catch (const rt::RuntimeError&) {
        return LineKind::Other;
    }
}

// How many lines past a shift are compared with the items they should hold.
constexpr size_t kShiftWindow = 6;
// A reading that disagrees on more of them than this cannot be the file's.
constexpr int kMostMismatches = 2;

// How the lines from some line on agree in kind with the items from some item on.
struct Agreement {
    int mismatches = 0;
    int compared = 0; // lines of a kind, or past the end of the file
    // Numbers on Boolean items: the format allows them, the program writes none.
    int loose = 0;
    // The lines left, read so, are exactly the items left (see EndFits).
    bool endFits = false;
};

// Which guide run's count the item is (0 horizontal, 1 vertical), or -1.
int CountOf(const PreferencesItem& item, const GuideList (&runs)[2])
{
    for (int g = 0; g < 2; ++g)
        if (const auto* f = std::get_if<Integer P::*>(&item.field); f && *f == runs[g].count)
            return g;
    return -1;
}

// The index of the item of a guide run's count.
int CountItem(const GuideList& run)
{
    const auto& items = PreferencesFileItems();
    for (size_t k = 0; k < items.size(); ++k)
        if (const auto* f = std::get_if<Integer P::*>(&items[k].field); f && *f == run.count)
            return static_cast<int>(k);
    return -1;
}

// A guide count as the next line gives it (a negative one gives no positions).
std::optional<qint64> CountOn(StrictItemReader probe)
{
    try {
        return std::max<qint64>(probe.floorInteger(), 0);
    } catch (const rt::RuntimeError&) {
        return std::nullopt;
    }
}

// The lines from skip lines ahead on against the items from index from on, as far
// as kShiftWindow lines. A line past the end of the file disagrees; a line of no
// kind is a damaged item wherever it stands, so it tells nothing either way. The
// guide positions are compared as numbers: as many as both counts say when they
// are known (read before, or on a line of this reading), else the lines before the
// next Boolean literal.
Agreement Compare(const StrictItemReader& in, qint64 skip, size_t from, const GuideList (&runs)[2],
                  const Preferencias& p)
{
    const auto& items = PreferencesFileItems();
    StrictItemReader probe = in;
    SkipItems(probe, skip);
    std::optional<qint64> counts[2];
    for (int g = 0; g < 2; ++g)
        if (runs[g].countRead)
            counts[g] = p.*runs[g].count;
    Agreement a;
    const auto compare = [&](LineKind expected) {
        const LineKind kind = NextKind(probe);
        if (probe.atEnd() || kind != LineKind::Other) {
            ++a.compared;
            if (probe.atEnd() || !Fits(kind, expected))
                ++a.mismatches;
            else if (kind != expected)
                ++a.loose;
        }
        SkipItems(probe, 1);
    };
    for (size_t k = from, lines = 0; k < items.size() && lines < kShiftWindow; ++k) {
        if (const GuideRun* g = std::get_if<GuideRun>(&items[k].field)) {
            if (*g != GuideRun::Horizontal)
                continue;
            if (counts[0] && counts[1]) {
                for (qint64 i = 0; i < *counts[0] + *counts[1] && lines < kShiftWindow; ++i, ++lines)
                    compare(LineKind::Number);
            } else {
                // A count this reading cannot give: the positions are the lines before
                // the next Boolean literal, as the reader then takes them.
                for (; lines < kShiftWindow && !probe.atEnd() && !FlagAhead(probe, 0); ++lines)
                    compare(LineKind::Number);
            }
            continue;
        }
        if (const int g = CountOf(items[k], runs); g >= 0)
            counts[g] = CountOn(probe);
        compare(KindOf(items[k]));
        ++lines;
    }
    return a;
}

// The guide positions end n lines ahead: the item after both runs (cursiva) is
// written there as a Boolean literal and the lines from there do not disagree
// with the items after the runs more than a reading may; or, written as a number
// like the positions, they agree with every one of them.
bool TailAhead(const StrictItemReader& in, qint64 n, const GuideList (&runs)[2], const Preferencias& p)
{
    const Agreement a = Compare(in, n, FirstItemAfterGuides(), runs, p);
    if (FlagAhead(in, n))
        return a.mismatches <= kMostMismatches;
    StrictItemReader probe = in;
    SkipItems(probe, n);
    return NextKind(probe) == LineKind::Number && a.mismatches == 0 && a.compared == static_cast<int>(kShiftWindow);
}

// How many of the lines from the next one on, read as the items after both guide
// runs (cursiva on), could also be read one item off: the item before when the
// counts place the end of the positions one line later (later; the first line
// then holds a position), the item after when they place it one line earlier.
size_t LinesEitherWay(StrictItemReader probe, bool later)
{
    const auto& items = PreferencesFileItems();
    const size_t tail = FirstItemAfterGuides();
    size_t j = 0;
    for (; tail + j < items.size(); ++j) {
        LineKind other = LineKind::Number;
        if (later && j > 0)
            other = KindOf(items[tail + j - 1]);
        else if (!later)
            other = tail + j + 1 < items.size() ? KindOf(items[tail + j + 1]) : LineKind::Other;
        if (!Fits(NextKind(probe), other))
            break;
        SkipItems(probe, 1);
    }
    return j;
}

// The lines left before the items after both guide runs (negative when fewer
// lines are left than those items).
qint64 LinesBeforeTail(const StrictItemReader& in)
{
    qint64 left = 0;
    for (StrictItemReader probe = in; !probe.atEnd(); ++left)
        SkipItems(probe, 1);
    return left - ItemsAfterGuides();
}

// The guide positions the file holds, counted from its end: the items after both
// runs are fixed in number. Nothing when the file does not have that shape (it
// ends early, or its last items are damaged or shifted), and the counts must then
// be taken as they stand.
std::optional<qint64> PositionsInFile(const StrictItemReader& in, const GuideList (&runs)[2], const Preferencias& p)
{
    const qint64 positions = LinesBeforeTail(in);
    if (positions < 0 || !TailAhead(in, positions, runs, p))
        return std::nullopt;
    return positions;
}

// Passes over the lines that hold nothing (blank, or "0"), which may follow the
// last item; false when nothing else is left.
bool SkipEmptyLines(StrictItemReader& in)
{
    while (!in.atEnd()) {
        StrictItemReader probe = in;
        try {
            (void)probe.text();
        } catch (const rt::RuntimeError&) {
        }
        const QString text = probe.lastItem().trimmed();
        if (!text.isEmpty() && text != QLatin1String("0"))
            return true;
        in = probe;
    }
    return false;
}

// The lines from skip lines ahead are the items from index from to the last as
// written (one line each, a guide run as many as its count: read before, or on its
// line in this reading), and lastLine, the file's last line that holds something,
// is the last of them. Where the kinds of the lines cannot tell an added line from
// a damaged one (a run of numbers), the count of lines left can.
bool EndFits(const StrictItemReader& in, qint64 skip, size_t from, const GuideList (&runs)[2], const Preferencias& p,
             qint64 lastLine)
{
    const auto& items = PreferencesFileItems();
    std::optional<qint64> counts[2];
    for (int g = 0; g < 2; ++g)
        if (runs[g].countRead)
            counts[g] = p.*runs[g].count;
    // Both counts stand before both runs, so the probe goes no further than them.
    StrictItemReader probe = in;
    bool probing = static_cast<int>(from) <= CountItem(runs[1]);
    if (probing)
        SkipItems(probe, skip);
    qint64 lines = skip;
    for (size_t k = from; k < items.size(); ++k) {
        if (const GuideRun* g = std::get_if<GuideRun>(&items[k].field)) {
            probing = false;
            const GuideList& run = runs[*g == GuideRun::Horizontal ? 0 : 1];
            if (run.done)
                continue;
            const std::optional<qint64>& count = counts[*g == GuideRun::Horizontal ? 0 : 1];
            if (!count)
                return false;
            lines += *count;
            continue;
        }
        if (probing) {
            if (const int g = CountOf(items[k], runs); g >= 0)
                counts[g] = CountOn(probe);
            SkipItems(probe, 1);
        }
        ++lines;
    }
    return in.line() + lines == lastLine;
}

// The last line of the data that holds something (neither blank nor "0").
qint64 LastLineHolding(StrictItemReader probe)
{
    qint64 last = 0;
    while (SkipEmptyLines(probe)) {
        probe.skip();
        last = probe.line();
    }
    return last;
}

// An item read since the file last lined up with the items, and its line.
struct ReadLine {
    size_t item;
    LineKind kind;
    qint64 line;
    StrictItemReader at; // before the line
};

PreferencesReading DecodeItems(const QByteArray& data, const Preferencias& defaults)
{
    PreferencesReading r;
    r.pref = defaults;
    Preferencias& p = r.pref;
    StrictItemReader in(data);
    GuideList runs[2] = {{&P::nguiash, &P::guiash, "nguiash", "guiash"}, {&P::nguiasv, &P::guiasv, "nguiasv", "guiasv"}};
    auto runOf = [&](GuideRun g) -> GuideList& { return runs[g == GuideRun::Horizontal ? 0 : 1]; };
    const auto& items = PreferencesFileItems();

    // The file ends before item (or, lost, cannot be brought back to the items
    // there): it and every later item keep their defaults, and a guide count whose
    // positions were not reached goes back to its default with them.
    auto cut = [&](const PreferencesItem& item, bool lost) {
        if (lost) {
            r.lostFrom = QString::fromLatin1(item.name);
            r.lostLine = in.line() + 1;
        } else {
            r.endsBefore = QString::fromLatin1(item.name);
        }
        for (GuideList& run : runs)
            if (run.countRead && !run.done) {
                p.*run.count = defaults.*run.count;
                p.*run.list = defaults.*run.list;
            }
    };

    // Items that may have been read from a shifted line take their defaults.
    auto giveDefault = [&](const PreferencesItem& item) {
        const QString name = QString::fromLatin1(item.name);
        std::visit(Overloaded{[](GuideRun) {}, [&](auto f) { p.*f = defaults.*f; }}, item.field);
        for (GuideList& run : runs)
            if (const auto* f = std::get_if<Integer P::*>(&item.field); f && *f == run.count) {
                run.countRead = false;
                p.*run.list = defaults.*run.list;
            }
        r.adjusted.removeIf([&](const PreferencesReading::Adjusted& a) { return a.name == name; });
        r.readAs.removeIf([&](const PreferencesReading::ReadAs& a) { return a.name == name; });
        r.quotedTexts.removeAll(name);
        NoteReplaced(r, name);
    };

    if (in.atEnd()) {
        cut(items.front(), false);
        return r;
    }
    try {
        in.text(); // the header: any one item
    } catch (const rt::RuntimeError&) {
    }
    std::vector<ReadLine> lined;
    // Where a line was added, the first of the lines read since the file last lined
    // up with the items that may be the added one: from there on each line had a
    // kind its item can hold, from the line after it on (holds: the kind of the line
    // after the last one read).
    const auto addedFrom = [&](LineKind holds) {
        size_t from = lined.size();
        while (from > 0 && Fits(holds, KindOf(items[lined[from - 1].item]))) {
            --from;
            holds = lined[from].kind;
        }
        return from;
    };
    // Where a line is missing, the first of those lines that may stand one line
    // early: from there on each line had a kind the next item can hold.
    const auto missingFrom = [&] {
        size_t from = lined.size();
        while (from > 0 && Fits(lined[from - 1].kind, KindOf(items[lined[from - 1].item + 1])))
            --from;
        return from;
    };
    const auto defaultsFrom = [&](size_t from) {
        for (size_t j = from; j < lined.size(); ++j)
            giveDefault(items[lined[j].item]);
        lined.clear();
    };
    const size_t tail = FirstItemAfterGuides();
    const qint64 lastLine = LastLineHolding(in);
    bool ended = false;
    // How many items from the one after the guide positions on take their defaults
    // once read.
    size_t tailDefaults = 0;
    // The lines before the guide counts were found one line off.
    bool beforeCountsTaken = false;
    for (size_t k = 0; k < items.size(); ++k) {
        const PreferencesItem& item = items[k];
        if (const GuideRun* g = std::get_if<GuideRun>(&item.field)) {
            // The lines before the counts that may stand one line off, should the
            // counts be found so: a Boolean written as a number just before them
            // (fonttransp) could be a count's line, and the lines back from it.
            size_t countsAt = lined.size();
            while (countsAt > 0 && CountOf(items[lined[countsAt - 1].item], runs) >= 0)
                --countsAt;
            size_t shiftedFrom = countsAt;
            if (countsAt > 0 && lined[countsAt - 1].kind != KindOf(items[lined[countsAt - 1].item]))
                while (shiftedFrom > 0
                       && Fits(lined[shiftedFrom - 1].kind, KindOf(items[lined[shiftedFrom - 1].item + 1])))
                    --shiftedFrom;
            const std::vector<ReadLine> beforeCounts(lined.begin() + static_cast<std::ptrdiff_t>(shiftedFrom),
                                                     lined.begin() + static_cast<std::ptrdiff_t>(countsAt));
            // The counts as their lines give them, and the line before each.
            std::optional<qint64> countLines[2], linesBefore[2];
            std::optional<StrictItemReader> atVertical;
            if (countsAt + 2 == lined.size() && !beforeCounts.empty()) {
                for (int c = 0; c < 2; ++c) {
                    countLines[c] = CountOn(lined[countsAt + static_cast<size_t>(c)].at);
                    // A count, not a line that only reads as none (a negative number).
                    StrictItemReader before = lined[countsAt + static_cast<size_t>(c) - 1].at;
                    if (const std::optional<qint64> count = CountOn(before); count && *count == before.floorInteger())
                        linesBefore[c] = count;
                }
                atVertical = lined[countsAt + 1].at;
            }
            std::optional<qint64> firstPosition = CountOn(in);
            qint64 firstPositionLine = in.line() + 1;
            lined.clear();
            GuideList& run = runOf(*g);
            if (run.done)
                continue;
            if (*g == GuideRun::Horizontal && atVertical && linesBefore[0] && linesBefore[1]
                && *linesBefore[0] <= 32767 && *linesBefore[1] <= 32767) {
                // A line missing before the counts, the file's length says, and the
                // lines one line back give counts that agree with it: the counts are
                // read from those lines and the positions from the line after them.
                const qint64 held = LinesBeforeTail(*atVertical);
                const bool statedAgree = runs[0].countRead && runs[1].countRead
                                         && qint64(p.nguiash) + p.nguiasv == LinesBeforeTail(in);
                if (!statedAgree && *linesBefore[0] + *linesBefore[1] == held
                    && TailAhead(*atVertical, held, runs, p)) {
                    r.shifts << PreferencesReading::Shift{false, beforeCounts.front().line - 1, beforeCounts.back().line,
                                                          beforeCounts.back().line + 1};
                    for (const ReadLine& l : beforeCounts)
                        giveDefault(items[l.item]);
                    in = *atVertical;
                    for (int c = 0; c < 2; ++c) {
                        p.*runs[c].count = static_cast<Integer>(*linesBefore[c]);
                        runs[c].countRead = true;
                    }
                    firstPosition = CountOn(in);
                    firstPositionLine = in.line() + 1;
                    beforeCountsTaken = true;
                }
            }
            if (*g == GuideRun::Horizontal) {
                // Both counts stand before both runs. When they say where the item
                // after the runs lies, the file is read from the front, as written,
                // whatever lines follow its last item. Otherwise the file's own
                // length says how many positions it holds.
                const bool stated = runs[0].countRead && runs[1].countRead;
                const qint64 statedPositions = qint64(p.nguiash) + p.nguiasv;
                const bool frontFits = stated && TailAhead(in, statedPositions, runs, p);
                if (!frontFits) {
                    if (const std::optional<qint64> held = PositionsInFile(in, runs, p)) {
                        if (PlaceGuides(in, *held, runs, p, r)) {
                            // Counts that disagree with the positions may have been
                            // read one line off, after a Boolean written as a number
                            // just before them: where the lines one line back (a
                            // line missing) or on (a line added) give counts that
                            // agree with the positions, that run of lines may stand
                            // one line off, and its items take their defaults.
                            const auto sum = [](const std::optional<qint64>& a, const std::optional<qint64>& b) {
                                return a && b ? std::optional<qint64>(*a + *b) : std::nullopt;
                            };
                            const bool missing = sum(linesBefore[0], linesBefore[1]) == *held + 1;
                            const bool added = sum(countLines[1], firstPosition) == *held - 1;
                            if (!beforeCountsTaken && (missing || added)) {
                                r.shifts << (missing ? PreferencesReading::Shift{false, beforeCounts.front().line - 1,
                                                                                 beforeCounts.back().line,
                                                                                 firstPositionLine}
                                                     : PreferencesReading::Shift{true, beforeCounts.front().line,
                                                                                 firstPositionLine - 2, 0});
                                for (const ReadLine& l : beforeCounts)
                                    giveDefault(items[l.item]);
                            }
                            // With cursiva written as a number the line moved may
                            // stand after the positions, where the counts put their
                            // end: the items read from lines that either end could
                            // give them take their defaults too.
                            if (NextKind(in) == LineKind::Number && std::abs(statedPositions - *held) == 1) {
                                const bool later = statedPositions > *held;
                                tailDefaults = LinesEitherWay(in, later);
                                const qint64 end = in.line() + 1 + static_cast<qint64>(tailDefaults);
                                r.shifts << (later ? PreferencesReading::Shift{false, firstPositionLine - 1, end, end}
                                                   : PreferencesReading::Shift{true, firstPositionLine, end - 1, 0});
                            }
                        }
                        continue;
                    }
                }
            }
            if (!run.countRead) {
                // The count keeps its default with its default positions; whatever
                // positions the file holds for it are passed over, so every later
                // item is still read from its own line.
                const GuideList& vertical = runs[1];
                const bool horizontal = &run == &runs[0];
                const qint64 later = horizontal && vertical.countRead ? p.*vertical.count : 0;
                SkipItems(in, std::max<qint64>(PositionsAhead(in) - later, 0));
            } else if (!ReadGuidePositions(in, run, p, defaults, r)) {
                cut(item, false);
                ended = true;
                break;
            }
            run.done = true;
            continue;
        }
        if (in.atEnd() || (k >= tail && in.onlyBlankLinesLeft())) {
            // One line short, in a run of lines each of which the next item could
            // hold: a line is missing somewhere in that run, and which of its values
            // belong to their items cannot be told. They take their defaults.
            const size_t from = k + 1 == items.size() && k >= tail ? missingFrom() : lined.size();
            if (from < lined.size()) {
                r.shifts << PreferencesReading::Shift{false, lined[from].line - 1, in.line() + 1, 0};
                defaultsFrom(from);
                giveDefault(item);
            } else {
                cut(item, false);
            }
            ended = true;
            break;
        }
        // A line whose kind the item cannot hold: the item alone is damaged, or a
        // line was added or removed here, whichever agrees best with the lines after
        // it. A number on a Boolean item is the item's own: a line moved before it
        // shows where the kinds stop fitting, and the run of lines back from there
        // that the next items could hold takes it in.
        const LineKind kind = NextKind(in);
        const qint64 line = in.line() + 1;
        if (!Fits(kind, KindOf(item))) {
            // Fewer lines disagreeing, then the count of lines left, then fewer
            // numbers on Boolean items, then more lines agreeing; a damaged item (or
            // one taken as it stands) first, then a line added, when they agree as
            // well.
            const qint64 skips[] = {1, 1, 0};
            const size_t froms[] = {k + 1, k, k + 1};
            Agreement readings[3];
            for (int i = 0; i < 3; ++i)
                readings[i] = Compare(in, skips[i], froms[i], runs, p);
            // The count of lines left is only asked where the kinds leave readings
            // level.
            const int fewest = std::min({readings[0].mismatches, readings[1].mismatches, readings[2].mismatches});
            if (fewest <= kMostMismatches
                && std::count_if(std::begin(readings), std::end(readings),
                              [&](const Agreement& a) { return a.mismatches == fewest; })
                > 1)
                for (int i = 0; i < 3; ++i)
                    if (readings[i].mismatches == fewest)
                        readings[i].endFits = EndFits(in, skips[i], froms[i], runs, p, lastLine);
            const auto better = [](const Agreement& a, const Agreement& b) {
                if (a.mismatches != b.mismatches)
                    return a.mismatches < b.mismatches;
                if (a.endFits != b.endFits)
                    return a.endFits;
                if (a.loose != b.loose)
                    return a.loose < b.loose;
                return a.compared > b.compared;
            };
            const Agreement* best = std::min_element(std::begin(readings), std::end(readings), better);
            if (best->mismatches > kMostMismatches) {
                // The lines read since the file last matched its items that the items
                // beside them could hold may be where it went astray: the cut starts
                // at the first of them.
                const size_t from = std::min(missingFrom(), addedFrom(kind));
                if (from < lined.size()) {
                    for (size_t j = from; j < lined.size(); ++j) {
                        giveDefault(items[lined[j].item]);
                        r.replaced.removeAll(QString::fromLatin1(items[lined[j].item].name));
                    }
                    in = lined[from].at;
                    cut(items[lined[from].item], true);
                } else {
                    cut(item, true);
                }
                ended = true;
                break;
            }
            if (best == &readings[1]) {
                // The extra line may stand earlier, where the lines before it
                // still had the kinds of their items.
                const size_t from = addedFrom(kind);
                r.shifts << PreferencesReading::Shift{true, from < lined.size() ? lined[from].line : line, line, line + 1};
                defaultsFrom(from);
                SkipItems(in, 1);
            } else if (best == &readings[2]) {
                // The line of this item is missing, or of one before it whose
                // lines had the kinds of the items after them.
                const size_t from = missingFrom();
                r.shifts << PreferencesReading::Shift{false, (from < lined.size() ? lined[from].line : line) - 1, line,
                                                      line};
                defaultsFrom(from);
                giveDefault(item);
                continue;
            }
        }
        lined.push_back({k, NextKind(in), in.line() + 1, in});
        const QString name = QString::fromLatin1(item.name);
        const Taken taken = std::visit(Overloaded{
                                           [&](GuideRun) { return Taken::Exactly; },
                                           [&](auto f) { return ReadInto(in, item, f, p); },
                                       },
                                       item.field);
        switch (taken) {
        case Taken::No: NoteReplaced(r, name); break;
        case Taken::Limited:
            NoteAdjusted(r, name, std::visit(Overloaded{[](GuideRun) { return QString(); },
                                                        [&](auto f) { return ValueText(p.*f); }},
                                             item.field));
            break;
        case Taken::ReadAround: {
            const double value = std::visit(Overloaded{[](GuideRun) { return 0.0; },
                                                       [](QString P::*) { return 0.0; },
                                                       [&](auto f) { return static_cast<double>(p.*f); }},
                                            item.field);
            NoteReadAs(r, name, in, value);
            break;
        }
        case Taken::QuotesInside: r.quotedTexts << name; break;
        case Taken::Exactly: break;
        }
        for (GuideList& run : runs)
            if (taken != Taken::No && std::holds_alternative<Integer P::*>(item.field)
                && std::get<Integer P::*>(item.field) == run.count)
                run.countRead = true;
        if (k >= tail && k < tail + tailDefaults)
            giveDefault(item);
    }
    // Blank and "0" lines after the last item hold nothing. A line after them that
    // the last item could hold means a line was added among the lines before it
    // that could each be their next item's, and which cannot be told: they take
    // their defaults. Any other text is said.
    if (!ended && SkipEmptyLines(in)) {
        const size_t from = addedFrom(NextKind(in));
        try {
            (void)in.text();
        } catch (const rt::RuntimeError&) {
        }
        if (from < lined.size()) {
            r.shifts << PreferencesReading::Shift{true, lined[from].line, in.line(), 0};
            defaultsFrom(from);
        } else {
            r.trailingLine = in.line();
            r.trailingText = QuotedItem(in.lastItem().trimmed());
        }
    }
    return r;
}

// The clones of a sheet that has more columns or rows than it can lay out are
// brought down to fit beside its areas, and a work block of no size fills its paper.
void FitSheet(PreferencesReading& r)
{
    Preferencias& p = r.pref;
    const auto fit = [&](Integer areas, Integer& clones, const char* name) {
        const Integer most = MaxClones(areas);
        if (clones > most) {
            clones = most;
            NoteAdjusted(r, QString::fromLatin1(name), QString::number(most));
        }
    };
    fit(p.Dh, p.clonesh, "clonesh");
    fit(p.dV, p.clonesv, "clonesv");
    // A block of no size where the defaults give one too.
    const double across = p.H, down = p.V;
    if (FitBlock(p)) {
        if (p.H != across)
            NoteAdjusted(r, QStringLiteral("H"), ValueText(p.H));
        if (p.V != down)
            NoteAdjusted(r, QStringLiteral("V"), ValueText(p.V));
    }
}

} // namespace

PreferencesReading DecodePreferences(const QByteArray& data, const Preferencias& defaults)
{
    PreferencesReading r = DecodeItems(data, defaults);
    FitSheet(r);
    return r;
}

QStringList ItemsFromFile(const PreferencesReading& reading)
{
    QStringList taken;
    for (const PreferencesItem& item : PreferencesFileItems()) {
        const QString name = QString::fromLatin1(item.name);
        if (name == reading.lostFrom || name == reading.endsBefore)
            break;
        if (!reading.replaced.contains(name))
            taken << name;
    }
    return taken;
}

PreferencesReading ReadPreferencesFile(const QString& path, const Preferencias& defaults)
{
    return DecodePreferences(rt::ReadRegularFile(path, kMaxPreferencesFileBytes), defaults);
}

void WritePreferencesFile(const QString& path, const Preferencias& pref)
{
    WriteFileAtomically(path, EncodePreferences(pref));
}
