#include "platform/painter_device_context.h"

#include "platform/font_realisation.h"
#include "platform/picture_scaler.h"
#include "platform/pixel_store_internal.h"
#include "platform/units.h"

#include <QGlyphRun>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

namespace platform {

namespace {

// Font sizes beyond this are refused: no sheet needs them, and they would only exhaust memory.
constexpr int kMaxFontPixels = 16384;

// Floor division for the share of a justification extra (extra may be negative).
int FloorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<int>(q);
}

// Extra pixels given to the blanks 0..n-1 of one text: each blank i gets
// floor((i + 1) * extra / count) - floor(i * extra / count).
int JustificationFor(int blanks, int extra, int count)
{
    if (count <= 0 || extra == 0)
        return 0;
    return FloorDiv(static_cast<long long>(blanks) * extra, count);
}

} // namespace

QRectF PainterDeviceContext::DrawnPixels(const QPainter& p) const
{
    return p.device() ? QRectF(0, 0, p.device()->width(), p.device()->height()) : QRectF();
}

PainterDeviceContext::PainterDeviceContext(int dpiX, int dpiY)
    : dpiX_(dpiX), dpiY_(dpiY), stock_(std::make_unique<FontObject>())
{
    stock_->lf.faceName = QStringLiteral("Arial");
    stock_->stock = true;
    stock_->selections = 1;
    selected_ = stock_.get();
}

PainterDeviceContext::~PainterDeviceContext()
{
    if (selected_ != stock_.get())
        --selected_->selections;
}

int PainterDeviceContext::GetDeviceCaps(DeviceCap index)
{
    switch (index) {
    case LOGPIXELSX:
        return dpiX_;
    case LOGPIXELSY:
        return dpiY_;
    case PHYSICALWIDTH:
        return PhysicalSize().width();
    case PHYSICALHEIGHT:
        return PhysicalSize().height();
    case PHYSICALOFFSETX:
        return PhysicalOffset().x();
    case PHYSICALOFFSETY:
        return PhysicalOffset().y();
    }
    return 0;
}

FontHandle PainterDeviceContext::CreateFontIndirect(const LogFont& font)
{
    if (font.faceName.size() > kMaxFaceName || std::abs(static_cast<long long>(font.height)) > kMaxFontPixels
        || std::abs(static_cast<long long>(font.width)) > kMaxFontPixels)
        return nullptr;
    auto* f = new FontObject;
    f->lf = font;
    return f;
}

FontHandle PainterDeviceContext::SelectObject(FontHandle font)
{
    if (!font)
        return nullptr;
    FontHandle previous = selected_;
    --previous->selections;
    ++font->selections;
    selected_ = font;
    return previous;
}

bool PainterDeviceContext::DeleteObject(FontHandle font)
{
    // Stock fonts stay; a font still selected somewhere is not freed under its device.
    if (!font || font->stock || font->selections > 0)
        return false;
    delete font;
    return true;
}

const FontRealisation& PainterDeviceContext::Current()
{
    FontObject* f = selected_;
    if (!f->realised || (f->lf.height == 0 && f->realisedForDpi != dpiY_)) {
        f->realised = Realise(f->lf, dpiY_);
        f->realisedForDpi = dpiY_;
        f->last.reset();
    }
    return *f->realised;
}

QSize PainterDeviceContext::GetTextExtentPoint32(const QString& text)
{
    const FontRealisation& r = Current();
    const int blanks = justifyCount_ > 0 ? static_cast<int>(text.count(u' ')) : 0;
    const double advance = Layout(*selected_, text).advance;
    return QSize(Round(advance * r.scaleX) + JustificationFor(blanks, justifyExtra_, justifyCount_), r.tm.height);
}

TextMetrics PainterDeviceContext::GetTextMetrics()
{
    return Current().tm;
}

TextMeasure PainterDeviceContext::MeasureText(const QString& text)
{
    const FontRealisation& r = Current();
    return {Layout(*selected_, text).advance, r.average, r.tm.height};
}

