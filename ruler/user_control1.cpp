/*
 * Implements the ruler control as a reference-counted dispatch object whose Qt widget,
 * RulerSurface, shows it. Invoke routes dispatch ids to VISDATA or to the typed property
 * accessors, converting arguments as automation values do. The surface forwards painting, resizing
 * and mouse input to its owner, and mouse input goes on to the event sink as button and shift
 * masks with millimetre coordinates. Dibuja sizes the widget, asks LayOutScale for ticks and
 * labels, and renders them into image_. Paint then copies the dirty part of that image and draws
 * the dotted line refe over it. Object and surface each drop their pointer to the other when it
 * goes away, and dispatching_ defers deleting a surface that is still inside an event.
 */
#include "ruler/user_control1.h"

#include "ruler/ruler_scale.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text_format.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ruler {

using platform::InvokeKind;
using platform::Variant;

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kTwipsPerInch = 1440.0;
constexpr int kErrInvalidPropertyValue = 380;
constexpr int kErrWrongArguments = 450;
constexpr int kErrNoSuchMember = 438;

// 1440 twips make an inch, so 660 twips give 660 / 1440 * 25.4 ≈ 11.64 mm.
double TwipsToMm(double twips)
{
    return twips / kTwipsPerInch * kMmPerInch;
}

// Sets the flag to true for its scope and puts back the earlier value, not false, so nested scopes
// unwind correctly.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag), old_(std::exchange(flag, true)) {}
    ~ScopedFlag() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};

// Dispatch arguments convert as automation values do: Empty is 0, True is -1.
double ToDouble(const Variant& v)
{
    // Bool is handled before the generic visit, which would turn true into 1.0 instead of the
    // automation value -1.
    if (const bool* b = std::get_if<bool>(&v))
        return *b ? -1.0 : 0.0;
    return std::visit(
        [](auto x) -> double {
            if constexpr (std::is_same_v<decltype(x), std::monostate>)
                return 0.0;
            else
                return static_cast<double>(x);
        },
        v);
}

const Variant& SingleArgument(std::span<Variant> args)
{
    // A put needs exactly one argument; any other count raises the wrong-arguments error.
    if (args.size() != 1)
        rt::Raise(kErrWrongArguments);
    return args[0];
}

// One property by dispatch: Get returns the value, Put converts its one argument.
template <class T, class Get, class Put>
Variant Property(InvokeKind kind, std::span<Variant> args, Get get, Put put)
{
    // A get takes no arguments at all.
    if (kind == InvokeKind::PropertyGet) {
        if (!args.empty())
            rt::Raise(kErrWrongArguments);
        return Variant(static_cast<T>(get()));
    }
    const double value = ToDouble(SingleArgument(args));
    // Converts by the property's type: any nonzero value is true, so a True of -1.0 reads as true;
    // int16_t goes through rt::CInt, int32_t through rt::CLng, and double is stored as is.
    if constexpr (std::is_same_v<T, bool>)
        put(value != 0.0);
    else if constexpr (std::is_same_v<T, int16_t>)
        put(rt::CInt(value));
    else if constexpr (std::is_same_v<T, int32_t>)
        put(rt::CLng(value));
    else
        put(value);
    return Variant();
}

