#include "document/preferences_file.h"

#include "document/document_files.h"
#include "document/overloaded.h"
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
PreferencesItem I(T P::* field, const char* name, const char* label)
{
    return {field, ConversionOf<T>(), name, label};
}

PreferencesItem Nearest(Long P::* field, const char* name, const char* label)
{
    return {field, ItemConversion::Nearest, name, label};
}

PreferencesItem Run(GuideRun run, const char* name, const char* label)
{
    return {run, ItemConversion::Number, name, label};
}

#define ITEM(f, label) I(&P::f, #f, label)
#define NEAREST(f, label) Nearest(&P::f, #f, label)

// The labels are those the preferences dialog shows beside the item's box, or
// the nearest the program has for items no window shows.
std::array<PreferencesItem, 93> BuildItems()
{
    return {{
        ITEM(alineacion, "Alineación de los campos nuevos"),
        ITEM(comp, "Compensado automático"),
        NEAREST(base, "Base de numeración"),
        ITEM(negrita, "Negrita de los campos nuevos"),
        ITEM(CABECERA, "Margen superior"),
        ITEM(calias, "Máscara de la clave"),
        ITEM(AUTOCLAVE, "Presentación de la clave"),
        ITEM(canterior, "Texto anterior de la clave"),
        ITEM(fondoclave, "Color de fondo de la clave"),
        ITEM(colorclave, "Color de la clave"),
        ITEM(dupli, "Duplicados"),
        ITEM(fuenclave, "Fuente de la clave"),
        ITEM(cposterior, "Texto posterior de la clave"),
        ITEM(tamclave, "Tamaño de la clave"),
        ITEM(clonesh, "Repeticiones horizontales"),
        ITEM(clonesv, "Repeticiones verticales"),
        ITEM(colordocumento, "Color del documento"),
        ITEM(colorescritorio, "Color del escritorio"),
        ITEM(colorguias, "Color de las líneas guía"),
        ITEM(colormargenes, "Color de los márgenes"),
        ITEM(colorzonas, "Color de las zonas de clonación"),
        ITEM(compx, "Compensado horizontal"),
        ITEM(compy, "Compensado vertical"),
        ITEM(correlativo, "Correlativo"),
        ITEM(doctrans, "Hacer documento tranparente"),
        ITEM(ordenareas, "Numeración entre areas"),
        ITEM(ordenclones, "Orden entre clones"),
        ITEM(etiqueta2, "Etiqueta 2"),
        ITEM(etiqueta1, "Etiqueta 1"),
        ITEM(fondoetiqueta, "Color de fondo de las etiquetas"),
        ITEM(coloretiqueta, "Color de las etiquetas"),
        ITEM(etiqueta4, "Etiqueta 4"),
        ITEM(etiqueta3, "Etiqueta 3"),
        ITEM(sizeetiqueta, "Tamaño de las etiquetas"),
        ITEM(fonttransp, "Imprimir fuentes con fondo transparente"),
        ITEM(nguiash, "Líneas guía horizontales"),
        ITEM(nguiasv, "Líneas guía verticales"),
        Run(GuideRun::Horizontal, "guiash", "Posiciones de las líneas guía horizontales"),
        Run(GuideRun::Vertical, "guiasv", "Posiciones de las líneas guía verticales"),
        ITEM(cursiva, "Cursiva de los campos nuevos"),
        ITEM(MARGEND, "Margen derecho"),
        ITEM(MARGENI, "Margen izquierdo"),
        ITEM(aliasnumero, "Máscara del número"),
        ITEM(cabezanumero, "Texto anterior del número"),
        ITEM(fondonumero, "Color de fondo del número"),
        ITEM(colornumero, "Color del número"),
        ITEM(fuentnumero, "Fuente del número"),
        ITEM(POSTERIOR, "Texto posterior del número"),
        ITEM(sizenumero, "Tamaño del número"),
        ITEM(ascendente, "Secuencia de páginas"),
        ITEM(paginanormal, "Orden de las páginas"),
        ITEM(orient, "Orientación"),
        ITEM(PIE, "Margen inferior"),
        ITEM(serieenlinea, "Serie en línea"),
        ITEM(reglas, "Mostrar reglas"),
        ITEM(y2h, "Zona horizontal Y2"),
        ITEM(x1h, "Zona horizontal X1"),
        ITEM(x2h, "Zona horizontal X2"),
        ITEM(y1h, "Zona horizontal Y1"),
        ITEM(y2v, "Zona vertical Y2"),
        ITEM(x1v, "Zona vertical X1"),
        ITEM(x2v, "Zona vertical X2"),
        ITEM(y1v, "Zona vertical Y1"),
        ITEM(aliasserifrac, "Máscara de la serie"),
        ITEM(aliasfrac, "Máscara de la fracción"),
        I(&P::autom, "auto", "Activar presentación de serie y fracción"),
        ITEM(anteriorFraccion, "Texto anterior de la fracción"),
        NEAREST(fondofraccion, "Color de fondo de la fracción"),
        NEAREST(colorfraccion, "Color de la fracción"),
        ITEM(posteriorfraccion, "Texto posterior de la fracción"),
        ITEM(fuenteserifrac, "Fuente de serie y fracción"),
        ITEM(hor, "Desplazamiento horizontal"),
        ITEM(anteriorSerie, "Texto anterior de la serie"),
        ITEM(fondoserie, "Color de fondo de la serie"),
        ITEM(colorserie, "Color de la serie"),
        ITEM(posteriorserie, "Texto posterior de la serie"),
        ITEM(sizeserifrac, "Tamaño de serie y fracción"),
        ITEM(ver, "Desplazamiento vertical"),
        ITEM(Dh, "Divisiones en horizontal"),
        ITEM(dV, "Divisiones en vertical"),
        ITEM(tipo, "Formato de página"),
        ITEM(H, "Ancho del bloque"),
        ITEM(V, "Alto del bloque"),
        ITEM(subrayado, "Subrayado de los campos nuevos"),
        ITEM(vgrid, "Tachar espacios clónicos"),
        ITEM(verguias, "Ocultar líneas guía"),
        ITEM(origenx, "Origen horizontal de la vista"),
        ITEM(origeny, "Origen vertical de la vista"),
        ITEM(zoom, "Zoom"),
        ITEM(sangriaizq, "Sangría izquierda"),
        ITEM(sangriasup, "Sangría superior"),
        ITEM(anchopapel, "Ancho del papel"),
        ITEM(altopapel, "Alto del papel"),
    }};
}

