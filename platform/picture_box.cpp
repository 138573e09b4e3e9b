/*
 * Keeps a box's picture in an image device context and decides, at every clearing or resizing, the
 * pixel ratio and the part of the box the picture holds. SetSizePx and Cls both take RatioNow and
 * WindowNow before they touch the pixels, and both forget the marks. Between BeginDrawing and
 * EndDrawing the ratio is frozen and SizeChanged is held back; EndDrawing reports it only when the
 * final size differs from the size at the start. PictureBoxWidget repaints through Refresh and
 * follows the box's size through SizeChanged.
 */
#include "platform/picture_box.h"

#include "platform/picture_scaler.h"
#include "runtime/numbers.h"

#include <QPainter>

#include <algorithm>

namespace platform {

PictureBox::PictureBox(int dpiX, int dpiY, ColorRef backColor)
    : dpiX_(dpiX), dpiY_(dpiY), backColor_(backColor), dc_(QSize(1, 1), dpiX, dpiY, backColor)
{
    // Text is drawn over the box's back colour: a background in that colour would
    // look no different, so none is painted.
    dc_.SetBkColor(backColor);
    dc_.SetBkMode(TRANSPARENT);
}

void PictureBox::SetBackColor(ColorRef color)
{
    backColor_ = color;
    dc_.SetBkColor(color);
}

void PictureBox::SetSizePx(QSize size)
{
    // The new fill wipes any inverted rows and columns, so the marks are forgotten rather than
    // inverted back.
    markRow_ = markColumn_ = -1;
    const QSize before = SizePx();
    dc_.SetPixelRatio(RatioNow());
    // The window is taken for a size of at least 1 x 1, so a zero or negative size asks for the
    // window of the smallest box.
    dc_.SetWindow(WindowNow(QSize(std::max(size.width(), 1), std::max(size.height(), 1))));
    dc_.Resize(size, backColor_);
    // While a drawing lasts, EndDrawing reports the change once instead.
    if (SizePx() != before && !drawing_)
        SizeChanged();
}

void PictureBox::BeginDrawing()
{
    // Taken once, so every clearing and resizing inside the drawing uses the same ratio even if
    // WantedPixelRatio would change.
    heldRatio_ = WantedPixelRatio();
    sizeBefore_ = SizePx();
    drawing_ = true;
}

void PictureBox::EndDrawing()
{
    drawing_ = false;
    dc_.LetGo();
    if (SizePx() != sizeBefore_)
        SizeChanged();
}

QRect PictureBox::WindowFor(QSize size) const
{
    // Unlike WindowNow, this ignores any drawn part and aligns the wanted window to whole pixels
    // of the picture.
    return OnWholePixels(WantedWindow(size), size, RatioNow());
}

QRectF PictureBox::PicturePlace(const QRectF& whole) const
{
    const QImage& picture = Picture();
    const QSize size = SizePx();
    const QRect held = PictureWindow();
    // A picture holding the whole box fills the whole target.
    if (held == QRect(QPoint(), size))
        return whole;
    // The whole picture's pixels, and the first of them the part holds.
    const double k = picture.devicePixelRatio();
    // The whole picture's size in its own pixels, at least 1 so the divisions stay finite; e.g. a
    // box 100 wide at ratio 1.5 is 150 picture pixels, so a target 300 wide gives sx 2.
    const double wide = std::max(1, Round(size.width() * k));
    const double high = std::max(1, Round(size.height() * k));
    const double sx = whole.width() / wide;
    const double sy = whole.height() / high;
    // The part's corner is converted to picture pixels and scaled. Its extent is the held
    // picture's own pixel size, not the window's.
    return QRectF(whole.x() + Round(held.x() * k) * sx, whole.y() + Round(held.y() * k) * sy, picture.width() * sx,
                  picture.height() * sy);
}

QRect PictureBox::WindowNow(QSize size) const
{
    if (drawnPart_.isNull())
        return WantedWindow(size);
    const QRect part = drawnPart_.intersected(QRect(QPoint(), size));
    // A drawn part wholly outside the box leaves only kNothingShown held.
    return part.isEmpty() ? kNothingShown : part;
}

void PictureBox::SetSizeMm(double width, double height)
{
    SetSizePx(PixelsOf(width, height));
}

QSize PictureBox::PixelsOf(double width, double height) const
{
    return QSize(rt::CLng(MmToPixels(width, dpiX_)), rt::CLng(MmToPixels(height, dpiY_)));
}

void PictureBox::Cls()
{
    markRow_ = markColumn_ = -1;
    dc_.SetPixelRatio(RatioNow());
    dc_.SetWindow(WindowNow(SizePx()));
    dc_.Fill(backColor_);
}

void PictureBox::PlaceMark(bool horizontal, int at)
{
    // Placing the mark already there does nothing, because inverting again would erase it.
    if ((horizontal ? markRow_ : markColumn_) == at)
        return;
    // The old mark is inverted back before the range check, so an out-of-range place still removes
    // it.
    RemoveMark(horizontal);
    const QSize size = SizePx();
    if (at < 0 || at >= (horizontal ? size.height() : size.width()))
        return;
    dc_.InvertRect(horizontal ? QRect(0, at, size.width(), 1) : QRect(at, 0, 1, size.height()));
    (horizontal ? markRow_ : markColumn_) = at;
    Refresh();
}

void PictureBox::RemoveMark(bool horizontal)
{
    int& mark = horizontal ? markRow_ : markColumn_;
    if (mark < 0)
        return;
    const QSize size = SizePx();
    dc_.InvertRect(horizontal ? QRect(0, mark, size.width(), 1) : QRect(mark, 0, 1, size.height()));
    mark = -1;
    Refresh();
}

PictureBoxWidget::PictureBoxWidget(QWidget* parent) : QWidget(parent)
{
    // The painted image covers the whole widget, so nothing needs clearing behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(SizePx());
}

void PictureBoxWidget::Refresh()
{
    update();
}

void PictureBoxWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The picture is stretched onto the whole widget rectangle, whatever its own pixel count.
    p.drawImage(rect(), Picture());
}

void PictureBoxWidget::SizeChanged()
{
    resize(SizePx());
}

} // namespace platform