bool PainterDeviceContext::GetCharABCWidths(unsigned first, unsigned last, AbcWidth* widths)
{
    const FontRealisation& r = Current();
    if (!r.outline || last < first || last > 0xFFFF)
        return false;
    for (unsigned code = first; code <= last; ++code) {
        const QChar ch(static_cast<char16_t>(code));
        AbcWidth& w = widths[code - first];
        w.a = Round(r.metrics.leftBearing(ch) * r.scaleX);
        w.c = Round(r.metrics.rightBearing(ch) * r.scaleX);
        w.b = Round(r.metrics.horizontalAdvance(ch) * r.scaleX) - w.a - w.c;
    }
    return true;
}

unsigned PainterDeviceContext::GetTextAlign()
{
    return align_;
}

unsigned PainterDeviceContext::SetTextAlign(unsigned align)
{
    return std::exchange(align_, align);
}

ColorRef PainterDeviceContext::SetTextColor(ColorRef color)
{
    return std::exchange(textColor_, color);
}

int PainterDeviceContext::SetBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(bkMode_, mode);
}

ColorRef PainterDeviceContext::SetBkColor(ColorRef color)
{
    return std::exchange(bkColor_, color);
}

bool PainterDeviceContext::SetTextJustification(int extra, int count)
{
    justifyExtra_ = count > 0 ? extra : 0;
    justifyCount_ = count > 0 ? count : 0;
    return true;
}

bool PainterDeviceContext::TextOut(int x, int y, const QString& text)
{
    QPainter* p = ActivePainter();
    if (!p)
        return false;
    const FontRealisation& r = Current();
    const LaidOutText& laid = Layout(*selected_, text);
    const int blanks = justifyCount_ > 0 ? static_cast<int>(text.count(u' ')) : 0;
    const bool justify = blanks > 0 && justifyCount_ > 0 && justifyExtra_ != 0;
    // Lengths in the text's own (unstretched) frame; the stretch is in the transform.
    const double width = laid.advance + JustificationFor(blanks, justifyExtra_, justifyCount_) / r.scaleX;

    double dx = 0;
    if ((align_ & TA_CENTER) == TA_CENTER)
        dx = -width / 2;
    else if (align_ & TA_RIGHT)
        dx = -width;
    double baseline = r.tm.ascent;
    if ((align_ & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (align_ & TA_BOTTOM)
        baseline = -r.tm.descent;

    QTransform t = QTransform::fromTranslate(x, y);
    if (selected_->lf.escapement != 0)
        t.rotate(-selected_->lf.escapement / 10.0); // counter-clockwise on a y-down device
    if (r.scaleX != 1.0)
        t.scale(r.scaleX, 1.0);
    const QTransform frame = t * textScale_;
    p->setWorldTransform(frame);
    if (bkMode_ == OPAQUE)
        p->fillRect(QRectF(dx, baseline - r.tm.ascent, width, r.tm.height), ToQColor(bkColor_));
    p->setPen(ToQColor(textColor_));

    if (!laid.glyphs.isEmpty()) {
        QList<QPointF> positions = laid.positions;
        if (justify) {
            // Each blank drawn takes its share of the extra; what follows it moves on by that much.
            double shift = 0;
            int blank = 0;
            for (qsizetype i = 0; i < text.size(); ++i) {
                positions[i].rx() += shift;
                if (text[i] == u' ') {
                    ++blank;
                    shift = JustificationFor(blank, justifyExtra_, justifyCount_) / r.scaleX;
                }
            }
        }
        // A justified text's glyphs stand apart: it is drawn glyph by glyph, all of them.
        const bool plain = !justify;
        const QRectF drawn = DrawnPixels(*p);
        // From the text's own frame to the device's pixels.
        const QTransform toDevice = p->combinedTransform();
        if (!plain
            || !DrawInkOver(*p, toDevice, drawn, laid, positions, QPointF(dx, baseline), r, ToQColor(textColor_))) {
            // Only the glyphs that can reach the part of the device the picture holds are
            // drawn: a long text on a small picture costs what the picture shows of it.
            const auto [first, count] = plain ? GlyphsWithin(toDevice, drawn, laid, positions, QPointF(dx, baseline), r)
                                              : std::pair<qsizetype, qsizetype>{0, positions.size()};
            CountGlyphsDrawn(count);
            QGlyphRun run;
            run.setRawFont(r.raw);
            run.setGlyphIndexes(count == laid.glyphs.size() ? laid.glyphs : laid.glyphs.mid(first, count));
            run.setPositions(count == positions.size() ? positions : positions.mid(first, count));
            p->drawGlyphRun(QPointF(dx, baseline), run);
        }
    } else {
        p->setFont(r.font);
        if (!justify) {
            p->drawText(QPointF(dx, baseline), text);
        } else {
            double pen = dx;
            qsizetype start = 0;
            int blank = 0;
            for (qsizetype i = 0; i <= text.size(); ++i) {
                if (i < text.size() && text[i] != u' ')
                    continue;
                const QString piece = text.mid(start, i - start + (i < text.size() ? 1 : 0));
                p->drawText(QPointF(pen, baseline), piece);
                pen += r.metrics.horizontalAdvance(piece);
                if (i < text.size()) {
                    const int share = JustificationFor(blank + 1, justifyExtra_, justifyCount_)
                        - JustificationFor(blank, justifyExtra_, justifyCount_);
                    pen += share / r.scaleX;
                    ++blank;
                }
                start = i + 1;
            }
        }
    }
    // The style's lines are the device's own, not the toolkit's: under the same
    // transform as the glyphs, so every device draws them at the same place against
    // the text, at every angle, stretch, scale and part of a picture.
    const LogFont& lf = selected_->lf;
    if (lf.underline || lf.strikeOut) {
        p->setWorldTransform(frame);
        DrawTextLines(*p, p->combinedTransform(), DrawnPixels(*p), QPointF(dx, baseline), width, r, lf.underline,
                      lf.strikeOut, ToQColor(textColor_));
    }
    p->setWorldTransform(QTransform());
    return true;
}

void PainterDeviceContext::ScaleText(double sx, double sy)
{
    textScale_ = QTransform::fromScale(sx, sy);
}

void PainterDeviceContext::SetPen(ColorRef color, int width)
{
    penColor_ = color;
    penWidth_ = std::max(width, 1);
}

void PainterDeviceContext::SetBrush(ColorRef color, bool hollow)
{
    brushColor_ = color;
    brushHollow_ = hollow;
}

bool PainterDeviceContext::MoveToEx(int x, int y)
{
    position_ = QPoint(x, y);
    return true;
}

bool PainterDeviceContext::LineTo(int x, int y)
{
    QPainter* p = ActivePainter();
    if (!p)
        return false;
    p->setPen(QPen(ToQColor(penColor_), penWidth_));
    p->drawLine(position_, QPoint(x, y));
    position_ = QPoint(x, y);
    return true;
}

bool PainterDeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    QPainter* p = ActivePainter();
    if (!p)
        return false;
    if (right <= left || bottom <= top)
        return true;
    // The right and bottom edges are outside the rectangle drawn.
    if (!brushHollow_)
        p->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(brushColor_));
    p->setPen(QPen(ToQColor(penColor_), penWidth_));
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    return true;
}

