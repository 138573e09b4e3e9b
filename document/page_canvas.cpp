#include "document/page_canvas.h"

#include "platform/units.h"
#include "runtime/errors.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <limits>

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

FieldBox::FieldBox(PageCanvas* canvas) : canvas_(canvas)
{
    if (canvas_)
        canvas_->AddBox(*this);
}

FieldBox::~FieldBox()
{
    if (!canvas_)
        return;
    if (visible_)
        canvas_->UpdateRect(shown_);
    canvas_->RemoveBox(*this);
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
    Repaint();
}

void FieldBox::setVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    Repaint();
}

bool FieldBox::isVisible() const
{
    return visible_ && canvas_ && canvas_->isVisible();
}

bool FieldBox::isVisibleTo(const QWidget* ancestor) const
{
    return visible_ && canvas_ && (ancestor == canvas_ || canvas_->isVisibleTo(ancestor));
}

void FieldBox::lower()
{
    if (canvas_)
        canvas_->PlaceBox(*this, false);
    Refresh();
}

void FieldBox::raise()
{
    if (canvas_)
        canvas_->PlaceBox(*this, true);
    Refresh();
}

QPoint FieldBox::pos() const
{
    if (!canvas_)
        return {};
    return {static_cast<int>(std::lround(left_ * canvas_->PxPerMmX())),
            static_cast<int>(std::lround(top_ * canvas_->PxPerMmY()))};
}

QSize FieldBox::ShownSize() const
{
    const QSize picture = SizePx();
    if (!canvas_)
        return picture;
    return {static_cast<int>(std::lround(picture.width() * canvas_->PxPerMmX() * platform::kMmPerInch / DpiX())),
            static_cast<int>(std::lround(picture.height() * canvas_->PxPerMmY() * platform::kMmPerInch / DpiY()))};
}

void FieldBox::Refresh()
{
    if (visible_ && canvas_)
        canvas_->UpdateRect(shown_);
}

void FieldBox::SizeChanged()
{
    Repaint();
}

// The screen's pixels each pixel of the picture is shown on: the picture is drawn
// that much denser, so that the screen shows it at its own resolution.
double FieldBox::WantedPixelRatio() const
{
    if (!canvas_)
        return 1.0;
    return std::max(1.0, canvas_->devicePixelRatioF() * canvas_->PxPerMmX() * platform::kMmPerInch / DpiX());
}

QRect FieldBox::ShownPart(QSize size) const
{
    if (!canvas_)
        return QRect(QPoint(), size);
    return PartIn(canvas_->ViewRect(), size);
}

QRect FieldBox::PartIn(const QRect& onCanvas, QSize size) const
{
    if (!canvas_)
        return QRect(QPoint(), size);
    const double kx = canvas_->PxPerMmX() * platform::kMmPerInch / DpiX();
    const double ky = canvas_->PxPerMmY() * platform::kMmPerInch / DpiY();
    if (onCanvas.isEmpty() || !(kx > 0) || !(ky > 0))
        return QRect();
    const QPoint at = pos();
    const QRectF part((onCanvas.x() - at.x()) / kx, (onCanvas.y() - at.y()) / ky, onCanvas.width() / kx,
                      onCanvas.height() / ky);
    return part.toAlignedRect().intersected(QRect(QPoint(), size));
}

namespace {

// More than a few sound fields' worth of pixels, or a strip longer than any sound
// field's of more than a sound field's pixels; or a box stretched to more than twice
// the size what it shows was drawn at, either way (a box far wider or higher than
// its text, of which a page may hold thousands): its whole picture would cost more
// than the text it shows, and more than what the view shows of it, whatever its
// width or height. A smaller box, or one about its text's size, keeps its whole
// picture: a page of them scrolls drawing nothing.
bool LargeSize(QSize size, QSize stretchedFrom)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > 256 * 256 || (pixels > 128 * 128 && std::max(size.width(), size.height()) > 2048))
        return true;
    // A few pixels either way are the rounding of a text's size at a zoom.
    constexpr int kRounding = 8;
    constexpr qint64 kFewPixels = 256;
    return !stretchedFrom.isEmpty() && pixels > kFewPixels
        && (size.width() > 2 * stretchedFrom.width() + kRounding
            || size.height() > 2 * stretchedFrom.height() + kRounding);
}

} // namespace

