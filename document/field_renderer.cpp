#include "document/field_renderer.h"

#include "runtime/cp1252.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"

#include <cmath>
#include <new>
#include <numbers>
#include <optional>

using platform::DeviceContext;
using platform::FontHandle;
using platform::LogFont;

namespace {

// The text as the 8-bit character set can hold it: a character without an 8-bit form draws as "?".
QString Ansi(const QString& text)
{
    return rt::HeldByCp1252(text);
}

double Radians(Integer tenths)
{
    return tenths / 10.0 * std::numbers::pi / 180.0;
}

// The pixels a box takes at a size in millimetres, as its resizing takes them; none
// where they are past what a size can hold (the stretch then reports it).
std::optional<QSize> SizeInPixels(const platform::PictureBox& box, double widthMm, double heightMm)
{
    constexpr double kMost = 1e9;
    if (!(std::abs(platform::MmToPixels(widthMm, box.DpiX())) < kMost) ||
        !(std::abs(platform::MmToPixels(heightMm, box.DpiY())) < kMost))
        return std::nullopt;
    return box.PixelsOf(widthMm, heightMm).expandedTo(QSize(1, 1));
}

// The part of a picture of `source` size that stretching it to `target` size takes
// `part` of the stretched picture from, with two pixels about it for the rounding.
QRect StretchedFrom(const QRect& part, QSize target, QSize source)
{
    const double kx = source.width() / static_cast<double>(target.width());
    const double ky = source.height() / static_cast<double>(target.height());
    return QRectF(part.x() * kx, part.y() * ky, part.width() * kx, part.height() * ky)
        .toAlignedRect()
        .adjusted(-2, -2, 2, 2);
}

// The box a text of that extent fits in, turned by `angle` (tenths of a degree), as
// a box takes it (at least a pixel each way), in whole pixels.
QSize FittedSize(QSize extent, Integer angle)
{
    const double c = std::abs(std::cos(Radians(angle)));
    const double s = std::abs(std::sin(Radians(angle)));
    const double w = std::max(extent.width(), 1);
    const double h = std::max(extent.height(), 1);
    return QSize(rt::CLng(static_cast<Single>(w * c + h * s)), rt::CLng(static_cast<Single>(h * c + w * s)));
}

// The size a text fitted to `fitted` pixels is drawn at before it is stretched to
// `target`: its own, unless that is more than twice the target's either way, where
// it takes the target's that way.
QSize DrawnSize(QSize fitted, QSize target)
{
    return QSize(fitted.width() > 2 * target.width() ? target.width() : fitted.width(),
                 fitted.height() > 2 * target.height() ? target.height() : fitted.height());
}

// Texts drawn on a device while it lives are scaled from the size they were laid
// out at to the size they are drawn at.
class TextScale {
public:
    TextScale(DeviceContext& dc, QSize drawn, QSize laidOut) : dc_(dc), scaled_(drawn != laidOut)
    {
        if (scaled_)
            dc_.ScaleText(drawn.width() / static_cast<double>(laidOut.width()),
                          drawn.height() / static_cast<double>(laidOut.height()));
    }
    ~TextScale()
    {
        if (scaled_)
            dc_.ScaleText(1, 1);
    }
    TextScale(const TextScale&) = delete;
    TextScale& operator=(const TextScale&) = delete;

private:
    DeviceContext& dc_;
    bool scaled_;
};

// A box being drawn: on every exit (normal or not) it holds again what it would
// (a field drawn to be stretched draws only what the stretch takes), and it lets go
// of what drawing held, so a box drawn and then only shown costs its picture alone.
class Drawing {
public:
    explicit Drawing(platform::PictureBox& box) : box_(box) { box_.BeginDrawing(); }
    ~Drawing()
    {
        box_.SetDrawnPart(QRect());
        box_.EndDrawing();
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

private:
    platform::PictureBox& box_;
};

// One font of a rendering: created, selected over the font the box had, and on every
// exit (normal or not) that font selected back and this one deleted.
class RenderFont {
public:
    explicit RenderFont(DeviceContext& dc) : dc_(dc) {}
    ~RenderFont() { Release(); }
    RenderFont(const RenderFont&) = delete;
    RenderFont& operator=(const RenderFont&) = delete;

