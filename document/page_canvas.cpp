#include "document/page_canvas.h"

#include "platform/units.h"
#include "runtime/errors.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QPen PenFor(BorderStyle style, platform::ColorRef colour)
{
    QPen pen(platform::ToQColor(colour));
    pen.setWidth(1);
    pen.setCosmetic(true);
    if (style == BorderStyle::Dot)
        pen.setStyle(Qt::DotLine);
    return pen;
}

Qt::BrushStyle BrushFor(FillStyle fill)
{
    switch (fill) {
    case FillStyle::Solid: return Qt::SolidPattern;
    case FillStyle::UpwardDiagonal: return Qt::BDiagPattern;
    case FillStyle::DownwardDiagonal: return Qt::FDiagPattern;
    case FillStyle::Transparent: break;
    }
    return Qt::NoBrush;
}

} // namespace

void RaiseMissingElement()
{
    rt::Raise(rt::ErrMissingElement);
}

void RaiseElementLoaded()
{
    rt::Raise(rt::ErrElementLoaded);
}

void CanvasLine::Paint(QPainter& p, double kx, double ky) const
{
    p.setPen(PenFor(Style, BorderColor));
    p.drawLine(QPointF(X1 * kx, Y1 * ky), QPointF(X2 * kx, Y2 * ky));
}

QRectF CanvasLine::BoundsMm() const
{
    return QRectF(QPointF(std::min(X1, X2), std::min(Y1, Y2)), QPointF(std::max(X1, X2), std::max(Y1, Y2)))
        .adjusted(-1, -1, 1, 1);
}

void CanvasShape::Paint(QPainter& p, double kx, double ky) const
{
    const QRectF r(Left * kx, Top * ky, Width * kx, Height * ky);
    if (BackOpaque)
        p.fillRect(r, platform::ToQColor(BackColor));
    if (Fill != FillStyle::Transparent)
        p.fillRect(r, QBrush(platform::ToQColor(FillColor), BrushFor(Fill)));
    if (Border != BorderStyle::None) {
        p.setPen(PenFor(Border, BorderColor));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
}

QRectF CanvasShape::BoundsMm() const
{
    return QRectF(Left, Top, Width, Height).normalized().adjusted(-1, -1, 1, 1);
}

FieldBox::FieldBox(PageCanvas* canvas) : platform::PictureBoxWidget(canvas), canvas_(canvas)
{
    // The pointer is followed with no button held too (rulers, status line, a new guide).
    setMouseTracking(true);
    // Not opaque to the toolkit: it would otherwise work out the region of hundreds
    // of boxes again whenever anything on the canvas moves; the canvas painting
    // underneath is cheap.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

Single FieldBox::Width() const
{
    return static_cast<Single>(platform::PixelsToMm(SizePx().width(), DpiX()));
}

Single FieldBox::Height() const
{
    return static_cast<Single>(platform::PixelsToMm(SizePx().height(), DpiY()));
}

void FieldBox::Move(Single left, Single top)
{
    left_ = left;
    top_ = top;
    if (isHidden()) {
        placePending_ = true;
        return;
    }
    Place();
}

void FieldBox::setVisible(bool visible)
{
    if (visible && placePending_)
        Place();
    PictureBoxWidget::setVisible(visible);
}

void FieldBox::Place()
{
    placePending_ = false;
    move(static_cast<int>(std::lround(left_ * canvas_->PxPerMmX())),
         static_cast<int>(std::lround(top_ * canvas_->PxPerMmY())));
}

PageCanvas::PageCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture2"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    resize(static_cast<int>(std::lround(kWidthMm * PxPerMmX())), static_cast<int>(std::lround(kHeightMm * PxPerMmY())));
}

PageCanvas::~PageCanvas() = default;

double PageCanvas::PxPerMmX() const
{
    return platform::LogicalDpi(this).x / platform::kMmPerInch;
}

double PageCanvas::PxPerMmY() const
{
    return platform::LogicalDpi(this).y / platform::kMmPerInch;
}

void PageCanvas::MoveMm(double left, double top)
{
    move(static_cast<int>(std::lround(left * PxPerMmX())), static_cast<int>(std::lround(top * PxPerMmY())));
}

void PageCanvas::Remove(const CanvasItem& item)
{
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == &item; });
    if (it != items_.end())
        items_.erase(it);
}