bool PainterDeviceContext::Blit(const QRect& target, DeviceContext& source, const QRect& from, unsigned rop)
{
    if (rop != SRCCOPY || target.width() <= 0 || target.height() <= 0 || from.width() <= 0 || from.height() <= 0)
        return false;
    const QImage* picture = source.SourceImage();
    QPainter* p = ActivePainter();
    if (!picture || !p)
        return false;
    // A copy within one picture reads from a snapshot, not from pixels being written.
    const QImage snapshot = &source == this ? picture->copy() : QImage();
    const QImage& src = &source == this ? snapshot : *picture;
    // The source rectangle is in the source device's pixels; its picture may be denser
    // and hold only the part of the device beginning at its offset.
    const double k = src.devicePixelRatio();
    const QPoint at = from.topLeft() - src.offset();
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->drawImage(QRectF(target), src, QRectF(at.x() * k, at.y() * k, from.width() * k, from.height() * k));
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return true;
}

bool PainterDeviceContext::BitBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                                  unsigned rop)
{
    return Blit(QRect(x, y, width, height), source, QRect(sx, sy, width, height), rop);
}

bool PainterDeviceContext::DrawPicture(int x, int y, int width, int height, const QImage& picture)
{
    QPainter* p = ActivePainter();
    if (!p || picture.isNull() || width <= 0 || height <= 0)
        return false;
    p->setWorldTransform(QTransform());
    p->drawImage(QRect(x, y, width, height), picture);
    return true;
}

