/*
 * Turns a clone's fields into text on a device context. WalkCloneFields picks the fields a clone's
 * place admits. DibujaCamposClon maps each field to a table row through FilaDeNumero and formats
 * it with TextoDeCampo, then DrawField selects the field's font, positions the text with Place and
 * writes it. FieldCell runs the same font and placement steps but measures the text's turned
 * bounding rectangle instead of drawing it. CloneFontCache keeps one handle per LogFont on its
 * device context, so a target with a cache reuses fonts across fields and clones. A runtime or
 * allocation error in one clone goes to the target's informa callback instead of propagating.
 */
#include "printing/clone_drawer.h"

#include "document/padded_number.h"
#include "runtime/numbers.h"

#include <QHash>
#include <QTransform>

#include <algorithm>
#include <limits>

#include <new>

using platform::ColorRef;
using platform::DeviceContext;
using platform::FontHandle;
using platform::LogFont;

// Each handle the cache created is released here, so handles that Get gave out must not be used
// after the cache is gone.
CloneFontCache::~CloneFontCache()
{
    for (auto& [font, handle] : fonts_)
        dc_.DeleteObject(handle);
}

// charSet is not hashed; FieldFont always sets it to 1.
size_t CloneFontCache::Hash::operator()(const LogFont& f) const
{
    return qHashMulti(0, f.height, f.width, f.escapement, f.weight, f.italic, f.underline, f.faceName);
}

// A failed creation (null handle) is not stored, so a later request for the same font tries again;
// callers must check for null.
FontHandle CloneFontCache::Get(const LogFont& font)
{
    if (auto it = fonts_.find(font); it != fonts_.end())
        return it->second;
    FontHandle handle = dc_.CreateFontIndirect(font);
    if (handle)
        fonts_.emplace(font, handle);
    return handle;
}

namespace {

// Appends the digits of value, at least as many as the alias has "0" characters.
void AppendWithMask(QString& out, Long value, const QString& alias)
{
    // The zeros that pad a number, taken as a view: no text is made for them.
    static const QString kZeros(256, u'0');
    // Only the count of '0' characters matters, not where they sit in the alias: "A-0000" counts
    // four.
    const qsizetype zeros = alias.count(u'0');
    // Masks of up to 256 zeros take a slice of the shared static text; longer masks build their
    // own zeros string.
    if (zeros <= kZeros.size()) {
        AppendPaddedNumber(out, value, QStringView(kZeros).left(zeros));
        return;
    }
    AppendPaddedNumber(out, value, QString(zeros, u'0'));
}

} // namespace

QString FormateaConMascara(Long value, const QString& alias)
{
    QString text;
    AppendWithMask(text, value, alias);
    return text;
}

QString TextoDeCampo(const Campo& campo, const Tabla& tabla, const Preferencias& pref, Long fila)
{
    // Labels need no row. Every other type needs 1 <= fila < tabla.fila.size(), so row 0 is never
    // read and any other row raises ErrSubscriptOutOfRange. A type other than key, number, series
    // or fraction yields an empty string, which DibujaCamposClon skips.
    if (campo.tipo == CampoEtiqueta)
        return campo.anterior + campo.posterior;
    if (fila < 1 || size_t(fila) >= tabla.fila.size())
        rt::Raise(rt::ErrSubscriptOutOfRange);
    const FilaTabla& row = tabla.fila[size_t(fila)];
    if (campo.tipo == CampoClave)
        return campo.anterior + row.clave + campo.posterior;
    Long value = 0;
    const QString* alias = nullptr;
    switch (campo.tipo) {
    case CampoNumero:
        // The printed number is the row's numero offset by the table's base: base 100 and numero 1
        // give 100. The sum is taken in 64 bits before CLng.
        value = rt::CLng(double(static_cast<long long>(tabla.base) + row.numero - 1));
        alias = &pref.aliasnumero;
        break;
    case CampoSerie:
        value = row.serie;
        alias = &pref.aliasserifrac;
        break;
    case CampoFraccion:
        value = row.fraccion;
        alias = &pref.aliasfrac;
        break;
    default:
        return QString();
    }
    QString text;
    text.reserve(campo.anterior.size() + std::max<qsizetype>(alias->size(), 11) + campo.posterior.size());
    text += campo.anterior;
    AppendWithMask(text, value, *alias);
    text += campo.posterior;
    return text;
}

