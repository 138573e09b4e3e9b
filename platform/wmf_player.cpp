// Windows metafiles, played by libwmf through a device layer of our own that
// draws each call onto a QPainter.

#include "platform/metafile_players.h"
#include "platform/picture_file.h"

#include <libwmf/api.h>
#include <libwmf/defs.h>
#include <libwmf/ipa.h>
#include <libwmf/macro.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::metafile {

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
// The largest glyph, in device pixels, that a picture's text is drawn at.
constexpr double kMaxGlyphPixels = 16384;

struct Device {
    QPainter* painter = nullptr;
};

Device* Dev(wmfAPI* api)
{
    return *static_cast<Device**>(api->device_data);
}

QColor Colour(const wmfRGB* c)
{
    return QColor(c->r, c->g, c->b);
}

QPen PenOf(wmfDC* dc)
{
    wmfPen* pen = WMF_DC_PEN(dc);
    if (!pen || WMF_PEN_STYLE(pen) == PS_NULL)
        return QPen(Qt::NoPen);
    QPen p(Colour(WMF_PEN_COLOR(pen)), std::max(0.0, WMF_PEN_WIDTH(pen)));
    return p;
}

QBrush BrushOf(wmfDC* dc)
{
    wmfBrush* brush = WMF_DC_BRUSH(dc);
    if (!brush || WMF_BRUSH_STYLE(brush) == BS_NULL)
        return QBrush(Qt::NoBrush);
    return QBrush(Colour(WMF_BRUSH_COLOR(brush)));
}

QPainter& Ready(wmfAPI* api, wmfDC* dc, bool fill)
{
    QPainter& p = *Dev(api)->painter;
    p.setPen(PenOf(dc));
    p.setBrush(fill ? BrushOf(dc) : QBrush(Qt::NoBrush));
    return p;
}

QPointF Pt(const wmfD_Coord& c)
{
    return QPointF(c.x, c.y);
}

QRectF Box(const wmfD_Coord& tl, const wmfD_Coord& br)
{
    return QRectF(Pt(tl), Pt(br)).normalized();
}

void Nothing(wmfAPI*) {}
void NoFlood(wmfAPI*, wmfFlood_t*) {}
void NoUserData(wmfAPI*, wmfUserData_t*) {}
void NoClip(wmfAPI*, wmfPolyRectangle_t*) {}

void DrawPixel(wmfAPI* api, wmfDrawPixel_t* d)
{
    Dev(api)->painter->fillRect(QRectF(Pt(d->pt), QSizeF(d->pixel_width, d->pixel_height)), Colour(&d->color));
}

double Angle(const QRectF& box, const wmfD_Coord& at)
{
    return std::atan2(-(at.y - box.center().y()) * box.width(), (at.x - box.center().x()) * box.height()) * 180 / M_PI;
}

void Arc(wmfAPI* api, wmfDrawArc_t* d, int kind) // 0 arc, 1 pie, 2 chord
{
    const QRectF box = Box(d->TL, d->BR);
    const double a0 = Angle(box, d->start);
    double span = Angle(box, d->end) - a0;
    if (span <= 0)
        span += 360;
    QPainter& p = Ready(api, d->dc, kind != 0);
    const int qa = static_cast<int>(std::lround(a0 * 16));
    const int qs = static_cast<int>(std::lround(span * 16));
    if (kind == 0)
        p.drawArc(box, qa, qs);
    else if (kind == 1)
        p.drawPie(box, qa, qs);
    else
        p.drawChord(box, qa, qs);
}
void DrawArc(wmfAPI* api, wmfDrawArc_t* d) { Arc(api, d, 0); }
void DrawPie(wmfAPI* api, wmfDrawArc_t* d) { Arc(api, d, 1); }
void DrawChord(wmfAPI* api, wmfDrawArc_t* d) { Arc(api, d, 2); }

void DrawEllipse(wmfAPI* api, wmfDrawArc_t* d)
{
    metafile::DrawEllipse(Ready(api, d->dc, true), Box(d->TL, d->BR));
}

void DrawLine(wmfAPI* api, wmfDrawLine_t* d)
{
    Ready(api, d->dc, false).drawLine(Pt(d->from), Pt(d->to));
}

QPolygonF Poly(const wmfD_Coord* pts, U16 count)
{
    QPolygonF poly;
    for (U16 i = 0; i < count; ++i)
        poly << Pt(pts[i]);
    return poly;
}

void PolyLine(wmfAPI* api, wmfPolyLine_t* d)
{
    Ready(api, d->dc, false).drawPolyline(Poly(d->pt, d->count));
}