bool PainterDeviceContext::StretchBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                                      int sw, int sh, unsigned rop)
{
    return Blit(QRect(x, y, width, height), source, QRect(sx, sy, sw, sh), rop);
}

// ---- on a picture

namespace {

QSize AtRatio(QSize size, double ratio)
{
    return QSize(std::max(1, Round(size.width() * ratio)), std::max(1, Round(size.height() * ratio)));
}

// The size of a picture in its device's pixels (ratios are never below 1, so the
// rounding finds the size the picture was made for).
QSize DeviceSize(const QImage& picture)
{
    const double k = picture.devicePixelRatio();
    return QSize(Round(picture.width() / k), Round(picture.height() / k));
}

} // namespace

ImageDeviceContext::ImageDeviceContext(QSize size, int dpiX, int dpiY, ColorRef fill)
    : PainterDeviceContext(dpiX, dpiY), pendingColor_(fill), size_(CheckedPictureSize(size)), window_(QPoint(), size_)
{
}

const QImage& ImageDeviceContext::image() const
{
    if (onSurface_) {
        TakeFromSurface();
        return image_;
    }
    if (pending_) {
        // Reuse the pixels when they are this picture's own and of the right size.
        if (image_.size() != PixelSize() || image_.devicePixelRatio() != ratio_ || !image_.isDetached())
            image_ = NewPicture(PixelSize(), dpiX_, dpiY_, ratio_);
        image_.setOffset(window_.topLeft());
        image_.fill(ToQColor(pendingColor_));
        pending_ = false;
    }
    return image_;
}

ImageDeviceContext::~ImageDeviceContext()
{
    DropPainting();
}

void ImageDeviceContext::EndPainting()
{
    if (painter_.isActive())
        painter_.end();
    if (onSurface_) {
        TakeFromSurface();
        Surface().user = nullptr;
        onSurface_ = false;
    }
}

void ImageDeviceContext::DropPainting()
{
    if (painter_.isActive())
        painter_.end();
    if (onSurface_) {
        Surface().user = nullptr;
        onSurface_ = false;
    }
}

QImage* ImageDeviceContext::TakeSurface()
{
    DrawingSurface& surface = Surface();
    const QSize pixels = PixelSize();
    const QSize needed = pixels.expandedTo(surface.pixels.size());
    if (surface.thread != std::this_thread::get_id() || qint64(needed.width()) * needed.height() > kMostSurfacePixels
        || (!pending_ && image_.size() != pixels))
        return nullptr;
    if (surface.user)
        surface.user->EndPainting();
    if (surface.pixels.size() != needed) {
        surface.pixels = QImage(needed, QImage::Format_RGB32);
        if (surface.pixels.isNull())
            return nullptr;
    }
    // Drawn as on the picture itself: at its density and resolution, its first pixel
    // in the surface's corner.
    surface.pixels.setDevicePixelRatio(ratio_);
    surface.pixels.setDotsPerMeterX(Round(dpiX_ / 0.0254));
    surface.pixels.setDotsPerMeterY(Round(dpiY_ / 0.0254));
    const qsizetype line = surface.pixels.bytesPerLine();
    uchar* to = surface.pixels.bits();
    if (pending_) {
        const QRgb fill = ToQColor(pendingColor_).rgba() | 0xFF000000u;
        for (int y = 0; y < pixels.height(); ++y, to += line) {
            auto* row = reinterpret_cast<QRgb*>(to);
            std::fill(row, row + pixels.width(), fill);
        }
    } else {
        const uchar* from = image_.constBits();
        for (int y = 0; y < pixels.height(); ++y, to += line, from += image_.bytesPerLine())
            std::memcpy(to, from, size_t(pixels.width()) * sizeof(QRgb));
    }
    surface.user = this;
    onSurface_ = true;
    return &surface.pixels;
}

QImage ImageDeviceContext::SurfaceView() const
{
    if (!onSurface_)
        return QImage();
    const QImage& surface = Surface().pixels;
    const QSize pixels = PixelSize();
    QImage view(surface.constBits(), pixels.width(), pixels.height(), surface.bytesPerLine(), QImage::Format_RGB32);
    view.setDotsPerMeterX(Round(dpiX_ / 0.0254));
    view.setDotsPerMeterY(Round(dpiY_ / 0.0254));
    view.setDevicePixelRatio(ratio_);
    view.setOffset(window_.topLeft());
    return view;
}