// Bit mask with left 1, right 2 and middle 4; left plus middle gives 5.
int16_t ButtonCode(Qt::MouseButtons buttons)
{
    return static_cast<int16_t>((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
                                | (buttons & Qt::MiddleButton ? 4 : 0));
}

int16_t ShiftCode(Qt::KeyboardModifiers modifiers)
{
    // Bit mask with Shift 1, Ctrl 2 and Alt 4.
    return static_cast<int16_t>((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
                                | (modifiers & Qt::AltModifier ? 4 : 0));
}

} // namespace

std::atomic<long>& LiveObjects()
{
    static std::atomic<long> count{0};
    return count;
}

// ---- RulerSurface ----

RulerSurface::RulerSurface(UserControl1* owner) : owner_(owner)
{
    // Paint covers every dirty rectangle itself, with image or background, so Qt need not erase
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events then arrive with no button held.
    setMouseTracking(true);
}

RulerSurface::~RulerSurface()
{
    // Clears the owner's pointer, so it no longer sizes or draws a deleted widget.
    if (owner_)
        owner_->SurfaceDestroyed();
}

void RulerSurface::paintEvent(QPaintEvent* event)
{
    // owner_ is null after Detach; later events are then ignored.
    if (owner_)
        owner_->Paint(*this, event->rect());
}

void RulerSurface::resizeEvent(QResizeEvent*)
{
    if (owner_)
        owner_->UserControl_Resize();
}

void RulerSurface::mousePressEvent(QMouseEvent* event)
{
    RaiseMouse(dispid::MouseDown, event, false);
}

void RulerSurface::mouseReleaseEvent(QMouseEvent* event)
{
    RaiseMouse(dispid::MouseUp, event, true);
}

void RulerSurface::mouseMoveEvent(QMouseEvent* event)
{
    RaiseMouse(dispid::MouseMove, event, false);
}

void RulerSurface::RaiseMouse(int32_t id, QMouseEvent* event, bool released)
{
    if (!owner_)
        return;
    // Pixels become millimetres at the logical resolution: at 96 dpi a point at x = 96 is reported
    // as 25.4 mm.
    const double toMm = kMmPerInch / logicalDpiX();
    const QPointF at = event->position();
    // A move reports every button held; a press or release reports only the button that changed.
    Variant args[4] = {ButtonCode(id == dispid::MouseMove ? event->buttons() : Qt::MouseButtons(event->button())),
                       ShiftCode(event->modifiers()), static_cast<float>(at.x() * toMm),
                       static_cast<float>(at.y() * toMm)};
    // A handler may release the control or close its host; the surface then goes
    // only once this event is over.
    QPointer<RulerSurface> self(this);
    // While this count is above zero, the owner's destructor hides the surface and uses
    // deleteLater instead of deleting it under this call.
    ++dispatching_;
    owner_->RaiseEvent(id, args);
    // A left button released over the control is a click.
    if (self && owner_ && released && event->button() == Qt::LeftButton && rect().contains(at.toPoint()))
        owner_->RaiseEvent(dispid::Click, {});
    // If the widget was deleted anyway, self is null and the counter is not touched.
    if (self)
        --dispatching_;
}

// ---- UserControl1 ----

UserControl1::UserControl1() : surface_(new RulerSurface(this))
{
    // Counted here and uncounted in the destructor, so LiveObjects tracks each control alive.
    ++LiveObjects();
    font_ = QFont(QStringLiteral("Liberation Serif"));
    font_.setStyleHint(QFont::Serif);
    font_.setPointSizeF(6.0);
    font_.setWeight(QFont::Normal);

    // The design: 3735 x 570 twips, `refe` from (660, 0) to (660, 570) twips.
    surface_->setFixedSize(TwipsToPixels(3735), TwipsToPixels(570));
    // A vertical line at 660 twips across the full 570-twip height; put_posx below moves it.
    refe = {TwipsToMm(660), 0.0, TwipsToMm(660), TwipsToMm(570)};

    // Initialisation, in this order; nothing is drawn until the first size change.
    Orientation_ = true;
    RWidth_ = 500;
    RLongitud_ = 39685;
    // Initialising through the setter rather than the field keeps the order of the listed steps.
    put_pas(1.0);
    INICIx_ = 50;
    // At 96 dpi, 50 pixels place the line at 50 * 25.4 / 96 ≈ 13.23 mm.
    put_posx(50);
    // Reading back through get_posx rounds to whole pixels, so X1 lands on a pixel; X2 copies it
    // to keep the line vertical.
    refe.X1 = get_posx() * kMmPerInch / Dpi();
    refe.X2 = refe.X1;
}

UserControl1::~UserControl1()
{
    if (RulerSurface* surface = surface_) {
        // Detached first, so events still queued for a deferred surface reach no deleted object.
        surface->Detach();
        // The surface is inside RaiseMouse; deleting it now would free the widget that call is
        // using.
        if (surface->Dispatching()) {
            surface->hide();
            surface->deleteLater();
        } else {
            delete surface;
        }
    }
    --LiveObjects();
}

void* UserControl1::QueryInterface(std::string_view iid)
{
    // Each of the four identifiers returns the same pointer with one more reference; any other
    // returns null and adds none.
    if (iid == IUserControl1::kIid || iid == platform::IControlObject::kIid
        || iid == platform::IDispatchObject::kIid || iid == platform::IUnknownObject::kIid) {
        AddRef();
        return static_cast<IUserControl1*>(this);
    }
    return nullptr;
}

uint32_t UserControl1::AddRef()
{
    // refs_ starts at 1, the reference held by whoever created the object.
    return ++refs_;
}

uint32_t UserControl1::Release()
{
    const uint32_t left = --refs_;
    // The last release deletes the object; the caller must not use its pointer afterwards.
    if (left == 0)
        delete this;
    return left;
}

QWidget* UserControl1::widget()
{
    return surface_;
}

void UserControl1::Advise(platform::IEventSink* sink)
{
    // One sink at a time: a new one replaces the old.
    sink_ = sink;
}

void UserControl1::RaiseEvent(int32_t id, std::span<Variant> args)
{
    if (sink_)
        sink_->Invoke(id, args);
}

Variant UserControl1::Invoke(int32_t dispId, InvokeKind kind, std::span<Variant> args)
{
    // Both get and put count as property access here.
    const bool property = kind != InvokeKind::Method;
    switch (dispId) {
    // VISDATA answers only as a method with no arguments; as a property it falls through to
    // no-such-member.
    case dispid::VISDATA:
        if (property)
            break;
        if (!args.empty())
            rt::Raise(kErrWrongArguments);
        VISDATA();
        return Variant();
// Each property case handles get and put through Property; a property called as a method breaks
// out to the no-such-member error.
#define RULER_PROPERTY(name, type)                                                                            \
    case dispid::name:                                                                                        \
        if (!property)                                                                                        \
            break;                                                                                            \
        return Property<type>(                                                                                \
            kind, args, [this] { return get_##name(); }, [this](type v) { put_##name(v); });
        RULER_PROPERTY(Orientation, bool)
        RULER_PROPERTY(RWidth, int16_t)
        RULER_PROPERTY(RLongitud, int32_t)
        RULER_PROPERTY(INICIx, double)
        RULER_PROPERTY(SitoCerox, double)
        RULER_PROPERTY(SitoCeroY, double)
        RULER_PROPERTY(pas, double)
        RULER_PROPERTY(WALTO, double)
        RULER_PROPERTY(WANCHO, double)
        RULER_PROPERTY(iniciox, int16_t)
        RULER_PROPERTY(inicioy, int16_t)
        RULER_PROPERTY(posx, int16_t)
#undef RULER_PROPERTY
    default:
        break;
    }
    // Every id or kind not handled above ends here.
    rt::Raise(kErrNoSuchMember);
}

double UserControl1::Dpi() const
{
    // The resolution is kept, so conversions still work after the surface is gone.
    if (surface_)
        dpi_ = surface_->logicalDpiX();
    return dpi_;
}

int16_t UserControl1::MmAPixeles(double millimetres) const
{
    // 25.4 mm at 96 dpi gives 96 pixels.
    return rt::CInt(millimetres / kMmPerInch * Dpi());
}

int UserControl1::TwipsToPixels(double twips) const
{
    // Negative twips give 0 pixels; 570 twips at 96 dpi give 38.
    return std::max(0, static_cast<int>(std::nearbyint(twips * Dpi() / kTwipsPerInch)));
}

double UserControl1::ScaleWidth() const
{
    return surface_ ? surface_->width() * kMmPerInch / Dpi() : 0.0;
}

double UserControl1::ScaleHeight() const
{
    return surface_ ? surface_->height() * kMmPerInch / Dpi() : 0.0;
}

QSize UserControl1::ForcedSize() const
{
    const int thickness = TwipsToPixels(RWidth_);
    const int length = TwipsToPixels(RLongitud_);
    // With the defaults at 96 dpi, 39685 twips give 2646 pixels and 500 give 33, so horizontal is
    // 2646 x 33.
    return Orientation_ ? QSize(length, thickness) : QSize(thickness, length);
}

bool UserControl1::SetSize(QSize size)
{
    // False tells the caller that no resize event will follow.
    if (!surface_ || surface_->size() == size)
        return false;
    // A fixed size: whatever size a container gives, the control keeps this one.
    surface_->setFixedSize(size);
    return true;
}

QRect UserControl1::LineRect() const
{
    const double toPx = Dpi() / kMmPerInch;
    // Pixel rectangle around the line, normalised for reversed ends, widened two pixels each side
    // for the pen and rounded outward.
    return QRectF(QPointF(refe.X1 * toPx, refe.Y1 * toPx), QPointF(refe.X2 * toPx, refe.Y2 * toPx))
        .normalized()
        .adjusted(-2, -2, 2, 2)
        .toAlignedRect();
}

void UserControl1::MoveLine(const LineElement& to)
{
    // The old rectangle is taken before refe changes, so both old and new strips repaint.
    const QRect before = LineRect();
    refe = to;
    if (surface_)
        surface_->update(QRegion(before) + QRegion(LineRect()));
}

void UserControl1::put_Orientation(bool value)
{
    Orientation_ = value;
    LineElement line = refe;
    // A horizontal ruler has the line run its full height, a vertical one its full width; the
    // position along the ruler is kept.
    if (value) {
        line.Y1 = 0.0;
        line.Y2 = ScaleHeight();
    } else {
        line.X1 = 0.0;
        line.X2 = ScaleWidth();
    }
    MoveLine(line);
}

void UserControl1::put_RLongitud(int32_t twips)
{
    // Both checks come before any state changes, so a failing put leaves RLongitud_ as it was.
    if (twips < 0) // no control has a negative size
        rt::Raise(kErrInvalidPropertyValue);
    const double pixels = std::nearbyint(twips * Dpi() / kTwipsPerInch);
    // At 96 dpi, 491520 twips make 32768 pixels and overflow.
    if (pixels > 32767) // the drawing measures the ruler in 16-bit pixels
        rt::Raise(rt::ErrOverflow);
    RLongitud_ = twips;
    if (!surface_)
        return;
    QSize size = surface_->size();
    // Only the length changes; the thickness is kept.
    if (Orientation_)
        size.setWidth(static_cast<int>(pixels));
    else
        size.setHeight(static_cast<int>(pixels));
    // A hidden widget gets its size-change event only when shown; raise it here.
    const int seen = sizeEvents_;
    // sizeEvents_ counts UserControl_Resize calls; unchanged after a real size change means no
    // event came, so the redraw is done here.
    if (SetSize(size) && sizeEvents_ == seen)
        UserControl_Resize();
}

void UserControl1::put_INICIx(double pixels)
{
    // Stored through rt::CInt as int16_t; Dibuja uses it as the scale's origin in pixels.
    INICIx_ = rt::CInt(pixels);
}

int16_t UserControl1::get_posx()
{
    // The line's position along the ruler, turned back into pixels.
    return MmAPixeles(Orientation_ ? refe.X1 : refe.Y1);
}

void UserControl1::put_posx(int16_t pixels)
{
    const double mm = pixels * kMmPerInch / Dpi();
    LineElement line = refe;
    if (Orientation_)
        line.X1 = line.X2 = mm;
    else
        line.Y1 = line.Y2 = mm;
    // Only the strips under the old and the new line repaint; the scale image stays.
    MoveLine(line);
}

void UserControl1::VISDATA()
{
    if (Orientation_)
        DibujaHorizontal();
    else
        DibujaVertical();
}

void UserControl1::UserControl_Resize()
{
    // Counted even when skipped, so put_RLongitud can see that an event arrived.
    ++sizeEvents_;
    // Setting the size while drawing raises a nested event: it would draw the same image.
    if (resizing_)
        return;
    VISDATA();
}

void UserControl1::DibujaHorizontal()
{
    Dibuja(true);
}

void UserControl1::DibujaVertical()
{
    Dibuja(false);
}

void UserControl1::Dibuja(bool horizontal)
{
    if (!surface_)
        return;
    const int thickness = TwipsToPixels(RWidth_);
    const int length = TwipsToPixels(RLongitud_);
    const QSize size = horizontal ? QSize(length, thickness) : QSize(thickness, length);
    {
        // resizing_ is set only around SetSize, so the nested resize event returns without
        // drawing.
        ScopedFlag drawing(resizing_);
        SetSize(size);
    }
    surface_->update();
    // An empty size leaves a null image, and Paint then fills the background.
    if (size.isEmpty()) {
        image_ = QImage();
        return;
    }
    const double dpi = Dpi();
    const double toMm = kMmPerInch / dpi;
    // Drawn at the screen's own density: ticks of one screen pixel and labels
    // written at the size they show, not a picture of the control's pixels scaled up.
    const double ratio = std::max(1.0, surface_->devicePixelRatioF());
    image_ = QImage(QSize(static_cast<int>(std::lround(size.width() * ratio)),
                          static_cast<int>(std::lround(size.height() * ratio))),
                    QImage::Format_RGB32);
    // 96 dpi gives 96 / 0.0254 ≈ 3780 dots per metre, so metrics taken on the image match the
    // logical resolution.
    image_.setDotsPerMeterX(qRound(dpi / 0.0254));
    image_.setDotsPerMeterY(qRound(dpi / 0.0254));
    image_.setDevicePixelRatio(ratio);
    image_.fill(surface_->palette().color(QPalette::Button));

    const double SW = size.width() * toMm;
    const double SH = size.height() * toMm;
    const QFontMetricsF metrics(font_, &image_);
    const double textHeight = metrics.height() * toMm;

    ScaleInput in;
    // The length along the ruler back in pixels: the width when horizontal, the height when
    // vertical.
    in.lengthPixels = std::llround((horizontal ? SW : SH) / kMmPerInch * dpi);
    in.originPixels = INICIx_;
    in.step = pas_;
    in.dpi = dpi;
    // Measuring a label means shaping its text; the same units come back at every
    // scroll, so their widths are kept (in pixels of this resolution).
    if (labelWidthsDpi_ != dpi || labelWidths_.size() > 100000) {
        labelWidths_.clear();
        labelWidthsDpi_ = dpi;
    }
    // Measures both forms of a unit once: the bare number and the rt::Str output form.
    const auto widths = [&](int64_t unit) -> const LabelWidths& {
        auto it = labelWidths_.constFind(unit);
        if (it == labelWidths_.cend())
            it = labelWidths_.insert(unit, {metrics.horizontalAdvance(QString::number(unit)),
                                            metrics.horizontalAdvance(rt::Str(static_cast<double>(unit)))});
        return *it;
    };
    if (horizontal) {
        in.labelExtent = [&](int64_t unit) { return widths(unit).digits * toMm; };
        // A label's room is its written text; a negative one, which has no blank in
        // front, keeps a blank's width clear before its minus sign.
        const double blank = metrics.horizontalAdvance(QLatin1Char(' ')) * toMm;
        // A non-negative label's room runs from its leading edge to its written width; a negative
        // one starts a blank's width earlier.
        in.labelRoom = [&, blank](int64_t unit) {
            return LabelRoom{unit < 0 ? -blank : 0.0, widths(unit).written * toMm};
        };
    } else {
        // On a vertical ruler each label spans the text height, whatever its digits.
        in.labelExtent = [&](int64_t) { return textHeight; };
        in.labelRoom = [&](int64_t) { return LabelRoom{0.0, textHeight}; };
    }
    const ScaleLayout layout = LayOutScale(in);

    // Ticks are lines one pixel of the image wide from the outer edge inwards. At
    // small steps several fall on one pixel: keep the longest per column (row, when
    // vertical) and write them straight into the image.
    const QColor fore = surface_->palette().color(QPalette::ButtonText);
    // Millimetres to image pixels, with the device pixel ratio included.
    const auto px = [&](double mm) { return static_cast<int>(std::lround(mm / toMm * ratio)); };
    const int along = horizontal ? image_.width() : image_.height();
    const int across = horizontal ? image_.height() : image_.width();
    const double thicknessMm = horizontal ? SH : SW;
    std::vector<int> depth(static_cast<size_t>(along), 0);
    for (const ScaleTick& t : layout.ticks) {
        const int at = px(t.position);
        if (at >= 0 && at < along)
            depth[at] = std::max(depth[at], std::min(across, across - px(thicknessMm - t.length)));
    }
    const QRgb ink = fore.rgb();
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    // Columns fill from the bottom row upward when horizontal, and rows from the right column
    // inward when vertical.
    for (int i = 0; i < along; ++i) {
        for (int k = 1; k <= depth[i]; ++k) {
            const int x = horizontal ? i : across - k;
            const int y = horizontal ? across - k : i;
            // The direct write relies on the 32-bit RGB32 format set above.
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = ink;
        }
    }

    QPainter p(&image_);
    p.setPen(fore);
    p.setFont(font_);
    // Labels: the output form of a number, a blank in place of the sign when it is
    // not negative, written from the top-left corner of their cell.
    const double ascent = metrics.ascent();
    // Labels are painted after the tick pixels, so text lies over any tick beneath it.
    for (const ScaleLabel& l : layout.labels) {
        const QString text = rt::Str(static_cast<double>(l.unit));
        // Each label's cell starts 7 mm from the outer edge.
        const QPointF topLeft = horizontal ? QPointF(l.leadingEdge / toMm, (SH - 7.0) / toMm)
                                           : QPointF((SW - 7.0) / toMm, l.leadingEdge / toMm);
        // drawText takes a baseline, so the ascent moves the top-left corner down to it.
        p.drawText(topLeft + QPointF(0, ascent), text);
    }
}

void UserControl1::Paint(QWidget& surface, const QRect& dirty) const
{
    QPainter p(&surface);
    const QColor background = surface.palette().color(QPalette::Button);
    if (image_.isNull())
        p.fillRect(dirty, background);
    else {
        // The source rectangle is scaled by the image's pixel ratio to match the widget's logical
        // coordinates.
        const double k = image_.devicePixelRatio();
        p.drawImage(QRectF(dirty), image_, QRectF(dirty.x() * k, dirty.y() * k, dirty.width() * k, dirty.height() * k));
        // Parts of the widget beyond the image, if any.
        const QRegion rest = QRegion(dirty) - QRegion(QRectF(QPointF(), image_.deviceIndependentSize()).toRect());
        for (const QRect& r : rest)
            p.fillRect(r, background);
    }
    const double toPx = Dpi() / kMmPerInch;
    QPen pen(surface.palette().color(QPalette::WindowText));
    pen.setStyle(Qt::DotLine);
    // Width 0 is a cosmetic pen, one device pixel at any scale.
    pen.setWidth(0);
    p.setPen(pen);
    // The line is drawn on every paint over the image, so moving it needs only the strips from
    // LineRect.
    p.drawLine(QPointF(refe.X1 * toPx, refe.Y1 * toPx), QPointF(refe.X2 * toPx, refe.Y2 * toPx));
}

} // namespace ruler
