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
PreferencesItem I(T P::* field)
{
    return {field, ConversionOf<T>()};
}

PreferencesItem Nearest(Long P::* field)
{
    return {field, ItemConversion::Nearest};
}

PreferencesItem Run(GuideRun run)
{
    return {run, ItemConversion::Number};
}

std::array<PreferencesItem, 93> BuildItems()
{
    return {{
        I(&P::alineacion), I(&P::comp), Nearest(&P::base), I(&P::negrita), I(&P::CABECERA), I(&P::calias),
        I(&P::AUTOCLAVE), I(&P::canterior), I(&P::fondoclave), I(&P::colorclave), I(&P::dupli), I(&P::fuenclave),
        I(&P::cposterior), I(&P::tamclave), I(&P::clonesh), I(&P::clonesv), I(&P::colordocumento),
        I(&P::colorescritorio), I(&P::colorguias), I(&P::colormargenes), I(&P::colorzonas), I(&P::compx),
        I(&P::compy), I(&P::correlativo), I(&P::doctrans), I(&P::ordenareas), I(&P::ordenclones), I(&P::etiqueta2),
        I(&P::etiqueta1), I(&P::fondoetiqueta), I(&P::coloretiqueta), I(&P::etiqueta4), I(&P::etiqueta3),
        I(&P::sizeetiqueta), I(&P::fonttransp), I(&P::nguiash), I(&P::nguiasv), Run(GuideRun::Horizontal),
        Run(GuideRun::Vertical), I(&P::cursiva), I(&P::MARGEND), I(&P::MARGENI), I(&P::aliasnumero),
        I(&P::cabezanumero), I(&P::fondonumero), I(&P::colornumero), I(&P::fuentnumero), I(&P::POSTERIOR),
        I(&P::sizenumero), I(&P::ascendente), I(&P::paginanormal), I(&P::orient), I(&P::PIE), I(&P::serieenlinea),
        I(&P::reglas), I(&P::y2h), I(&P::x1h), I(&P::x2h), I(&P::y1h), I(&P::y2v), I(&P::x1v), I(&P::x2v),
        I(&P::y1v), I(&P::aliasserifrac), I(&P::aliasfrac), I(&P::autom), I(&P::anteriorFraccion),
        Nearest(&P::fondofraccion), Nearest(&P::colorfraccion), I(&P::posteriorfraccion), I(&P::fuenteserifrac),
        I(&P::hor), I(&P::anteriorSerie), I(&P::fondoserie), I(&P::colorserie), I(&P::posteriorserie),
        I(&P::sizeserifrac), I(&P::ver), I(&P::Dh), I(&P::dV), I(&P::tipo), I(&P::H), I(&P::V), I(&P::subrayado),
        I(&P::vgrid), I(&P::verguias), I(&P::origenx), I(&P::origeny), I(&P::zoom), I(&P::sangriaizq),
        I(&P::sangriasup), I(&P::anchopapel), I(&P::altopapel),
    }};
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
        return std::max<Integer>(value, 0);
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

Preferencias DecodePreferences(const QByteArray& data)
{
    Preferencias p;
    if (data.isEmpty())
        return p;
    StrictItemReader in(data);
    in.text(); // the header: any one item
    auto positions = [&](Integer count, std::vector<double>& list) {
        if (count < 0)
            rt::Raise(rt::ErrSubscriptOutOfRange);
        in.requireRoom(count, 1);
        list.assign(static_cast<size_t>(count) + 1, 0.0);
        for (int i = 1; i <= count; ++i)
            list[static_cast<size_t>(i)] = in.number();
    };
    for (const PreferencesItem& item : PreferencesFileItems()) {
        std::visit(Overloaded{
                       [&](QString P::* f) { p.*f = in.text(); },
                       [&](bool P::* f) { p.*f = in.flag(); },
                       [&](Integer P::* f) { p.*f = LimitReadInteger(f, in.floorInteger()); },
                       [&](Long P::* f) {
                           p.*f = item.conversion == ItemConversion::Nearest ? in.nearestLong() : in.floorLong();
                       },
                       [&](Single P::* f) { p.*f = in.single(); },
                       [&](double P::* f) { p.*f = in.number(); },
                       [&](GuideRun run) {
                           if (run == GuideRun::Horizontal)
                               positions(p.nguiash, p.guiash);
                           else
                               positions(p.nguiasv, p.guiasv);
                       },
                   },
                   item.field);
    }
    return p;
}

Preferencias ReadPreferencesFile(const QString& path)
{
    return DecodePreferences(rt::ReadRegularFile(path, kMaxPreferencesFileBytes));
}

void WritePreferencesFile(const QString& path, const Preferencias& pref)
{
    WriteFileAtomically(path, EncodePreferences(pref));
}
