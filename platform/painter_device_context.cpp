#include "platform/painter_device_context.h"

#include "runtime/errors.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace platform {

namespace {

// Sizes beyond these are refused: no sheet needs them, and they would only exhaust memory.
constexpr int kMaxFontPixels = 16384;
constexpr int kMaxPictureSide = 32767;
constexpr qint64 kMaxPicturePixels = qint64(1) << 26;

int Round(double v)
{
    return static_cast<int>(std::lround(v));
}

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

bool IsOutlineFamily(const QString& family)
{
    static QHash<QString, bool> known;
    auto it = known.find(family);
    if (it == known.end())
        it = known.insert(family, QFontDatabase::isSmoothlyScalable(family));
    return *it;
}

} // namespace

// The face a font description gives at a device: the font, its metrics and the
// horizontal stretch a width other than 0 asks for.
struct FontRealisation {
    explicit FontRealisation(const QFont& f) : font(f), metrics(f) {}

    double Advance(const QString& text)
    {
        if (!lastText || *lastText != text) {
            lastText = text;
            lastAdvance = metrics.horizontalAdvance(text);
        }
        return lastAdvance;
    }

    QFont font;
    QFontMetricsF metrics;
    double scaleX = 1.0;
    double rotation = 0; // degrees, clockwise as QPainter turns
    TextMetrics tm;
    bool outline = true;
    std::optional<QString> lastText; // the one measurement kept: a text is often measured and then drawn
    double lastAdvance = 0;
};

struct FontObject {
    LogFont lf;
    bool stock = false;
    int selections = 0;
    int realisedForDpi = 0;
    std::unique_ptr<FontRealisation> realised;
};

namespace {

std::unique_ptr<FontRealisation> Realise(const LogFont& lf, int dpiY)
{
    InstallFontSubstitutions();
    QFont font(lf.faceName);
    font.setKerning(false);
    // Unhinted outlines: measurements then scale with the resolution, so a text
    // measured on the screen takes the same share of the page on a printer.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.weight == 0 ? 400 : lf.weight, 1, 1000)));
    font.setItalic(lf.italic);
    font.setUnderline(lf.underline);
    font.setStrikeOut(lf.strikeOut);

    int em;
    if (lf.height < 0) {
        em = -lf.height;
    } else if (lf.height > 0) {
        // A cell height: find the character height whose ascent + descent fill it.
        font.setPixelSize(lf.height);
        const QFontMetricsF probe(font);
        const double cell = probe.ascent() + probe.descent();
        em = cell > 0 ? Round(double(lf.height) * lf.height / cell) : lf.height;
    } else {
        em = Round(kDefaultFontPoints * dpiY / 72.0);
    }
    font.setPixelSize(std::max(em, 1));

    auto r = std::make_unique<FontRealisation>(font);
    const QFontMetricsF& m = r->metrics;
    const double naturalAverage = m.averageCharWidth();
    if (lf.width != 0 && naturalAverage > 0)
        r->scaleX = std::abs(lf.width) / naturalAverage;
    r->rotation = -lf.escapement / 10.0;
    TextMetrics& tm = r->tm;
    tm.ascent = Round(m.ascent());
    tm.descent = Round(m.descent());
    tm.height = tm.ascent + tm.descent;
    tm.internalLeading = std::max(0, tm.height - std::max(em, 1));
    tm.externalLeading = Round(m.leading());
    tm.aveCharWidth = lf.width != 0 ? std::abs(lf.width) : Round(naturalAverage);
    tm.maxCharWidth = Round(m.maxWidth() * r->scaleX);
    r->outline = IsOutlineFamily(QFontInfo(font).family());
    return r;
}

} // namespace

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
    if (font.faceName.size() > kMaxFaceName || std::abs(font.height) > kMaxFontPixels
        || std::abs(font.width) > kMaxFontPixels)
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

FontRealisation& PainterDeviceContext::Current()
{
    FontObject* f = selected_;
    if (!f->realised || (f->lf.height == 0 && f->realisedForDpi != dpiY_)) {
        f->realised = Realise(f->lf, dpiY_);
        f->realisedForDpi = dpiY_;
    }
    return *f->realised;
}

QSize PainterDeviceContext::GetTextExtentPoint32(const QString& text)
{
    FontRealisation& r = Current();
    const int blanks = static_cast<int>(text.count(u' '));
    const int cx = Round(r.Advance(text) * r.scaleX) + JustificationFor(blanks, justifyExtra_, justifyCount_);
    return QSize(cx, r.tm.height);
}