    bool Create(const LogFont& lf)
    {
        font_ = dc_.CreateFontIndirect(lf);
        return font_ != nullptr;
    }
    void Select()
    {
        FontHandle previous = dc_.SelectObject(font_);
        if (!previous_)
            previous_ = previous;
    }
    void Release()
    {
        if (previous_)
            dc_.SelectObject(std::exchange(previous_, nullptr));
        if (font_)
            dc_.DeleteObject(std::exchange(font_, nullptr));
    }

private:
    DeviceContext& dc_;
    FontHandle font_ = nullptr;
    FontHandle previous_ = nullptr;
};

} // namespace

Integer FieldBoxList::Add(const Campo& campo, std::unique_ptr<platform::PictureBox> box)
{
    campos.push_back(campo);
    boxes.push_back(std::move(box));
    return rt::CheckedInt16(static_cast<long long>(campos.size()) - 1);
}

Campo* FieldBoxList::FieldRecord(Integer index)
{
    return index >= 1 && index < static_cast<long long>(campos.size()) ? &campos[index] : nullptr;
}

platform::PictureBox* FieldBoxList::FieldBox(Integer index)
{
    return index >= 1 && index < static_cast<long long>(boxes.size()) ? boxes[index].get() : nullptr;
}

FieldRenderer::FieldRenderer(FieldBoxes& fields, ErrorReport report) : fields_(fields), report_(std::move(report))
{
}

Campo& FieldRenderer::RecordOf(Integer index)
{
    Campo* c = fields_.FieldRecord(index);
    if (!c)
        rt::Raise(rt::ErrSubscriptOutOfRange);
    return *c;
}

platform::PictureBox& FieldRenderer::BoxOf(Integer index)
{
    platform::PictureBox* b = fields_.FieldBox(index);
    if (!b)
        rt::Raise(rt::ErrSubscriptOutOfRange);
    return *b;
}

void FieldRenderer::PintaCampo(bool stretch, bool measure, bool keepFont, Integer index, double width, double height,
                               Integer angle, const QString& face, const QString& text, Long /*reserved*/,
                               Single compensationX, Single compensationY)
{
    try {
        Campo& campo = RecordOf(index);
        platform::PictureBox& box = BoxOf(index);
        const Drawing drawing(box);
        DeviceContext& dc = box.hDC();
        const Single zoom = fields_.FactorZoom();

        // Preparation.
        const Integer tenths = rt::CheckedInt16(static_cast<long long>(angle) * 10);
        width *= zoom;
        height *= zoom;
        const int dpiX = dc.GetDeviceCaps(platform::LOGPIXELSX);
        const int dpiY = dc.GetDeviceCaps(platform::LOGPIXELSY);
        LogFont lf;
        lf.escapement = tenths;
        lf.weight = campo.negrita ? 700 : 400;
        lf.italic = campo.cursiva;
        lf.underline = campo.subrayado;
        lf.charSet = 1;
        lf.outPrecision = 4;
        lf.clipPrecision = 4;
        lf.faceName = Ansi(face);
        // The face field holds 32 characters: a longer name does not fit at all, and
        // one of exactly 32 leaves no terminator, so no font can be made from it.
        if (lf.faceName.size() > platform::kMaxFaceName + 1)
            rt::Raise(rt::ErrSubscriptOutOfRange);
        const QString ansiText = Ansi(text);

        // Measuring, with the 100 % pixel font, so that the results do not depend on the zoom.
        // The width is the text's at the field's own average character width, not
        // rounded to a whole pixel: measured again, or after a tool scaled its sizes
        // and its measures alike, a field measures what it measured; and a field of
        // unknown width takes the face's own average, at which it measures as wide
        // as at its natural width. The paper spreads the text over this width.
        if (measure) {
            lf.height = rt::CLng(campo.altopx);
            lf.width = rt::CLng(campo.anchopx);
            RenderFont font(dc);
            if (!font.Create(lf))
                return;
            font.Select();
            const platform::TextMeasure measured = dc.MeasureText(ansiText);
            const double cx = measured.WidthAt(campo.anchopx);
            const double cy = measured.height;
            const double c = std::abs(std::cos(Radians(tenths)));
            const double s = std::abs(std::sin(Radians(tenths)));
            campo.anchonominal = (cx * c + cy * s) * 25.4 / dpiX;
            campo.altonominal = (cx * s + cy * c) * 25.4 / dpiY;
            campo.anchotexto = cx;
            campo.altotexto = cy;
            if (campo.anchopx == 0) {
                campo.anchopx = measured.averageWidth;
                campo.anchofuente = campo.anchopx * 72 / dpiX;
                campo.tamano = campo.altopx * 72 / dpiY;
            }
            font.Release();
        }

        // Drawing, at the current zoom.
        if (!keepFont) {
            lf.height = rt::CLng(height / 72 * dpiY);
            lf.width = 0;
            if (!campo.sindeformar) {
                const Long w = rt::CLng(width / 72 * dpiX);
                lf.width = w == 0 ? 1 : w;
            }
        }
        RenderFont font(dc);
        if (!font.Create(lf))
            return;
        font.Select();
        // A box holding only part of its picture (a large one) is stretched into that
        // part alone: the text is drawn only where that part is stretched from.
        const std::optional<QSize> stretched =
            stretch ? SizeInPixels(box, zoom * campo.anchonominal, zoom * campo.altonominal) : std::nullopt;
        // What the box holds follows how far it is stretched beyond the text drawn
        // into it: known before the text is drawn, so that only that part is drawn.
        const QSize extent = dc.GetTextExtentPoint32(ansiText);
        box.SetStretchedFrom(stretched ? DrawnSize(FittedSize(extent, tenths), *stretched) : QSize());
        const QRect kept = stretched ? box.WindowFor(*stretched) : QRect();
        if (!kept.isNull())
            box.SetDrawnPart(platform::kNothingShown);
        Fit(box, extent, tenths);
        const QSize client = box.SizePx();
        // A text drawn far larger than the box it is stretched to (a font wider or
        // higher than the box was measured for) is drawn at that box's size instead:
        // the stretch would keep one pixel in many of it, and drawing it whole costs
        // what its whole size does.
        const QSize drawn = stretched ? DrawnSize(client, *stretched) : client;
        if (drawn != client)
            box.SetSizePx(drawn);
        if (!kept.isNull()) {
            box.SetDrawnPart(StretchedFrom(kept, *stretched, drawn));
            box.Cls();
        }
        font.Select();
        // An empty text has no first character: it takes no left bearing and draws nothing.
        int a = 0;
        if (!ansiText.isEmpty()) {
            platform::AbcWidth abc;
            const unsigned code = ansiText.at(0).unicode();
            if (dc.GetCharABCWidths(code, code, &abc))
                a = abc.a;
        }
        dc.SetTextAlign(platform::TA_LEFT | platform::TA_TOP);
        dc.SetTextColor(campo.color);
        const QSize textExtent = dc.GetTextExtentPoint32(ansiText);
        const int leading = dc.GetTextMetrics().internalLeading;
        const double cy = textExtent.height();
        const double left = 0, top = 0, right = client.width(), bottom = client.height();

        // The text's top-left corner in its own frame, so that the rotated text fills the box.
        const int t = tenths == 3600 ? 0 : tenths;
        const double theta = Radians(static_cast<Integer>(t));
        double x = 0, y = 0;
        if (t == 0) {
            x = -(compensationX * a);
            y = -(compensationY * leading);
        } else if (t >= 1 && t <= 900) {
            x = left;
            y = bottom - cy * std::cos(theta);
        } else if (t >= 901 && t <= 1800) {
            x = right - cy * std::sin(theta);
            y = bottom;
        } else if (t >= 1801 && t <= 2700) {
            x = right;
            y = top - cy * std::cos(theta);
        } else if (t >= 2701 && t <= 3599) {
            x = left - cy * std::sin(theta);
            y = top;
        }
        if (zoom == 0)
            rt::Raise(rt::ErrDivisionByZero);
        campo.despx = rt::CLng(x / zoom);
        campo.despy = rt::CLng(y / zoom);
        // A large box the view does not show yet holds one pixel that no paint shows
        // (see FieldBox::WantedWindow): its text is drawn when the canvas paints it.
        const bool shownNowhere = kept == platform::kNothingShown;
        if (!ansiText.isEmpty() && !shownNowhere) {
            const TextScale scale(dc, drawn, client);
            dc.TextOut(rt::CLng(x), rt::CLng(y), ansiText);
        }
        font.Release();

        if (stretch)
            EstiraImagenCampo(index, zoom * campo.anchonominal, zoom * campo.altonominal);
        box.Refresh();
    } catch (const rt::RuntimeError& e) {
        report_(e);
    } catch (const std::bad_alloc&) {
        report_(rt::RuntimeError(rt::ErrOutOfMemory, rt::DefaultDescription(rt::ErrOutOfMemory)));
    }
}

void FieldRenderer::AjustaCajaTexto(Integer index, const QString& text, Integer angle)
{
    platform::PictureBox& box = BoxOf(index);
    Fit(box, box.hDC().GetTextExtentPoint32(Ansi(text)), angle);
}

void FieldRenderer::Fit(platform::PictureBox& box, QSize extent, Integer angle)
{
    box.Cls();
    box.SetSizePx(extent);
    box.SetSizePx(FittedSize(box.SizePx(), angle));
}

void FieldRenderer::EstiraImagenCampo(Integer index, double width, double height)
{
    platform::PictureBox& box = BoxOf(index);
    if (!COMPRESS || COMPRESS->DpiX() != box.DpiX() || COMPRESS->DpiY() != box.DpiY())
        COMPRESS = std::make_unique<platform::PictureBox>(box.DpiX(), box.DpiY());
    // Stretched at the density the box is drawn at, so that the box takes it back pixel for pixel.
    COMPRESS->SetPixelRatio(box.PixelRatio());

    COMPRESS->SetSizeMm(width, height);
    const QSize target = COMPRESS->SizePx();
    const QSize source = box.SizePx();
    // The buffer holds no more of the stretched picture than the box will.
    COMPRESS->SetWindow(box.WindowFor(target));
    COMPRESS->Cls();
    COMPRESS->hDC().StretchBlt(0, 0, target.width(), target.height(), box.hDC(), 0, 0, source.width(), source.height(),
                               platform::SRCCOPY);
    COMPRESS->Refresh();

    box.SetDrawnPart(QRect());
    box.SetSizeMm(width, height);
    const QSize fitted = box.SizePx();
    box.Cls();
    box.hDC().BitBlt(0, 0, fitted.width(), fitted.height(), COMPRESS->hDC(), 0, 0, platform::SRCCOPY);
    box.Refresh();
}
