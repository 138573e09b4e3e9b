/*
 * Implements the dialog's small drawing widgets. CaptionLabel and SizeBox turn caption changes,
 * clicks and focus loss into signals, and ColourSwatch paints one stored colour. SketchCanvas
 * paints sheets, lines and labels in design units of 1/100. AreaPreview scales millimetre
 * rectangles into its pixels and draws the two hatched zones inside the area, while PaperSheet and
 * ZoneLegend paint an outlined sheet and a hatched swatch.
 */
#include "prefs/preferences_controls.h"

#include "platform/colour.h"

#include <QMouseEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// The preview frame's design size: 1935 x 2625 twips.
constexpr float kTwipsPerMm = 1440.0f / 25.4f;
// At 1440/25.4 twips per millimetre the frame is about 34.13 by 46.30 mm, which at 96 dpi comes to
// 129 by 175 pixels.
constexpr float kFrameWidthMm = 1935.0f / kTwipsPerMm;
constexpr float kFrameHeightMm = 2625.0f / kTwipsPerMm;
} // namespace

void CaptionLabel::setCaption(const QString& caption)
{
    // Skipping an unchanged caption keeps the handlers connected to changed() from running again
    // for the same text.
    if (caption == text())
        return;
    setText(caption);
    emit changed();
}

void SizeBox::mousePressEvent(QMouseEvent* event)
{
    emit clicked();
    QLineEdit::mousePressEvent(event);
}

void SizeBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit leftFocus();
}

ColourSwatch::ColourSwatch(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setFixedSize(22, 16);
}

void ColourSwatch::setBackColor(Long rgb)
{
    colour_ = rgb;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(contentsRect(), platform::ColourFromRgb(colour_));
    if (!isEnabled())
        p.fillRect(contentsRect(), QColor(255, 255, 255, 90));
    // The painter is ended before QFrame::paintEvent opens its own painter on the same widget to
    // draw the box outline.
    p.end();
    QFrame::paintEvent(event);
}

void ColourSwatch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled())
        emit clicked();
}

SketchCanvas::SketchCanvas(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(120, 120);
}

SketchSheet* SketchCanvas::addSheet(const QRectF& rect)
{
    sheets_.push_back({rect, Qt::white});
    // std::deque::push_back leaves earlier elements in place, so pointers handed out before stay
    // valid as more elements are added.
    return &sheets_.back();
}

SketchLine* SketchCanvas::addLine(const QLineF& line, const QColor& colour, Qt::PenStyle style, qreal width)
{
    lines_.push_back({line, colour, style, width, true});
    return &lines_.back();
}

std::pair<SketchLine*, SketchLine*> SketchCanvas::addArrowHead(const QLineF& shaft, const QColor& colour)
{
    const QPointF tip = shaft.p2();
    const QLineF back(tip, shaft.p1());
    // Each barb is 5 design units long, starts at the tip, and is turned 30 degrees to either side
    // of the line pointing back along the shaft.
    QLineF a = back;
    a.setLength(5);
    QLineF b = a;
    a.setAngle(back.angle() + 30);
    b.setAngle(back.angle() - 30);
    return {addLine(a, colour, Qt::SolidLine, 1.5), addLine(b, colour, Qt::SolidLine, 1.5)};
}

SketchLabel* SketchCanvas::addLabel(const QPointF& centre, const QString& caption, bool bold)
{
    labels_.push_back({centre, caption, Qt::black, bold, true});
    return &labels_.back();
}

void SketchCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal sx = width() / 100.0;
    const qreal sy = height() / 100.0;
    // Design units are hundredths of the widget, so on a canvas 150 pixels wide x = 50 maps to 75
    // pixels.
    auto map = [&](const QPointF& pt) { return QPointF(pt.x() * sx, pt.y() * sy); };
    for (const SketchSheet& s : sheets_) {
        const QRectF r(map(s.rect.topLeft()), map(s.rect.bottomRight()));
        p.setPen(QPen(Qt::gray, 1));
        p.setBrush(s.fill);
        p.drawRect(r);
    }
    for (const SketchLine& l : lines_) {
        if (!l.Visible)
            continue;
        p.setPen(QPen(l.colour, l.width, l.style, Qt::RoundCap));
        p.drawLine(map(l.line.p1()), map(l.line.p2()));
    }
    for (const SketchLabel& l : labels_) {
        if (!l.Visible || l.Caption.isEmpty())
            continue;
        QFont f = font();
        f.setBold(l.bold);
        p.setFont(f);
        p.setPen(l.colour);
        const QPointF c = map(l.centre);
        // The label box is at least 80 pixels wide and 20 high, centred on the point. A caption
        // 100 pixels wide gives half = 52, so the box is 104 pixels wide.
        const qreal half = std::max<qreal>(40, QFontMetricsF(f).horizontalAdvance(l.Caption) / 2 + 2);
        const QRectF box(c.x() - half, c.y() - 10, 2 * half, 20);
        p.drawText(box, Qt::AlignCenter, l.Caption);
    }
}