#undef ITEM
#undef NEAREST

// A guide count sizes its list, so a negative one cannot be taken; a sheet of no
// width or height cannot be drawn.
template <class T>
bool Acceptable(T P::* field, T value)
{
    if constexpr (std::is_same_v<T, Integer>)
        return value >= 0 || (field != &P::nguiash && field != &P::nguiasv);
    else if constexpr (std::is_same_v<T, double>)
        return AcceptableReal(field, value);
    else
        return true;
}

// Reads one item into a field: false when the item cannot be taken, leaving the
// field as it was.
template <class T>
bool ReadInto(StrictItemReader& in, const PreferencesItem& item, T P::* f, Preferencias& p, bool& limited)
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
        return false;
    }
    if (!Acceptable(f, value))
        return false;
    if constexpr (std::is_same_v<T, Integer>) {
        const Integer inRange = LimitReadInteger(f, value);
        limited = inRange != value;
        value = inRange;
    } else if constexpr (std::is_same_v<T, double>) {
        const double inRange = LimitReadReal(f, value);
        limited = inRange != value;
        value = inRange;
    }
    p.*f = value;
    return true;
}

// The value an Integer or Double field holds, as a message gives it.
QString NumberText(const PreferencesItem& item, const Preferencias& p)
{
    if (const auto* f = std::get_if<Integer P::*>(&item.field))
        return QString::number(p.**f);
    if (const auto* f = std::get_if<double P::*>(&item.field))
        return QString::number(p.**f, 'g', 15);
    return QString();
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
    return static_cast<Integer>(std::max(kMaxColumnas / (std::max<int>(divisions, 0) + 1) - 1, 0));
}

Integer LimitReadInteger(Integer P::* field, Integer value)
{
    if (field == &P::Dh || field == &P::dV || field == &P::clonesh || field == &P::clonesv)
        return std::clamp<Integer>(value, 0, kMaxRepeticiones);
    if (field == &P::zoom)
        return std::clamp<Integer>(value, 10, 160);
    if (field == &P::hor || field == &P::ver)
        return std::clamp<Integer>(value, -static_cast<Integer>(kMaxLongitudMm), static_cast<Integer>(kMaxLongitudMm));
    return value;
}

bool AcceptableReal(double P::* field, double value)
{
    return value > 0 || (field != &P::anchopapel && field != &P::altopapel);
}

bool ShownTextFits(QString P::* field, const QString& text)
{
    const bool shown = field == &P::calias || field == &P::aliasnumero || field == &P::aliasserifrac
                       || field == &P::aliasfrac;
    return !shown || text.size() <= kMaxShownText;
}