void ImageDeviceContext::TakeFromSurface() const
{
    const QSize pixels = PixelSize();
    // Reuse the pixels when they are this picture's own, of the right size and drawn on by no engine.
    if (image_.size() != pixels || image_.devicePixelRatio() != ratio_ || !image_.isDetached()
        || PixelStore::HasEngine(image_))
        image_ = NewPicture(pixels, dpiX_, dpiY_, ratio_);
    image_.setOffset(window_.topLeft());
    const QImage& surface = Surface().pixels;
    const qsizetype line = image_.bytesPerLine();
    uchar* to = image_.bits();
    const uchar* from = surface.constBits();
    for (int y = 0; y < pixels.height(); ++y, to += line, from += surface.bytesPerLine())
        std::memcpy(to, from, size_t(pixels.width()) * sizeof(QRgb));
    pending_ = false;
}

void ImageDeviceContext::Own()
{
    if (!image_.isDetached())
        image_ = CopyOf(image_);
}

void ImageDeviceContext::LetGo()
{
    EndPainting();
    if (pending_ || image_.isNull() || !PixelStore::HasEngine(image_))
        return;
    // A copy of the pixels is a picture no engine was ever made for.
    image_ = CopyOf(image_);
}

void ImageDeviceContext::Resize(QSize size, ColorRef fill)
{
    size_ = CheckedPictureSize(size);
    Fill(fill);
}

void ImageDeviceContext::SetPixelRatio(double ratio)
{
    wantedRatio_ = ratio;
}

void ImageDeviceContext::TakeWindow()
{
    const QRect whole(QPoint(), size_);
    window_ = wantedWindow_.isNull() ? whole : wantedWindow_.intersected(whole);
    if (window_.isEmpty())
        window_ = QRect(0, 0, 1, 1);
}

void ImageDeviceContext::TakeRatio()
{
    TakeWindow();
    ratio_ = 1.0;
    if (!(wantedRatio_ > 1.0) || !std::isfinite(wantedRatio_))
        return;
    // A part of the device begins on whole pixels of the denser whole picture, so it
    // holds the pixels the whole would there.
    const QRect part = OnWholePixels(window_, size_, wantedRatio_);
    const QSize denser = AtRatio(part.size(), wantedRatio_);
    if (denser.width() <= Limit().side && denser.height() <= Limit().side
        && qint64(denser.width()) * denser.height() <= Limit().pixels) {
        ratio_ = wantedRatio_;
        window_ = part;
    }
}

QSize ImageDeviceContext::PixelSize() const
{
    return AtRatio(window_.size(), ratio_);
}

void ImageDeviceContext::Fill(ColorRef color)
{
    DropPainting();
    TakeRatio();
    pending_ = true;
    pendingColor_ = color;
}

void ImageDeviceContext::InvertRect(const QRect& rect)
{
    const QRect inside = rect.intersected(window_).translated(-window_.topLeft());
    if (inside.isEmpty())
        return;
    EndPainting();
    image();
    Own();
    // The picture's pixels under the device's: the same ones each time, so inverting twice restores them.
    const auto at = [this](int v) { return Round(v * ratio_); };
    const QRect r = QRect(QPoint(at(inside.left()), at(inside.top())),
                          QPoint(at(inside.right() + 1) - 1, at(inside.bottom() + 1) - 1))
                        .intersected(image_.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            row[x] ^= 0x00FFFFFFu;
    }
}

QRectF ImageDeviceContext::DrawnPixels(const QPainter&) const
{
    // On the shared surface the picture takes its corner, as on its own pixels.
    return QRectF(QPointF(), PixelSize());
}

QPainter* ImageDeviceContext::ActivePainter()
{
    if (!painter_.isActive()) {
        if (QImage* surface = TakeSurface()) {
            if (!painter_.begin(surface)) {
                DropPainting();
                return nullptr;
            }
        } else {
            image();
            // Drawn on pixels of its own, so that the engine made for them is theirs alone.
            Own();
            if (!painter_.begin(&image_))
                return nullptr;
            PixelStore::NoteEngine(image_);
        }
        // On the shared surface, grown by larger pictures before, only the picture's
        // own pixels are drawn: a text or a shape far larger than a small picture
        // costs what the picture holds, not what the surface holds (as the engine
        // made for the picture's own pixels clips to them). Set before the window,
        // the clip is the surface's pixels (its coordinates are pixels / ratio).
        if (onSurface_)
            painter_.setClipRect(QRectF(QPointF(), QSizeF(PixelSize()) / ratio_));
        // Drawing stays in the device's pixels: the picture's first pixel is the window's.
        if (window_.topLeft() != QPoint())
            painter_.setWindow(QRect(window_.topLeft(), painter_.viewport().size()));
    }
    return &painter_;
}

