#include "printing/clone_drawer.h"

#include "runtime/numbers.h"

#include <QHash>

#include <limits>

#include <new>

using platform::ColorRef;
using platform::DeviceContext;
using platform::FontHandle;
using platform::LogFont;

CloneFontCache::~CloneFontCache()
{
    for (auto& [font, handle] : fonts_)
        dc_.DeleteObject(handle);
}

size_t CloneFontCache::Hash::operator()(const LogFont& f) const
{
    return qHashMulti(0, f.height, f.width, f.escapement, f.weight, f.italic, f.underline, f.faceName);
}

FontHandle CloneFontCache::Get(const LogFont& font)
{
    if (auto it = fonts_.find(font); it != fonts_.end())
        return it->second;
    FontHandle handle = dc_.CreateFontIndirect(font);
    if (handle)
        fonts_.emplace(font, handle);
    return handle;
}

QString FormateaConMascara(Long value, const QString& alias)
{
    const qsizetype digits = alias.count(u'0');
    QString text = QString::number(value < 0 ? -qint64(value) : qint64(value));
    if (text.size() < digits)
        text.prepend(QString(digits - text.size(), u'0'));
    return value < 0 ? u'-' + text : text;
}

QString TextoDeCampo(const Campo& campo, const Tabla& tabla, const Preferencias& pref, Long fila)
{
    if (campo.tipo == CampoEtiqueta)
        return campo.anterior + campo.posterior;
    if (fila < 1 || size_t(fila) >= tabla.fila.size())
        rt::Raise(rt::ErrSubscriptOutOfRange);
    const FilaTabla& row = tabla.fila[size_t(fila)];
    QString valor;
    switch (campo.tipo) {
    case CampoNumero: {
        long long numero = static_cast<long long>(tabla.base) + row.numero - 1;
        valor = FormateaConMascara(rt::CLng(double(numero)), pref.aliasnumero);
        break;
    }
    case CampoSerie:
        valor = FormateaConMascara(row.serie, pref.aliasserifrac);
        break;
    case CampoFraccion:
        valor = FormateaConMascara(row.fraccion, pref.aliasfrac);
        break;
    case CampoClave:
        valor = row.clave;
        break;
    default:
        return QString();
    }
    return campo.anterior + valor + campo.posterior;
}