double LimitReadReal(double P::* field, double value)
{
    const bool size = field == &P::sizenumero || field == &P::sizeserifrac || field == &P::tamclave
                      || field == &P::sizeetiqueta;
    const double most = size ? kMaxTamanoPuntos : kMaxLongitudMm;
    if (std::isnan(value))
        return 0;
    return std::clamp(value, -most, most);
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

// One guide position: a position that cannot be read takes the default of its
// place (or 0).
double ReadGuidePosition(StrictItemReader& in, const std::vector<double>& fallback, int i, bool& damaged)
{
    try {
        return in.number();
    } catch (const rt::RuntimeError&) {
        damaged = true;
        return static_cast<size_t>(i) < fallback.size() ? fallback[static_cast<size_t>(i)] : 0.0;
    }
}

// Reads the positions of a run whose count came from the file. False when the file
// ends inside the run.
bool ReadGuidePositions(StrictItemReader& in, GuideList& run, Preferencias& p, const Preferencias& defaults,
                        bool& damaged)
{
    const Integer count = p.*run.count;
    if (count > in.remainingBytes())
        return false;
    std::vector<double> list(static_cast<size_t>(count) + 1, 0.0);
    for (int i = 1; i <= count; ++i) {
        if (in.atEnd())
            return false;
        list[static_cast<size_t>(i)] = ReadGuidePosition(in, defaults.*run.list, i, damaged);
    }
    p.*run.list = std::move(list);
    return true;
}

bool IsFlagLiteral(const QString& text)
{
    return text == QLatin1String("#TRUE#") || text == QLatin1String("#FALSE#");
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

void SkipItems(StrictItemReader& in, qint64 n)
{
    for (; n > 0 && !in.atEnd(); --n) {
        try {
            in.text();
        } catch (const rt::RuntimeError&) {
        }
    }
}

// The items after both guide runs, cursiva to altopapel.
qint64 ItemsAfterGuides()
{
    const auto& items = PreferencesFileItems();
    const auto last = std::find_if(items.begin(), items.end(), [](const PreferencesItem& item) {
        const GuideRun* g = std::get_if<GuideRun>(&item.field);
        return g && *g == GuideRun::Vertical;
    });
    return items.end() - last - 1;
}

// The guide positions the file holds, counted from its end: the items after both
// runs are fixed in number and the first of them is always written as a Boolean
// literal. Nothing when the file does not have that shape (it ends early, or its
// last items are damaged), and the counts must then be taken as they stand.
std::optional<qint64> PositionsInFile(const StrictItemReader& in)
{
    qint64 left = 0;
    for (StrictItemReader probe = in; !probe.atEnd(); ++left)
        SkipItems(probe, 1);
    const qint64 positions = left - ItemsAfterGuides();
    if (positions < 0)
        return std::nullopt;
    StrictItemReader probe = in;
    SkipItems(probe, positions);
    QString first;
    try {
        first = probe.text();
    } catch (const rt::RuntimeError&) {
    }
    if (!IsFlagLiteral(first))
        return std::nullopt;
    return positions;
}

// An item brought into range: named once, with the value it now holds.
void NoteAdjusted(PreferencesReading& r, const QString& name, const QString& value)
{
    if (!r.replaced.contains(name))
        r.replaced << name;
    for (PreferencesReading::Adjusted& a : r.adjusted)
        if (a.name == name) {
            a.value = value;
            return;
        }
    r.adjusted << PreferencesReading::Adjusted{name, value};
}

// Positions of a run that could not be read took their defaults.
void NoteGuidePositions(PreferencesReading& r, const GuideList& run, bool damaged)
{
    const QString name = QString::fromLatin1(run.listName);
    if (damaged && !r.replaced.contains(name))
        r.replaced << name;
}

// Both runs from the positions the file holds, when the counts read disagree with
// them: the horizontal guides are the first positions and the vertical ones the
// last, as far as the file holds them; a count whose item was not taken keeps its
// default; positions between the two runs belong to no count and are dropped.
// Every later item is then read from its own line.
void PlaceGuides(StrictItemReader& in, qint64 positions, GuideList (&runs)[2], Preferencias& p,
                 const Preferencias& defaults, PreferencesReading& r)
{
    qint64 taken[2] = {0, 0};
    qint64 room = positions;
    for (int k = 0; k < 2; ++k) {
        if (runs[k].countRead) {
            taken[k] = std::min<qint64>(p.*runs[k].count, room);
            room -= taken[k];
        }
    }
    bool damaged[2] = {false, false};
    const auto read = [&](int k) {
        std::vector<double> list(static_cast<size_t>(taken[k]) + 1, 0.0);
        for (int i = 1; i <= taken[k]; ++i)
            list[static_cast<size_t>(i)] = ReadGuidePosition(in, defaults.*runs[k].list, i, damaged[k]);
        return list;
    };
    std::vector<double> horizontal = read(0);
    SkipItems(in, room);
    std::vector<double> vertical = read(1);
    r.droppedGuides = room;
    std::vector<double>* lists[2] = {&horizontal, &vertical};
    for (int k = 0; k < 2; ++k) {
        GuideList& run = runs[k];
        if (run.countRead) {
            if (taken[k] < p.*run.count) {
                // The guides the file does not hold are dropped with their count.
                p.*run.count = static_cast<Integer>(taken[k]);
                NoteAdjusted(r, run.countName, QString::number(taken[k]));
            }
            p.*run.list = std::move(*lists[k]);
            NoteGuidePositions(r, run, damaged[k]);
        }
        run.done = true;
    }
}

PreferencesReading DecodeItems(const QByteArray& data, const Preferencias& defaults)
{
    PreferencesReading r;
    r.pref = defaults;
    Preferencias& p = r.pref;
    StrictItemReader in(data);
    GuideList runs[2] = {{&P::nguiash, &P::guiash, "nguiash", "guiash"}, {&P::nguiasv, &P::guiasv, "nguiasv", "guiasv"}};
    auto runOf = [&](GuideRun g) -> GuideList& { return runs[g == GuideRun::Horizontal ? 0 : 1]; };

    // The file ends before item: it and every later item keep their defaults, and a
    // guide count whose positions were not reached goes back to its default with them.
    auto cut = [&](const PreferencesItem& item) {
        r.endsBefore = QString::fromLatin1(item.name);
        for (GuideList& run : runs)
            if (run.countRead && !run.done) {
                p.*run.count = defaults.*run.count;
                p.*run.list = defaults.*run.list;
            }
    };

    if (in.atEnd()) {
        cut(PreferencesFileItems().front());
        return r;
    }
    try {
        in.text(); // the header: any one item
    } catch (const rt::RuntimeError&) {
    }
    for (const PreferencesItem& item : PreferencesFileItems()) {
        if (const GuideRun* g = std::get_if<GuideRun>(&item.field)) {
            GuideList& run = runOf(*g);
            if (run.done)
                continue;
            if (*g == GuideRun::Horizontal) {
                // Both counts stand before both runs: when they do not say how many
                // positions the file holds, the file's own length does.
                const bool stated = runs[0].countRead && runs[1].countRead;
                const std::optional<qint64> held = PositionsInFile(in);
                if (held && (!stated || *held != qint64(p.nguiash) + p.nguiasv)) {
                    PlaceGuides(in, *held, runs, p, defaults, r);
                    continue;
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
            } else {
                bool damaged = false;
                if (!ReadGuidePositions(in, run, p, defaults, damaged)) {
                    cut(item);
                    break;
                }
                NoteGuidePositions(r, run, damaged);
            }
            run.done = true;
            continue;
        }
        if (in.atEnd()) {
            cut(item);
            break;
        }
        bool limited = false;
        const bool taken = std::visit(Overloaded{
                                          [&](GuideRun) { return true; },
                                          [&](auto f) { return ReadInto(in, item, f, p, limited); },
                                      },
                                      item.field);
        if (!taken)
            r.replaced << QString::fromLatin1(item.name);
        else if (limited)
            NoteAdjusted(r, QString::fromLatin1(item.name), NumberText(item, p));
        for (GuideList& run : runs)
            if (taken && std::holds_alternative<Integer P::*>(item.field)
                && std::get<Integer P::*>(item.field) == run.count)
                run.countRead = true;
    }
    return r;
}

// The clones of a sheet that has more columns or rows than it can lay out are
// brought down to fit beside its areas.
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
}

} // namespace

PreferencesReading DecodePreferences(const QByteArray& data, const Preferencias& defaults)
{
    PreferencesReading r = DecodeItems(data, defaults);
    FitSheet(r);
    return r;
}

PreferencesReading ReadPreferencesFile(const QString& path, const Preferencias& defaults)
{
    return DecodePreferences(rt::ReadRegularFile(path, kMaxPreferencesFileBytes), defaults);
}

void WritePreferencesFile(const QString& path, const Preferencias& pref)
{
    WriteFileAtomically(path, EncodePreferences(pref));
}

void LimitShownTexts(PreferencesReading& reading, const Preferencias& defaults)
{
    using P = Preferencias;
    const auto& items = PreferencesFileItems();
    for (QString P::* f : {&P::calias, &P::aliasnumero, &P::aliasserifrac, &P::aliasfrac}) {
        if (ShownTextFits(f, reading.pref.*f))
            continue;
        reading.pref.*f = defaults.*f;
        const auto item = std::find_if(items.begin(), items.end(), [f](const PreferencesItem& i) {
            const auto* text = std::get_if<QString P::*>(&i.field);
            return text && *text == f;
        });
        const QString name = QString::fromLatin1(item->name);
        if (reading.replaced.contains(name))
            continue;
        // The list stays in file order.
        const auto position = [&](const QString& n) {
            return std::find_if(items.begin(), items.end(),
                                [&](const PreferencesItem& i) { return QLatin1String(i.name) == n; })
                - items.begin();
        };
        qsizetype at = 0;
        while (at < reading.replaced.size() && position(reading.replaced[at]) < item - items.begin())
            ++at;
        reading.replaced.insert(at, name);
    }
}