const QImage* ImageDeviceContext::SourceImage()
{
    // Copies may share the pixels: nothing may draw into them behind the copy's back,
    // and the next drawing here begins on pixels of its own.
    EndPainting();
    return &image();
}

// A source picture holding part of its device (its offset and size say which)
// covers this one when the copy asks for a whole device beginning at 0, 0 that
// holds that part: the copy is then of the source's whole device.
bool ImageDeviceContext::CoverWith(const QRect& target, DeviceContext& source, const QRect& from, unsigned rop)
{
    if (rop != SRCCOPY || &source == this || target != QRect(QPoint(0, 0), size_))
        return false;
    // A source drawn on the shared surface is read there: what it drew is not taken
    // back only to be copied again (a field's box is cleared once its picture is stretched).
    auto* ours = dynamic_cast<ImageDeviceContext*>(&source);
    const QImage onSurface = ours ? ours->SurfaceView() : QImage();
    const QImage* picture = onSurface.isNull() ? source.SourceImage() : &onSurface;
    if (!picture || picture->format() != QImage::Format_RGB32)
        return false;
    const QRect part(picture->offset(), DeviceSize(*picture));
    const bool whole = part.topLeft() == QPoint() && from == part;
    if (!whole && (from.topLeft() != QPoint() || !from.contains(part)))
        return false;
    DropPainting();
    const QSize pixels = PixelSize();
    const double k = picture->devicePixelRatio();
    const auto at = [](QPoint p, double r) { return QPoint(Round(p.x() * r), Round(p.y() * r)); };
    if (picture->size() == pixels && k == ratio_ && part == window_ && from.size() == size_) {
        // The pixels are shared where they are this kind's own and no engine was made
        // for them; pixels drawn on keep the engine that drew them, so a copy of the
        // pixels alone is kept rather than the engine with them.
        image_ = ours && onSurface.isNull() && !PixelStore::HasEngine(*picture) ? *picture : CopyOf(*picture);
    } else {
        image_ = ScaledToNearest(*picture, at(part.topLeft(), k), whole ? picture->size() : AtRatio(from.size(), k), pixels,
                                 at(window_.topLeft(), ratio_), AtRatio(size_, ratio_), ratio_,
                                 ToQColor(pendingColor_).rgb());
        image_.setOffset(window_.topLeft());
    }
    pending_ = false;
    return true;
}

bool ImageDeviceContext::BitBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                                unsigned rop)
{
    return CoverWith(QRect(x, y, width, height), source, QRect(sx, sy, width, height), rop)
        || PainterDeviceContext::BitBlt(x, y, width, height, source, sx, sy, rop);
}

bool ImageDeviceContext::StretchBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                                    int sw, int sh, unsigned rop)
{
    return CoverWith(QRect(x, y, width, height), source, QRect(sx, sy, sw, sh), rop)
        || PainterDeviceContext::StretchBlt(x, y, width, height, source, sx, sy, sw, sh, rop);
}

// ---- on a printer

PrinterDeviceContext::PrinterDeviceContext(QPrinter& printer, QPainter& painter)
    : PainterDeviceContext(printer.resolution(), printer.resolution()), printer_(printer), painter_(painter)
{
}

QPainter* PrinterDeviceContext::ActivePainter()
{
    return painter_.isActive() ? &painter_ : nullptr;
}

QSize PrinterDeviceContext::PhysicalSize()
{
    return printer_.pageLayout().fullRectPixels(printer_.resolution()).size();
}

QPoint PrinterDeviceContext::PhysicalOffset()
{
    const QPageLayout layout = printer_.pageLayout();
    return layout.paintRectPixels(printer_.resolution()).topLeft() - layout.fullRectPixels(printer_.resolution()).topLeft();
}

} // namespace platform