void PageCanvas::BringToFront(const CanvasItem& item)
{
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == &item; });
    if (it != items_.end())
        std::rotate(it, it + 1, items_.end());
}

void PageCanvas::UpdateItem(const CanvasItem& item)
{
    const QRectF mm = item.BoundsMm();
    const double kx = PxPerMmX();
    const double ky = PxPerMmY();
    update(QRectF(mm.x() * kx, mm.y() * ky, mm.width() * kx, mm.height() * ky).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void PageCanvas::SetBackColor(platform::ColorRef color)
{
    backColor_ = color;
    update();
}

void PageCanvas::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), platform::ToQColor(backColor_));
    const double kx = PxPerMmX();
    const double ky = PxPerMmY();
    const QRectF exposedMm(event->rect().x() / kx, event->rect().y() / ky, event->rect().width() / kx,
                           event->rect().height() / ky);
    for (const auto& item : items_)
        if (item->Visible && item->BoundsMm().intersects(exposedMm))
            item->Paint(p, kx, ky);
}

FieldBox& FieldBoxArray::operator[](int index) const
{
    if (!Loaded(index))
        RaiseMissingElement();
    return *boxes_[static_cast<size_t>(index)];
}

int FieldBoxArray::UBound() const
{
    for (int i = static_cast<int>(boxes_.size()) - 1; i >= 0; --i)
        if (boxes_[static_cast<size_t>(i)])
            return i;
    return -1;
}

FieldBox& FieldBoxArray::Load(int index)
{
    if (index < 0)
        RaiseMissingElement();
    if (Loaded(index))
        RaiseElementLoaded();
    if (index >= static_cast<int>(boxes_.size()))
        boxes_.resize(static_cast<size_t>(index) + 1, nullptr);
    auto* box = new FieldBox(canvas_);
    box->setObjectName(QStringLiteral("PICTEXT_%1").arg(index));
    box->hide();
    if (Loaded(0)) {
        const FieldBox& design = *boxes_[0];
        box->SetBackColor(design.BackColor());
        box->Cls();
        box->ForeColor = design.ForeColor;
        box->Tag = design.Tag;
        box->Move(design.Left(), design.Top());
    }
    boxes_[static_cast<size_t>(index)] = box;
    return *box;
}

void FieldBoxArray::Unload(int index)
{
    if (!Loaded(index))
        RaiseMissingElement();
    delete boxes_[static_cast<size_t>(index)];
    boxes_[static_cast<size_t>(index)] = nullptr;
    while (!boxes_.empty() && !boxes_.back())
        boxes_.pop_back();
}

void FieldBoxArray::UnloadAbove(int index)
{
    for (int i = UBound(); i > index; --i)
        if (Loaded(i))
            Unload(i);
}

void FieldBoxArray::Remove(const std::vector<int>& indexes)
{
    for (int index : indexes)
        if (index == 0 || !Loaded(index))
            RaiseMissingElement();
    size_t next = 0;
    size_t kept = 0;
    for (size_t i = 0; i < boxes_.size(); ++i) {
        if (next < indexes.size() && static_cast<size_t>(indexes[next]) == i) {
            delete boxes_[i];
            ++next;
            continue;
        }
        if (kept != i && boxes_[i])
            boxes_[i]->setObjectName(QStringLiteral("PICTEXT_%1").arg(kept));
        boxes_[kept++] = boxes_[i];
    }
    boxes_.resize(kept);
    while (!boxes_.empty() && !boxes_.back())
        boxes_.pop_back();
}