void DrawPolygon(wmfAPI* api, wmfPolyLine_t* d)
{
    Ready(api, d->dc, true).drawPolygon(Poly(d->pt, d->count), d->dc->polyfillmode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
}

void DrawPolyPolygon(wmfAPI* api, wmfPolyPoly_t* d)
{
    QPainterPath path;
    path.setFillRule(d->dc->polyfillmode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    for (U16 i = 0; i < d->npoly; ++i) {
        path.addPolygon(Poly(d->pt[i], d->count[i]));
        path.closeSubpath();
    }
    Ready(api, d->dc, true).drawPath(path);
}

void DrawRectangle(wmfAPI* api, wmfDrawRectangle_t* d)
{
    QPainter& p = Ready(api, d->dc, true);
    if (d->width > 0 || d->height > 0)
        p.drawRoundedRect(Box(d->TL, d->BR), d->width / 2, d->height / 2);
    else
        p.drawRect(Box(d->TL, d->BR));
}

void RopDraw(wmfAPI* api, wmfROP_Draw_t* d)
{
    QPainter& p = *Dev(api)->painter;
    const QRectF box = Box(d->TL, d->BR);
    switch (d->ROP) {
    case SRCCOPY: break;
    case BLACKNESS: p.fillRect(box, Qt::black); break;
    case WHITENESS: p.fillRect(box, Qt::white); break;
    default: p.fillRect(box, BrushOf(d->dc)); break;
    }
}

void BmpDraw(wmfAPI* api, wmfBMP_Draw_t* d)
{
    if (!d->bmp.data || d->crop.w == 0 || d->crop.h == 0)
        return;
    QImage image(d->crop.w, d->crop.h, QImage::Format_ARGB32);
    for (unsigned y = 0; y < d->crop.h; ++y) {
        for (unsigned x = 0; x < d->crop.w; ++x) {
            wmfRGB rgb{0, 0, 0};
            // The library's rows run bottom up.
            const int opaque = wmf_ipa_bmp_color(api, &d->bmp, &rgb, d->crop.x + x, d->crop.y + y);
            image.setPixel(static_cast<int>(x), static_cast<int>(d->crop.h - 1 - y),
                           qRgba(rgb.r, rgb.g, rgb.b, opaque == -1 ? 0 : 255));
        }
    }
    const QRectF target(Pt(d->pt), QSizeF(d->crop.w * d->pixel_width, d->crop.h * d->pixel_height));
    Dev(api)->painter->drawImage(target, image);
}

// Pixels a bitmap of `length` bytes may unpack to: run-length coding packs at
// most 255 pixels into two bytes.
qint64 PixelBudget(long length)
{
    return std::min<qint64>(kMaxPicturePixels, static_cast<qint64>(length) * 128);
}

void BmpRead(wmfAPI* api, wmfBMP_Read_t* d)
{
    // A bitmap whose header promises more pixels than its bytes can hold is not
    // decoded (the library would spend its time on it): it is left undrawn.
    if (!d->buffer || d->length < 12)
        return;
    uint32_t headerSize = 0;
    std::memcpy(&headerSize, d->buffer, 4);
    int32_t width = 0, height = 0;
    if (headerSize == 12) {
        // The old core header: 16-bit sizes.
        uint16_t w = 0, h = 0;
        std::memcpy(&w, d->buffer + 4, 2);
        std::memcpy(&h, d->buffer + 6, 2);
        width = w;
        height = h;
    } else {
        // The info headers: 40 bytes and their later, longer forms.
        const bool known = headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64
                           || headerSize == 108 || headerSize == 124;
        if (!known || d->length < static_cast<long>(headerSize))
            return;
        std::memcpy(&width, d->buffer + 4, 4);
        std::memcpy(&height, d->buffer + 8, 4);
        // The colour table the header announces must lie within the bytes.
        uint32_t colours = 0;
        std::memcpy(&colours, d->buffer + 32, 4);
        if (static_cast<uint64_t>(colours) * 4 > static_cast<uint64_t>(d->length) - headerSize)
            return;
    }
    uint16_t bits = 0;
    std::memcpy(&bits, d->buffer + (headerSize == 12 ? 10 : 14), 2);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return;
    const qint64 pixels = std::abs(static_cast<qint64>(width)) * std::abs(static_cast<qint64>(height));
    if (pixels == 0 || pixels > PixelBudget(d->length))
        return;
    wmf_ipa_bmp_read(api, d);
}

void BmpFree(wmfAPI* api, wmfBMP* bmp)
{
    wmf_ipa_bmp_free(api, bmp);
}

void DrawText(wmfAPI* api, wmfDrawText_t* d)
{
    if (!d->str || d->font_height <= 0)
        return;
    QPainter& p = *Dev(api)->painter;
    wmfFont* f = WMF_DC_FONT(d->dc);
    QFont font(f && WMF_FONT_NAME(f) ? QString::fromLatin1(WMF_FONT_NAME(f)) : QString());
    font.setPixelSize(100);
    if (f) {
        font.setBold(WMF_FONT_WEIGHT(f) >= 600);
        font.setItalic(WMF_FONT_ITALIC(f) != 0);
        font.setUnderline(WMF_TEXT_UNDERLINE(f) != 0);
    }
    p.save();
    p.translate(Pt(d->pt));
    if (f && WMF_FONT_ESCAPEMENT(f) != 0)
        p.rotate(-WMF_FONT_ESCAPEMENT(f) / 10.0);
    // The text is laid out at 100 pixels and scaled to the font height (the point
    // is on the baseline).
    const double s = d->font_height / 100.0;
    p.scale(s * (d->font_ratio > 0 ? d->font_ratio : 1), s);
    // The toolkit renders each glyph at the size it lands on the device: a mapping
    // that squeezes it to less than a pixel in some direction, or stretches it beyond
    // any picture, leaves it nothing it can rasterise (and it fails on that), and
    // shows nothing legible either.
    // The thinnest extent is the area the 100-pixel square lands on over its longest side.
    const QTransform& t = p.worldTransform();
    const double across = 100 * std::hypot(t.m11(), t.m12());
    const double down = 100 * std::hypot(t.m21(), t.m22());
    const double longest = std::max(across, down);
    const double thinnest = longest > 0 ? 100 * 100 * std::fabs(t.determinant()) / longest : 0;
    if (!(thinnest >= 1 && longest <= kMaxGlyphPixels)) {
        p.restore();
        return;
    }
    p.setFont(font);
    p.setPen(Colour(WMF_DC_TEXTCOLOR(d->dc)));
    p.drawText(QPointF(0, 0), QString::fromLatin1(d->str));
    p.restore();
}

void RegionFrame(wmfAPI* api, wmfPolyRectangle_t* d)
{
    QPainter& p = *Dev(api)->painter;
    for (unsigned i = 0; i < d->count; ++i) {
        const QRectF box = Box(d->TL[i], d->BR[i]);
        p.fillRect(QRectF(box.topLeft(), QSizeF(box.width(), d->height)), BrushOf(d->dc));
        p.fillRect(QRectF(box.bottomLeft() - QPointF(0, d->height), QSizeF(box.width(), d->height)), BrushOf(d->dc));
        p.fillRect(QRectF(box.topLeft(), QSizeF(d->width, box.height())), BrushOf(d->dc));
        p.fillRect(QRectF(box.topRight() - QPointF(d->width, 0), QSizeF(d->width, box.height())), BrushOf(d->dc));
    }
}

void RegionPaint(wmfAPI* api, wmfPolyRectangle_t* d)
{
    QPainter& p = *Dev(api)->painter;
    for (unsigned i = 0; i < d->count; ++i)
        p.fillRect(Box(d->TL[i], d->BR[i]), BrushOf(d->dc));
}

void DeviceSetup(wmfAPI* api)
{
    auto* fr = static_cast<wmfFunctionReference*>(wmf_malloc(api, sizeof(wmfFunctionReference)));
    auto** dev = static_cast<Device**>(wmf_malloc(api, sizeof(Device*)));
    if (!fr || !dev) {
        api->err = wmf_E_InsMem;
        return;
    }
    std::memset(fr, 0, sizeof *fr);
    *dev = nullptr;
    fr->device_open = Nothing;
    fr->device_close = Nothing;
    fr->device_begin = Nothing;
    fr->device_end = Nothing;
    fr->flood_interior = NoFlood;
    fr->flood_exterior = NoFlood;
    fr->draw_pixel = DrawPixel;
    fr->draw_pie = DrawPie;
    fr->draw_chord = DrawChord;
    fr->draw_arc = DrawArc;
    fr->draw_ellipse = DrawEllipse;
    fr->draw_line = DrawLine;
    fr->poly_line = PolyLine;
    fr->draw_polygon = DrawPolygon;
    fr->draw_polypolygon = DrawPolyPolygon;
    fr->draw_rectangle = DrawRectangle;
    fr->rop_draw = RopDraw;
    fr->bmp_draw = BmpDraw;
    fr->bmp_read = BmpRead;
    fr->bmp_free = BmpFree;
    fr->draw_text = DrawText;
    fr->udata_init = NoUserData;
    fr->udata_copy = NoUserData;
    fr->udata_set = NoUserData;
    fr->udata_free = NoUserData;
    fr->region_frame = RegionFrame;
    fr->region_paint = RegionPaint;
    fr->region_clip = NoClip;
    api->function_reference = fr;
    api->device_data = dev;
}

// libwmf allocates a buffer of the largest record's size as the header gives it,
// before any record is read: no record is longer than the file, so a larger
// figure is cut down to the file's length in words.
void LimitLargestRecord(QByteArray& bytes)
{
    uint32_t key = 0;
    if (bytes.size() >= 4)
        std::memcpy(&key, bytes.constData(), 4);
    const qsizetype at = (key == kPlaceableKey ? 22 : 0) + 12;
    if (bytes.size() < at + 4)
        return;
    uint32_t largest = 0;
    std::memcpy(&largest, bytes.constData() + at, 4);
    const auto words = static_cast<uint32_t>(std::min<qsizetype>(bytes.size() / 2, UINT32_MAX));
    if (largest > words)
        std::memcpy(bytes.data() + at, &words, 4);
}

// One opened metafile: the library's state over a private copy of the bytes.
class Metafile {
public:
    explicit Metafile(const QByteArray& data) : bytes_(data)
    {
        bytes_.detach();
        LimitLargestRecord(bytes_);
        wmfAPI_Options options;
        std::memset(&options, 0, sizeof options);
        options.function = DeviceSetup;
        const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        if (wmf_api_create(&api_, flags, &options) != wmf_E_None) {
            if (api_)
                wmf_api_destroy(api_);
            api_ = nullptr;
            return;
        }
        ok_ = wmf_mem_open(api_, reinterpret_cast<unsigned char*>(bytes_.data()), bytes_.size()) == wmf_E_None
              && wmf_scan(api_, 0, &bbox_) == wmf_E_None && bbox_.BR.x > bbox_.TL.x && bbox_.BR.y > bbox_.TL.y;
        // The library draws in points from the window origin. A placeable file
        // gives its frame, which starts at that origin; a plain one is framed by
        // what it draws.
        frame_ = QRectF(QPointF(bbox_.TL.x, bbox_.TL.y), QPointF(bbox_.BR.x, bbox_.BR.y));
        const wmfPlaceableMetaHeader* pmh = api_->File ? api_->File->pmh : nullptr;
        if (ok_ && api_->File->placeable && pmh && pmh->Inch > 0) {
            const double k = 72.0 / pmh->Inch;
            const double w = (static_cast<double>(pmh->Right) - pmh->Left) * k;
            const double h = (static_cast<double>(pmh->Bottom) - pmh->Top) * k;
            if (w > 0 && h > 0)
                frame_ = QRectF(0, 0, w, h);
        }
    }
    ~Metafile()
    {
        if (api_) {
            wmf_mem_close(api_);
            wmf_api_destroy(api_);
        }
    }
    Metafile(const Metafile&) = delete;
    Metafile& operator=(const Metafile&) = delete;

    bool ok() const { return ok_; }

    bool SizeMm(double& widthMm, double& heightMm)
    {
        // Pixels at 25400 per inch are thousandths of a millimetre.
        unsigned int w = 0, h = 0;
        if (wmf_display_size(api_, &w, &h, 25400, 25400) != wmf_E_None || w == 0 || h == 0)
            return false;
        widthMm = w / 1000.0;
        heightMm = h / 1000.0;
        return true;
    }

    bool Play(QPainter& painter, const QRectF& target)
    {
        Device device{&painter};
        *static_cast<Device**>(api_->device_data) = &device;
        painter.save();
        painter.setClipRect(target, Qt::IntersectClip);
        painter.translate(target.topLeft());
        painter.scale(target.width() / frame_.width(), target.height() / frame_.height());
        painter.translate(-frame_.topLeft());
        const bool played = wmf_play(api_, 0, &bbox_) == wmf_E_None;
        painter.restore();
        *static_cast<Device**>(api_->device_data) = nullptr;
        return played;
    }

private:
    QByteArray bytes_;
    wmfAPI* api_ = nullptr;
    wmfD_Rect bbox_{};
    QRectF frame_;
    bool ok_ = false;
};

} // namespace

bool LooksLikeWmf(const QByteArray& data)
{
    if (data.size() < 18)
        return false;
    uint32_t key = 0;
    std::memcpy(&key, data.constData(), 4);
    if (key == kPlaceableKey)
        return true;
    // A plain metafile header: in memory (1) or on disk (2), nine words long.
    uint16_t type = 0, headerWords = 0;
    std::memcpy(&type, data.constData(), 2);
    std::memcpy(&headerWords, data.constData() + 2, 2);
    return (type == 1 || type == 2) && headerWords == 9;
}

bool WmfSizeMm(const QByteArray& data, double& widthMm, double& heightMm)
{
    Metafile file(data);
    return file.ok() && file.SizeMm(widthMm, heightMm);
}

bool PlayWmf(const QByteArray& data, QPainter& painter, const QRectF& target)
{
    Metafile file(data);
    return file.ok() && file.Play(painter, target);
}

} // namespace platform::metafile