TextMetrics PainterDeviceContext::GetTextMetrics()
{
    return Current().tm;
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
    FontRealisation& r = Current();
    const int blanks = static_cast<int>(text.count(u' '));
    const bool justify = blanks > 0 && justifyCount_ > 0 && justifyExtra_ != 0;
    // Lengths in the text's own (unstretched) frame; the stretch is in the transform.
    const double width = r.Advance(text) + JustificationFor(blanks, justifyExtra_, justifyCount_) / r.scaleX;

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
    if (r.rotation != 0)
        t.rotate(r.rotation);
    if (r.scaleX != 1.0)
        t.scale(r.scaleX, 1.0);
    p->setWorldTransform(t);
    if (bkMode_ == OPAQUE)
        p->fillRect(QRectF(dx, baseline - r.tm.ascent, width, r.tm.height), ToQColor(bkColor_));
    if (painterFont_ != &r) {
        p->setFont(r.font);
        painterFont_ = &r;
    }
    p->setPen(ToQColor(textColor_));
    if (!justify) {
        p->drawText(QPointF(dx, baseline), text);
    } else {
        // Each blank drawn takes its share of the extra; the runs between are drawn as they are.
        double pen = dx;
        qsizetype start = 0;
        int blank = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != u' ')
                continue;
            const QString run = text.mid(start, i - start + (i < text.size() ? 1 : 0));
            p->drawText(QPointF(pen, baseline), run);
            pen += r.metrics.horizontalAdvance(run);
            if (i < text.size()) {
                const int share = JustificationFor(blank + 1, justifyExtra_, justifyCount_)
                    - JustificationFor(blank, justifyExtra_, justifyCount_);
                pen += share / r.scaleX;
                ++blank;
            }
            start = i + 1;
        }
    }
    p->setWorldTransform(QTransform());
    return true;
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
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->drawImage(QRectF(target), src, QRectF(from));
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return true;
}

bool PainterDeviceContext::BitBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                                  unsigned rop)
{
    return Blit(QRect(x, y, width, height), source, QRect(sx, sy, width, height), rop);
}

bool PainterDeviceContext::StretchBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy,
                                      int sw, int sh, unsigned rop)
{
    return Blit(QRect(x, y, width, height), source, QRect(sx, sy, sw, sh), rop);
}

// ---- on a picture

namespace {

QImage NewPicture(QSize size, int dpiX, int dpiY, ColorRef fill)
{
    const int w = std::max(size.width(), 1);
    const int h = std::max(size.height(), 1);
    if (w > kMaxPictureSide || h > kMaxPictureSide || qint64(w) * h > kMaxPicturePixels)
        rt::Raise(rt::ErrCannotCreateImage);
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        rt::Raise(rt::ErrCannotCreateImage);
    image.setDotsPerMeterX(Round(dpiX / 0.0254));
    image.setDotsPerMeterY(Round(dpiY / 0.0254));
    image.fill(ToQColor(fill));
    return image;
}

} // namespace

ImageDeviceContext::ImageDeviceContext(QSize size, int dpiX, int dpiY, ColorRef fill)
    : PainterDeviceContext(dpiX, dpiY), image_(NewPicture(size, dpiX, dpiY, fill)), uniform_(true), uniformColor_(fill)
{
}

void ImageDeviceContext::Resize(QSize size, ColorRef fill)
{
    if (QSize(std::max(size.width(), 1), std::max(size.height(), 1)) == image_.size()) {
        Fill(fill);
        return;
    }
    if (painter_.isActive())
        painter_.end();
    image_ = NewPicture(size, dpiX_, dpiY_, fill);
    uniform_ = true;
    uniformColor_ = fill;
}

void ImageDeviceContext::Fill(ColorRef color)
{
    if (uniform_ && uniformColor_ == color)
        return;
    if (painter_.isActive())
        painter_.end();
    image_.fill(ToQColor(color));
    uniform_ = true;
    uniformColor_ = color;
}

QPainter* ImageDeviceContext::ActivePainter()
{
    uniform_ = false;
    if (!painter_.isActive()) {
        if (!painter_.begin(&image_))
            return nullptr;
        PainterRestarted();
    }
    return &painter_;
}

// ---- on a printer

PrinterDeviceContext::PrinterDeviceContext(QPrinter& printer, QPainter& painter)
    : PainterDeviceContext(printer.resolution(), printer.resolution()), printer_(printer), painter_(painter)
{
}

QPainter* PrinterDeviceContext::ActivePainter()
{
    if (!painter_.isActive())
        return nullptr;
    // The print job's painter is shared: never rely on what was last set on it.
    PainterRestarted();
    return &painter_;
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
