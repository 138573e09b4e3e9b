#include "document/preferences_file.h"

#include "document/document_files.h"
#include "document/overloaded.h"
#include "document/text_items.h"
#include "runtime/errors.h"
#include "runtime/regular_file.h"

#include <algorithm>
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
PreferencesItem I(T P::* field, const char* name)
{
    return {field, ConversionOf<T>(), name};
}

PreferencesItem Nearest(Long P::* field, const char* name)
{
    return {field, ItemConversion::Nearest, name};
}

PreferencesItem Run(GuideRun run, const char* name)
{
    return {run, ItemConversion::Number, name};
}

#define ITEM(f) I(&P::f, #f)
#define NEAREST(f) Nearest(&P::f, #f)

std::array<PreferencesItem, 93> BuildItems()
{
    return {{
        ITEM(alineacion), ITEM(comp), NEAREST(base), ITEM(negrita), ITEM(CABECERA), ITEM(calias), ITEM(AUTOCLAVE),
        ITEM(canterior), ITEM(fondoclave), ITEM(colorclave), ITEM(dupli), ITEM(fuenclave), ITEM(cposterior),
        ITEM(tamclave), ITEM(clonesh), ITEM(clonesv), ITEM(colordocumento), ITEM(colorescritorio), ITEM(colorguias),
        ITEM(colormargenes), ITEM(colorzonas), ITEM(compx), ITEM(compy), ITEM(correlativo), ITEM(doctrans),
        ITEM(ordenareas), ITEM(ordenclones), ITEM(etiqueta2), ITEM(etiqueta1), ITEM(fondoetiqueta),
        ITEM(coloretiqueta), ITEM(etiqueta4), ITEM(etiqueta3), ITEM(sizeetiqueta), ITEM(fonttransp), ITEM(nguiash),
        ITEM(nguiasv), Run(GuideRun::Horizontal, "guiash"), Run(GuideRun::Vertical, "guiasv"), ITEM(cursiva),
        ITEM(MARGEND), ITEM(MARGENI), ITEM(aliasnumero), ITEM(cabezanumero), ITEM(fondonumero), ITEM(colornumero),
        ITEM(fuentnumero), ITEM(POSTERIOR), ITEM(sizenumero), ITEM(ascendente), ITEM(paginanormal), ITEM(orient),
        ITEM(PIE), ITEM(serieenlinea), ITEM(reglas), ITEM(y2h), ITEM(x1h), ITEM(x2h), ITEM(y1h), ITEM(y2v), ITEM(x1v),
        ITEM(x2v), ITEM(y1v), ITEM(aliasserifrac), ITEM(aliasfrac), I(&P::autom, "auto"), ITEM(anteriorFraccion),
        NEAREST(fondofraccion), NEAREST(colorfraccion), ITEM(posteriorfraccion), ITEM(fuenteserifrac), ITEM(hor),
        ITEM(anteriorSerie), ITEM(fondoserie), ITEM(colorserie), ITEM(posteriorserie), ITEM(sizeserifrac), ITEM(ver),
        ITEM(Dh), ITEM(dV), ITEM(tipo), ITEM(H), ITEM(V), ITEM(subrayado), ITEM(vgrid), ITEM(verguias),
        ITEM(origenx), ITEM(origeny), ITEM(zoom), ITEM(sangriaizq), ITEM(sangriasup), ITEM(anchopapel),
        ITEM(altopapel),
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
        return value > 0 || (field != &P::anchopapel && field != &P::altopapel);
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
    }
    p.*f = value;
    return true;
}

} // namespace

const std::array<PreferencesItem, 93>& PreferencesFileItems()
{
    static const std::array<PreferencesItem, 93> items = BuildItems();
    return items;
}

Integer LimitReadInteger(Integer P::* field, Integer value)
{
    if (field == &P::Dh || field == &P::dV || field == &P::clonesh || field == &P::clonesv)
        return std::clamp<Integer>(value, 0, kMaxRepeticiones);
    if (field == &P::zoom)
        return std::clamp<Integer>(value, 10, 160);
    return value;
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
    bool countRead = false; // the count came from the file, so its positions follow it
    bool done = false;
};

// Reads the positions of a run whose count came from the file. False when the file
// ends inside the run; a position that cannot be read takes its default (or 0).
bool ReadGuidePositions(StrictItemReader& in, GuideList& run, Preferencias& p, const Preferencias& defaults,
                        bool& damaged)
{
    const Integer count = p.*run.count;
    if (count > in.remainingBytes())
        return false;
    std::vector<double> list(static_cast<size_t>(count) + 1, 0.0);
    const std::vector<double>& fallback = defaults.*run.list;
    for (int i = 1; i <= count; ++i) {
        if (in.atEnd())
            return false;
        try {
            list[static_cast<size_t>(i)] = in.number();
        } catch (const rt::RuntimeError&) {
            damaged = true;
            list[static_cast<size_t>(i)] = static_cast<size_t>(i) < fallback.size() ? fallback[static_cast<size_t>(i)] : 0.0;
        }
    }
    p.*run.list = std::move(list);
    return true;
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
        if (text == QLatin1String("#TRUE#") || text == QLatin1String("#FALSE#"))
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

PreferencesReading DecodeItems(const QByteArray& data, const Preferencias& defaults)
{
    PreferencesReading r{defaults, {}, {}};
    Preferencias& p = r.pref;
    StrictItemReader in(data);
    GuideList runs[2] = {{&P::nguiash, &P::guiash}, {&P::nguiasv, &P::guiasv}};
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
                if (damaged)
                    r.replaced << QString::fromLatin1(item.name);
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
        if (!taken || limited)
            r.replaced << QString::fromLatin1(item.name);
        for (GuideList& run : runs)
            if (taken && std::holds_alternative<Integer P::*>(item.field)
                && std::get<Integer P::*>(item.field) == run.count)
                run.countRead = true;
    }
    return r;
}

// The clones of a sheet that has more columns or rows than it can lay out are
// brought down to fit beside its areas; the names of the counts changed.
QStringList FitSheet(Preferencias& p)
{
    QStringList changed;
    const auto fit = [&](Integer areas, Integer& clones, const char* name) {
        const Integer most = static_cast<Integer>(kMaxColumnas / (std::max<Integer>(areas, 0) + 1) - 1);
        if (clones > most) {
            clones = std::max<Integer>(most, 0);
            changed << QString::fromLatin1(name);
        }
    };
    fit(p.Dh, p.clonesh, "clonesh");
    fit(p.dV, p.clonesv, "clonesv");
    return changed;
}

} // namespace

PreferencesReading DecodePreferences(const QByteArray& data, const Preferencias& defaults)
{
    PreferencesReading r = DecodeItems(data, defaults);
    for (const QString& name : FitSheet(r.pref))
        if (!r.replaced.contains(name))
            r.replaced << name;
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
        if ((reading.pref.*f).size() <= kMaxShownText)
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