namespace {

// Inclusive on all four edges; a zone whose far corner lies before its near corner admits no
// point.
bool InZone(double x, double y, double x1, double y1, double x2, double y2)
{
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

// The font selected for one field, put back and (without a cache) deleted on every exit.
class SelectedFont {
public:
    // With a cache the handle belongs to the cache; without one this object deletes it. The
    // previous font is recorded only when creation succeeded, so a failed font leaves the context
    // as it was.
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

// Where a field's text is written and how it is spread over its box.
struct Placement {
    Long x = 0;
    Long y = 0;
    Long extra = 0; // justification: pixels spread over `count` breaks
    Long count = 0;
};

// Places a field's text on a clone; the field's font must be selected on the target.
Placement Place(const CloneDocument& doc, const CloneTarget& t, const ClonePlace& p, const Campo& campo,
                const QString& text)
{
    const Preferencias& pref = doc.pref;
    const double rx = t.resolucionX;
    const double ry = t.resolucionY;
    const double W = t.dc.GetTextExtentPoint32(text).width();
    // X is the field's own offset, minus the target's offset, plus one area width (H/(Dh+1) mm)
    // for each column before this one, plus the horizontal zone's width over clonesh+1 for each
    // clone before it. Millimetres become pixels through rx/25.4. For example, H = 200 and Dh = 1
    // give 100 mm areas, so column 2 starts 100 mm to the right.
    double X = rx * campo.x / 25.4 - t.offsetX + (p.columna - 1) * rx * (pref.H / (pref.Dh + 1)) / 25.4
        + (p.h - 1) * rx * ((pref.x2h - pref.x1h) / 25.4) / (pref.clonesh + 1);
    double Y = ry * campo.y / 25.4 - t.offsetY + (p.fila - 1) * ry * (pref.V / (pref.dV + 1)) / 25.4
        + (p.v - 1) * ry * ((pref.y2v - pref.y1v) / 25.4) / (pref.clonesv + 1);

    // Alignment applies only to unturned text: 2 makes the text end at the box's right edge, 6
    // centres it, and any other value leaves it at the left. Wb is the box width in 96-per-inch
    // units, scaled to pixels and by factorAncho/divisorAncho.
    if (campo.angulo == 0) {
        const double Wb = rx * (campo.anchotexto / 96.0) * t.factorAncho / t.divisorAncho;
        if (campo.alineacion == 2)
            X += Wb - W;
        else if (campo.alineacion == 6)
            X += (Wb - W) / 2;
    }
    X += rx * campo.despx / 96.0;
    Y += ry * campo.despy / 96.0;

    // The spare width, the box less the text and not scaled by factorAncho, is spread over the
    // spaces, or over every character when the text has no spaces.
    Long count = Long(text.count(u' '));
    if (count == 0)
        count = Long(text.size());
    return {rt::CLng(X), rt::CLng(Y), rt::CLng(rx * campo.anchotexto / 96.0 - W), count};
}

// Draws one field; false ends the clone (a font that cannot be made).
bool DrawField(const CloneDocument& doc, const CloneTarget& t, const ClonePlace& p, const Campo& campo,
               ColorRef fondo, const QString& text)
{
    DeviceContext& dc = t.dc;
    SelectedFont font(dc, t.fuentes, FieldFont(campo, t));
    if (!font)
        return false;
    const Placement at = Place(doc, t, p, campo, text);

    dc.SetTextColor(campo.color);
    // The background is painted only when transparent text is off and the colour is not white;
    // otherwise the text goes over what is already drawn.
    if (!doc.pref.fonttransp && fondo != platform::kWhite) {
        dc.SetBkMode(platform::OPAQUE);
        dc.SetBkColor(fondo);
    } else {
        dc.SetBkMode(platform::TRANSPARENT);
    }
    dc.SetTextJustification(at.extra, at.count);
    dc.TextOut(at.x, at.y, text);
    // Justification is reset so it does not carry into the next field's measuring in Place.
    dc.SetTextJustification(0, 0);
    return true;
}

} // namespace

LogFont FieldFont(const Campo& campo, const CloneTarget& t)
{
    LogFont lf;
    // Sizes in 96-per-inch units are scaled to the device's resolution. The escapement is in
    // tenths of a degree, so an angle of 90 gives 900.
    lf.height = rt::CLng(t.resolucionY * campo.altopx / 96.0);
    lf.width = rt::CLng(t.resolucionX * campo.anchopx / 96.0);
    lf.escapement = rt::CheckedInt16(static_cast<long long>(campo.angulo) * 10);
    lf.weight = campo.negrita ? 700 : 400;
    lf.italic = campo.cursiva;
    lf.underline = campo.subrayado;
    lf.charSet = 1;
    lf.faceName = campo.fuente;
    return lf;
}

void WalkCloneFields(const CloneDocument& doc, const ClonePlace& place,
                     const std::function<bool(size_t campo, Long numcampo)>& visit)
{
    const Preferencias& pref = doc.pref;
    Long numcampo = 0;
    // Index 0 is skipped, so fields count from 1. A field is kept when it lies in the horizontal
    // zone or the clone is the first across, and when it lies in the vertical zone or the clone is
    // the first down. Coordinates are taken relative to the block's top-left indents. Labels above
    // the header margin print only on clone h=1, v=1.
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
        // A number field without a number takes no row, and neither do the fields
        // that follow it.
        if (campo.tipo == CampoNumero)
            numcampo = campo.numcampo > 0 ? Long(campo.numcampo) : 0;
        // numcampo persists between iterations, so each field carries the most recent number
        // field's value; a false from visit stops the walk.
        if (!visit(i, numcampo))
            return;
    }
}

std::optional<QRectF> FieldCell(const CloneDocument& doc, const CloneTarget& target, const ClonePlace& place,
                               const Campo& campo, const QString& text)
{
    DeviceContext& dc = target.dc;
    const LogFont lf = FieldFont(campo, target);
    SelectedFont font(dc, target.fuentes, lf);
    if (!font)
        return std::nullopt;
    const Placement at = Place(doc, target, place, campo, text);
    dc.SetTextJustification(at.extra, at.count);
    // Measured with the same justification DrawField uses, so the cell's width matches the drawn
    // text.
    const QSize cell = dc.GetTextExtentPoint32(text);
    dc.SetTextJustification(0, 0);
    // Turned about its reference point, counter-clockwise, as the device writes it.
    QTransform turn = QTransform::fromTranslate(at.x, at.y);
    if (lf.escapement != 0)
        turn.rotate(-lf.escapement / 10.0);
    return turn.mapRect(QRectF(0, 0, cell.width(), cell.height()));
}

void DibujaCamposClon(const CloneDocument& doc, const CloneTarget& target, Long& contadorClon, const ClonePlace& place)
{
    // The counter saturates at the Long maximum instead of wrapping; k identifies this clone to
    // FilaDeNumero.
    contadorClon = contadorClon == std::numeric_limits<Long>::max() ? contadorClon : contadorClon + 1;
    const Long k = contadorClon;
    try {
        WalkCloneFields(doc, place, [&](size_t i, Long numcampo) {
            const Campo& campo = doc.campos[i];
            // Every field prints the row of the number field before it; past the
            // table's end neither that number nor what follows it prints.
            Long G = 0;
            if (numcampo > 0) {
                G = FilaDeNumero(target.orden, place.pagina, place.area, k, numcampo);
                if (G > doc.tabla.filas)
                    return true;
            }
            // A label keeps G = 0 and still prints; any other field with no positive row is
            // skipped.
            if (G <= 0 && campo.tipo != CampoEtiqueta)
                return true;
            const QString text = TextoDeCampo(campo, doc.tabla, doc.pref, G);
            if (text.isEmpty())
                return true;
            // Fields past the end of fondos take white, which DrawField treats as no background.
            const ColorRef fondo = i < doc.fondos.size() ? doc.fondos[i] : platform::kWhite;
            // A font that cannot be made returns false and ends the rest of this clone's fields.
            return DrawField(doc, target, place, campo, fondo, text);
        });
    } catch (const rt::RuntimeError& e) {
        // An error ends only this clone; its counter has already advanced.
        if (target.informa)
            target.informa(e);
    } catch (const std::bad_alloc&) {
        if (target.informa)
            target.informa(rt::RuntimeError(rt::ErrOutOfMemory, rt::DefaultDescription(rt::ErrOutOfMemory)));
    }
}