namespace {

bool InZone(double x, double y, double x1, double y1, double x2, double y2)
{
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

// The font selected for one field, put back and (without a cache) deleted on every exit.
class SelectedFont {
public:
    SelectedFont(DeviceContext& dc, CloneFontCache* cache, const LogFont& lf) : dc_(dc), cache_(cache)
    {
        font_ = cache ? cache->Get(lf) : dc.CreateFontIndirect(lf);
        if (font_)
            previous_ = dc.SelectObject(font_);
    }
    ~SelectedFont()
    {
        if (!font_)
            return;
        dc_.SelectObject(previous_);
        if (!cache_)
            dc_.DeleteObject(font_);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;
    explicit operator bool() const { return font_ != nullptr; }

private:
    DeviceContext& dc_;
    CloneFontCache* cache_;
    FontHandle font_ = nullptr;
    FontHandle previous_ = nullptr;
};

// Draws one field; false ends the clone (a font that cannot be made).
bool DrawField(const CloneDocument& doc, const CloneTarget& t, const ClonePlace& p, const Campo& campo,
               ColorRef fondo, const QString& text)
{
    const Preferencias& pref = doc.pref;
    DeviceContext& dc = t.dc;
    const double rx = t.resolucionX;
    const double ry = t.resolucionY;

    LogFont lf;
    lf.height = rt::CLng(ry * campo.altopx / 96.0);
    lf.width = rt::CLng(rx * campo.anchopx / 96.0);
    lf.escapement = rt::CheckedInt16(static_cast<long long>(campo.angulo) * 10);
    lf.weight = campo.negrita ? 700 : 400;
    lf.italic = campo.cursiva;
    lf.underline = campo.subrayado;
    lf.charSet = 1;
    lf.faceName = campo.fuente;
    SelectedFont font(dc, t.fuentes, lf);
    if (!font)
        return false;

    const double W = dc.GetTextExtentPoint32(text).width();
    double X = rx * campo.x / 25.4 - t.offsetX + (p.columna - 1) * rx * (pref.H / (pref.Dh + 1)) / 25.4
        + (p.h - 1) * rx * ((pref.x2h - pref.x1h) / 25.4) / (pref.clonesh + 1);
    double Y = ry * campo.y / 25.4 - t.offsetY + (p.fila - 1) * ry * (pref.V / (pref.dV + 1)) / 25.4
        + (p.v - 1) * ry * ((pref.y2v - pref.y1v) / 25.4) / (pref.clonesv + 1);

    if (campo.angulo == 0) {
        const double Wb = rx * (campo.anchotexto / 96.0) * t.factorAncho / t.divisorAncho;
        if (campo.alineacion == 2)
            X += Wb - W;
        else if (campo.alineacion == 6)
            X += (Wb - W) / 2;
    }
    X += rx * campo.despx / 96.0;
    Y += ry * campo.despy / 96.0;

    dc.SetTextColor(campo.color);
    if (!pref.fonttransp && fondo != platform::kWhite) {
        dc.SetBkMode(platform::OPAQUE);
        dc.SetBkColor(fondo);
    } else {
        dc.SetBkMode(platform::TRANSPARENT);
    }

    Long count = Long(text.count(u' '));
    if (count == 0)
        count = Long(text.size());
    const Long extra = rt::CLng(rx * campo.anchotexto / 96.0 - W);
    const Long x = rt::CLng(X);
    const Long y = rt::CLng(Y);
    dc.SetTextJustification(extra, count);
    dc.TextOut(x, y, text);
    dc.SetTextJustification(0, 0);
    return true;
}

} // namespace

void DibujaCamposClon(const CloneDocument& doc, const CloneTarget& target, Long& contadorClon, const ClonePlace& place)
{
    contadorClon = contadorClon == std::numeric_limits<Long>::max() ? contadorClon : contadorClon + 1;
    const Long k = contadorClon;
    const Preferencias& pref = doc.pref;
    Long G = 0;
    bool pasado = false;
    try {
        for (size_t i = 1; i < doc.campos.size(); ++i) {
            const Campo& campo = doc.campos[i];
            const double bx = campo.x - pref.sangriaizq;
            const double by = campo.y - pref.sangriasup;
            if (!InZone(bx, by, pref.x1h, pref.y1h, pref.x2h, pref.y2h) && place.h != 1)
                continue;
            if (!InZone(bx, by, pref.x1v, pref.y1v, pref.x2v, pref.y2v) && place.v != 1)
                continue;
            if (campo.tipo == CampoEtiqueta && by < pref.CABECERA && !(place.h == 1 && place.v == 1))
                continue;
            if (campo.tipo == CampoNumero) {
                pasado = false;
                if (campo.numcampo <= 0) {
                    // A number field without a number takes no row, and neither do the
                    // fields that follow it.
                    G = 0;
                    continue;
                }
                G = FilaDeNumero(target.orden, place.pagina, place.area, k, campo.numcampo);
                if (G > doc.tabla.filas) {
                    pasado = true;
                    continue;
                }
            } else if (pasado) {
                continue;
            }
            if (G <= 0 && campo.tipo != CampoEtiqueta)
                continue;
            const QString text = TextoDeCampo(campo, doc.tabla, pref, G);
            if (text.isEmpty())
                continue;
            const ColorRef fondo = i < doc.fondos.size() ? doc.fondos[i] : platform::kWhite;
            if (!DrawField(doc, target, place, campo, fondo, text))
                return;
        }
    } catch (const rt::RuntimeError& e) {
        if (target.informa)
            target.informa(e);
    } catch (const std::bad_alloc&) {
        if (target.informa)
            target.informa(rt::RuntimeError(rt::ErrOutOfMemory, rt::DefaultDescription(rt::ErrOutOfMemory)));
    }
}