bool FieldBox::Large() const
{
    return LargeSize(SizePx(), StretchedFrom());
}

QRect FieldBox::WantedWindow(QSize size) const
{
    if (!canvas_ || !LargeSize(size, StretchedFrom()))
        return QRect();
    // Nothing to show yet: the picture holds one pixel until the canvas paints the box.
    const QRect nothing = platform::kNothingShown;
    // A box the canvas cannot have drawn again holds what the view shows of it.
    const bool painted = canvas_->renderAgain_ && index_ > 0;
    if (painted && canvas_->drawing_ != this) {
        // Drawn anew: the next paint may draw what an earlier one could not.
        undrawn_ = QRect();
        return nothing;
    }
    const QRect part = painted ? PartIn(canvas_->drawingPart_, size) : ShownPart(size);
    // A few pixels beyond the part are kept, for the picture is stretched to its box
    // after it is drawn.
    constexpr int kMargin = 8;
    return part.isEmpty() ? nothing
                          : part.adjusted(-kMargin, -kMargin, kMargin, kMargin).intersected(QRect(QPoint(), size));
}

void FieldBox::Repaint()
{
    // A hidden box costs the canvas nothing: moving or resizing it paints nothing.
    if (!canvas_ || (!visible_ && shown_.isNull()))
        return;
    canvas_->UpdateRect(shown_);
    shown_ = visible_ ? geometry() : QRect();
    canvas_->UpdateRect(shown_);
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

QRect PageCanvas::ViewRect() const
{
    // The canvas moves under its parent to scroll.
    QRect shown = rect();
    if (const QWidget* view = parentWidget())
        shown &= QRect(-pos(), view->size());
    return shown;
}

std::vector<PageCanvas::Showing> PageCanvas::BoxesShowing(const QRect& view, const QRect& exposed) const
{
    std::vector<Showing> showing;
    // What of the view no large box in front covers, met front first. A large box
    // is opaque over the part of it the view shows; a small one hides little, and a
    // page of them would make this a rectangle a box, so it is passed over.
    QRegion uncovered(view);
    // Once the view is covered, the boxes behind show only where the paint asks for
    // more than the view.
    const bool viewOnly = view.contains(exposed);
    for (auto it = boxes_.rbegin(); it != boxes_.rend() && !(viewOnly && uncovered.isEmpty()); ++it) {
        FieldBox* box = it->second;
        if (!box->visible_)
            continue;
        const QRect shown = box->shown_;
        const QRect reach = uncovered.boundingRect() & shown;
        const QRect part = reach.isEmpty() || uncovered.rectCount() == 1 ? reach : (uncovered & shown).boundingRect();
        // What the paint asks for outside the view is painted as it is.
        const QRect outside = shown & exposed;
        if (part.isEmpty() && (outside.isEmpty() || view.contains(outside)))
            continue;
        showing.push_back({box, part});
        if (!part.isEmpty() && box->Large())
            uncovered -= shown;
    }
    std::reverse(showing.begin(), showing.end());
    return showing;
}

void PageCanvas::RenderLacking(const std::vector<Showing>& showing)
{
    if (!renderAgain_)
        return;
    for (const auto& [box, part] : showing) {
        if (box->index_ <= 0 || !box->Large())
            continue;
        const QRect needed = box->PartIn(part, box->SizePx());
        if (needed.isEmpty() || box->PictureWindow().contains(needed) || box->undrawn_ == needed)
            continue;
        drawing_ = box;
        drawingPart_ = part;
        renderAgain_(box->index_);
        drawing_ = nullptr;
        // A drawing that failed is not tried again at every paint.
        box->undrawn_ = box->PictureWindow().contains(needed) ? QRect() : needed;
    }
}

// Items are most often taken away or brought forward just after they were added
// (outlines of a selection, unloaded from the last one down), so the search for
// one starts at the front of the z-order.
std::vector<std::unique_ptr<CanvasItem>>::iterator PageCanvas::Find(const CanvasItem& item)
{
    const auto it = std::find_if(items_.rbegin(), items_.rend(), [&](const auto& p) { return p.get() == &item; });
    return it == items_.rend() ? items_.end() : std::prev(it.base());
}

void PageCanvas::Remove(const CanvasItem& item)
{
    const auto it = Find(item);
    if (it == items_.end())
        return;
    // What it showed goes with it: an outline or a grip taken away while shown
    // leaves nothing behind.
    if (item.Visible)
        UpdateItem(item);
    items_.erase(it);
}

void PageCanvas::BringToFront(const CanvasItem& item)
{
    const auto it = Find(item);
    if (it != items_.end())
        std::rotate(it, it + 1, items_.end());
}

void PageCanvas::UpdateItem(const CanvasItem& item)
{
    const QRectF mm = item.BoundsMm();
    const double kx = PxPerMmX();
    const double ky = PxPerMmY();
    UpdateRect(QRectF(mm.x() * kx, mm.y() * ky, mm.width() * kx, mm.height() * ky).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void PageCanvas::AddBox(FieldBox& box)
{
    box.z_ = ++frontZ_;
    boxes_.emplace(box.z_, &box);
}

void PageCanvas::RemoveBox(FieldBox& box)
{
    boxes_.erase(box.z_);
}

void PageCanvas::PlaceBox(FieldBox& box, bool front)
{
    const long long z = front ? ++frontZ_ : --backZ_;
    boxes_.erase(box.z_);
    box.z_ = z;
    boxes_.emplace(z, &box);
}

FieldBox* PageCanvas::BoxAt(QPoint at) const
{
    for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it)
        if (it->second->visible_ && it->second->shown_.contains(at))
            return it->second;
    return nullptr;
}

std::vector<const FieldBox*> PageCanvas::BoxOrder() const
{
    std::vector<const FieldBox*> out;
    out.reserve(boxes_.size());
    for (const auto& [z, box] : boxes_)
        out.push_back(box);
    return out;
}

void PageCanvas::UpdateRect(const QRect& rect)
{
    // A box drawn again while the canvas paints is painted by that same paint.
    constexpr int kMostRects = 256;
    if (painting_ || rect.isEmpty() || pendingRects_ > kMostRects)
        return;
    if (++pendingRects_ > kMostRects)
        update();
    else
        update(rect);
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
    const std::vector<Showing> showing = BoxesShowing(ViewRect(), event->rect());
    painting_ = true;
    RenderLacking(showing);
    painting_ = false;
    for (const auto& [box, part] : showing) {
        if (!box->shown_.intersects(event->rect()))
            continue;
        // A picture holding part of its box is shown where the whole picture's
        // pixels of that part would be, so it shows what the whole would there.
        p.drawImage(box->PicturePlace(box->shown_), box->Picture());
    }
    pendingRects_ = 0;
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
        boxes_.resize(static_cast<size_t>(index) + 1);
    auto box = std::make_unique<FieldBox>(canvas_);
    box->index_ = index;
    if (Loaded(0)) {
        const FieldBox& design = *boxes_[0];
        box->SetBackColor(design.BackColor());
        box->Cls();
        box->ForeColor = design.ForeColor;
        box->Tag = design.Tag;
        box->Move(design.Left(), design.Top());
    }
    boxes_[static_cast<size_t>(index)] = std::move(box);
    return *boxes_[static_cast<size_t>(index)];
}

void FieldBoxArray::Unload(int index)
{
    if (!Loaded(index))
        RaiseMissingElement();
    boxes_[static_cast<size_t>(index)].reset();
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
            boxes_[i].reset();
            ++next;
            continue;
        }
        if (boxes_[i])
            boxes_[i]->index_ = static_cast<int>(kept);
        if (kept != i)
            boxes_[kept] = std::move(boxes_[i]);
        ++kept;
    }
    boxes_.resize(kept);
    while (!boxes_.empty() && !boxes_.back())
        boxes_.pop_back();
}

int FieldBoxArray::IndexAt(QPoint at) const
{
    const FieldBox* box = canvas_ ? canvas_->BoxAt(at) : nullptr;
    return box && box->index_ > 0 && Loaded(box->index_) && boxes_[static_cast<size_t>(box->index_)].get() == box
        ? box->index_
        : 0;
}

void FieldBoxArray::StackInIndexOrder()
{
    long long behind = std::numeric_limits<long long>::min();
    for (size_t i = 1; i < boxes_.size(); ++i) {
        FieldBox* box = boxes_[i].get();
        if (!box)
            continue;
        if (box->z_ < behind)
            box->raise();
        behind = box->z_;
    }
}