PaperSheet::PaperSheet(QWidget* parent) : QFrame(parent)
{
    setContentsMargins(1, 1, 1, 1);
}

void PaperSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r(rect());
    p.fillRect(r, Qt::white);
    // Two of the screen's pixels at a fractional ratio, one otherwise: the edge
    // rounding may take one, the other shows.
    const qreal ratio = devicePixelRatioF();
    // At ratio 1.5, t = 2/1.5 ≈ 1.33 logical pixels, which is two device pixels. At ratio 1 or 2,
    // t is one logical pixel.
    const qreal t = std::max<qreal>(1.0, std::ceil(ratio) / ratio);
    const QColor ink = palette().color(QPalette::WindowText);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), t), ink);
    // QRectF::bottom and right equal top+height and left+width, so subtracting t keeps this strip
    // and the right one inside the sheet.
    p.fillRect(QRectF(r.left(), r.bottom() - t, r.width(), t), ink);
    p.fillRect(QRectF(r.left(), r.top(), t, r.height()), ink);
    p.fillRect(QRectF(r.right() - t, r.top(), t, r.height()), ink);
}

AreaPreview::AreaPreview(QWidget* parent)
    : QFrame(parent), scaleWidth_(kFrameWidthMm), scaleHeight_(kFrameHeightMm)
{
    // An A4 area at a tenth, centred.
    picture2_.Width = 1191.0f / kTwipsPerMm;
    picture2_.Height = 1684.0f / kTwipsPerMm;
    // The area is about 21.01 by 29.70 mm, which places it about 6.56 mm from the left and 8.30 mm
    // from the top of the frame.
    picture2_.Left = (scaleWidth_ - picture2_.Width) / 2;
    picture2_.Top = (scaleHeight_ - picture2_.Height) / 2;
    setFixedSize(sizeHint());
}

QSize AreaPreview::sizeHint() const
{
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    return {static_cast<int>(std::lround(kFrameWidthMm * dpiX / 25.4)),
            static_cast<int>(std::lround(kFrameHeightMm * dpiY / 25.4))};
}

void AreaPreview::setPicture2Width(float width)
{
    // An unchanged width emits nothing, so resized() handlers run only on a real change;
    // movePicture2 never emits.
    if (width == picture2_.Width)
        return;
    picture2_.Width = width;
    emit resized();
    update();
}

void AreaPreview::setPicture2Height(float height)
{
    if (height == picture2_.Height)
        return;
    picture2_.Height = height;
    emit resized();
    update();
}

void AreaPreview::movePicture2(float left, float top)
{
    picture2_.Left = left;
    picture2_.Top = top;
    update();
}

namespace {
void HatchZone(QPainter& p, const QRectF& r, Qt::BrushStyle style, const QColor& colour)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(colour, style));
    p.drawRect(r);
}
} // namespace

void AreaPreview::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const qreal sx = width() / static_cast<qreal>(scaleWidth_);
    const qreal sy = height() / static_cast<qreal>(scaleHeight_);
    // sx and sy are pixels per millimetre. They map the area into pixels and, through zone, each
    // shape measured from the area's top-left corner.
    const QRectF area(picture2_.Left * sx, picture2_.Top * sy, picture2_.Width * sx, picture2_.Height * sy);
    p.save();
    p.setClipRect(rect());
    p.fillRect(area, palette().color(QPalette::Base));
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawRect(area);
    // The shapes are clipped to the part of the area inside the widget, and restore lifts that
    // clip before the corner captions are drawn.
    p.setClipRect(area.intersected(QRectF(rect())));
    auto zone = [&](const MmBox& z) {
        return QRectF(area.left() + z.Left * sx, area.top() + z.Top * sy, z.Width * sx, z.Height * sy);
    };
    HatchZone(p, zone(Shape4), Qt::FDiagPattern, QColor(0, 0, 255));
    HatchZone(p, zone(Shape3), Qt::BDiagPattern, QColor(255, 0, 0));
    p.restore();
    QFont f = font();
    f.setPointSizeF(6.5);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(rect().adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("(X1,Y1)"));
    p.drawText(rect().adjusted(2, 1, -2, -1), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("(X2,Y2)"));
    p.end();
    QFrame::paintEvent(event);
}

ZoneLegend::ZoneLegend(bool horizontal, QWidget* parent) : QFrame(parent), horizontal_(horizontal)
{
    setFixedSize(sizeHint());
}

void ZoneLegend::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    // The hatches match AreaPreview: a blue forward hatch for the horizontal zone and a red
    // backward hatch for the vertical one.
    p.setBrush(QBrush(horizontal_ ? QColor(0, 0, 255) : QColor(255, 0, 0),
                      horizontal_ ? Qt::FDiagPattern : Qt::BDiagPattern));
    p.setPen(QPen(palette().color(QPalette::Dark), 1));
    // Shrinking the rectangle by one keeps the outline's right and bottom edges inside the 22 by
    // 14 widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
