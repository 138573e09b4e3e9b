#pragma once
// The page canvas and what lies on it. Lines and shapes (paper, shadows, work
// area, margins, clone lines and zones, guides, outlines) are lightweight items:
// not widgets, but entries of one list kept in z-order that the canvas paints
// itself; the field boxes, lightweight too, are painted in front of them from a
// z-order of their own. Hundreds of guides and outlines and tens of thousands of
// fields therefore cost no window each.
//
// Every position is in canvas millimetres (millimetres of screen at the zoom in
// force). Items are plain data: whoever changes them calls PageCanvas::update().

#include "document/records.h"
#include "platform/picture_box.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

#include <memory>
#include <vector>

class PageCanvas;

enum class BorderStyle { None, Solid, Dot };
enum class FillStyle { Transparent, Solid, UpwardDiagonal, DownwardDiagonal };

class CanvasItem {
public:
    virtual ~CanvasItem() = default;
    bool Visible = false;
    QString Tag;

protected:
    friend class PageCanvas;
    virtual void Paint(class QPainter& p, double pxPerMmX, double pxPerMmY) const = 0;
    virtual QRectF BoundsMm() const = 0;
};

class CanvasLine : public CanvasItem {
public:
    Single X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    platform::ColorRef BorderColor = platform::kBlack;
    BorderStyle Style = BorderStyle::Solid;

protected:
    void Paint(QPainter& p, double pxPerMmX, double pxPerMmY) const override;
    QRectF BoundsMm() const override;
};

class CanvasShape : public CanvasItem {
public:
    Single Left = 0, Top = 0, Width = 0, Height = 0;
    BorderStyle Border = BorderStyle::Solid;
    platform::ColorRef BorderColor = platform::kBlack;
    // Opaque back colour under the fill, or none.
    bool BackOpaque = false;
    platform::ColorRef BackColor = platform::kWhite;
    FillStyle Fill = FillStyle::Transparent;
    platform::ColorRef FillColor = platform::kBlack;

protected:
    void Paint(QPainter& p, double pxPerMmX, double pxPerMmY) const override;
    QRectF BoundsMm() const override;
};

// A field box: the rendered picture of one field, placed on the canvas in canvas
// millimetres. Not a widget: the canvas paints the boxes itself, above its lines
// and shapes, from a z-order of its own, and finds the box under the pointer, so a
// page of tens of thousands of fields costs no window each. A change repaints only
// where the box stood and where it stands.
class FieldBox : public platform::PictureBox {
public:
    explicit FieldBox(PageCanvas* canvas);
    ~FieldBox() override;

    Single Left() const { return left_; }
    Single Top() const { return top_; }
    // Size in canvas millimetres, from the picture's pixels.
    Single Width() const;
    Single Height() const;
    void Move(Single left, Single top);

    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    bool isHidden() const { return !visible_; }
    // Shown, on a canvas that is shown (or would be, were `ancestor` shown).
    bool isVisible() const;
    bool isVisibleTo(const QWidget* ancestor) const;
    // Behind or in front of every other box (still in front of the lines and shapes).
    void lower();
    void raise();
    // Where the box stands on the canvas, in its pixels.
    QPoint pos() const;
    // The picture is drawn at 96 per inch, the resolution the stored sizes are in; on
    // the canvas it takes its size in millimetres at the screen's resolution, so a box
    // keeps its proportion to the page on any desktop.
    QSize ShownSize() const;
    QRect geometry() const { return QRect(pos(), ShownSize()); }

    void Refresh() override;

    platform::ColorRef ForeColor = platform::kBlack;
    // The text the renderer draws.
    QString Tag;

    // The part of a box of that size the canvas's view shows now, in the box's pixels
    // (empty when none is).
    QRect ShownPart(QSize size) const;
    // The part of a box of that size lying in a rectangle of the canvas (its pixels),
    // in the box's pixels (empty when none does).
    QRect PartIn(const QRect& onCanvas, QSize size) const;
    // A box of more pixels than a few sound fields' (or a long strip of more than one
    // sound field's), or stretched far beyond what it shows was drawn at, holds in its
    // picture only the part the canvas needs to paint, drawn when the canvas paints it.
    bool Large() const;

protected:
    void SizeChanged() override;
    double WantedPixelRatio() const override;
    // A box larger than a few sound fields' holds only the part the view shows, so
    // what a field's drawing costs never exceeds what the view shows of it.
    QRect WantedWindow(QSize size) const override;

private:
    friend class PageCanvas;
    friend class FieldBoxArray;
    // Paints again where the box was shown and where it is shown now.
    void Repaint();

    QPointer<PageCanvas> canvas_;
    Single left_ = 0;
    Single top_ = 0;
    bool visible_ = false;
    QRect shown_;       // where it was last painted, empty when hidden
    // The part a drawing while the canvas painted could not put in the picture: not
    // tried again while that part is wanted and nothing else draws the box.
    mutable QRect undrawn_;
    long long z_ = 0;   // its place in the canvas's z-order, larger in front
    int index_ = 0;     // its index in the array holding it
};

// An indexed array of canvas items (Line1(0..n), Shape12(0..1), ...): elements are
// loaded as copies of element 0 and unloaded one by one. Reaching an element that
// is not loaded raises 340; loading one that is raises 360.
template <class T>
class ItemArray {
public:
    explicit ItemArray(PageCanvas* canvas) : canvas_(canvas) {}
    ItemArray(const ItemArray&) = delete;
    ItemArray& operator=(const ItemArray&) = delete;
    ~ItemArray();

    T& operator[](int index) const;
    bool Loaded(int index) const { return index >= 0 && index < static_cast<int>(items_.size()) && items_[index]; }
    // The highest loaded index, -1 when none is.
    int UBound() const;
    // Element 0, the design element the others copy.
    T& LoadDesign();
    // A hidden copy of element 0 (or a default item when there is none), placed in
    // front of every other item.
    T& Load(int index);
    void Unload(int index);
    // Unloads every element above 0.
    void UnloadAbove(int index);

private:
    PageCanvas* canvas_;
    std::vector<T*> items_;
};

class PageCanvas : public QWidget {
    Q_OBJECT
public:
    // The canvas is a fixed page of this size.
    static constexpr double kWidthMm = 700;
    static constexpr double kHeightMm = 500;

    explicit PageCanvas(QWidget* parent = nullptr);
    ~PageCanvas() override;

    // Draws a field box again (by its index in the array holding it); called while
    // painting for each large box whose picture lacks part of what the view shows of
    // it where no box in front covers it.
    void SetRenderAgain(std::function<void(int index)> render) { renderAgain_ = std::move(render); }
    // The part of the canvas its parent shows, in the canvas's pixels.
    QRect ViewRect() const;

    double WidthMm() const { return kWidthMm; }
    double HeightMm() const { return kHeightMm; }
    // Canvas millimetres in pixels of this widget and back.
    double PxPerMmX() const;
    double PxPerMmY() const;
    // Moves the canvas to (left, top) millimetres of its parent.
    void MoveMm(double left, double top);

    // New items in front of all others; the canvas owns them.
    template <class T>
    T& Add()
    {
        auto item = std::make_unique<T>();
        T& ref = *item;
        items_.push_back(std::move(item));
        return ref;
    }
    void Remove(const CanvasItem& item);
    void BringToFront(const CanvasItem& item);
    // Repaints where the item stands; called before and after moving it, only the
    // two places are painted again.
    void UpdateItem(const CanvasItem& item);
    // Items in z-order, back first.
    const std::vector<std::unique_ptr<CanvasItem>>& Items() const { return items_; }

    platform::ColorRef BackColor() const { return backColor_; }
    void SetBackColor(platform::ColorRef color);

    // The front-most shown field box at a point of the canvas (pixels), if any.
    FieldBox* BoxAt(QPoint at) const;
    // The field boxes in z-order, back first.
    std::vector<const FieldBox*> BoxOrder() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class FieldBox;
    std::vector<std::unique_ptr<CanvasItem>>::iterator Find(const CanvasItem& item);
    void AddBox(FieldBox& box);
    void RemoveBox(FieldBox& box);
    void PlaceBox(FieldBox& box, bool front);
    // Marks part of the canvas for painting. Past a few hundred marks before the
    // next paint (a whole page of boxes hidden or moved at once) the whole canvas
    // is marked instead, which costs the toolkit far less than a region of
    // thousands of rectangles.
    void UpdateRect(const QRect& rect);

    // A box a paint shows, and the rectangle holding what of it the view shows where
    // no large box in front covers it (empty when none of it is in view).
    struct Showing {
        FieldBox* box;
        QRect part;
    };
    // The shown boxes a paint of `exposed` must draw, back first: every one in view
    // or in `exposed`, but those the large boxes in front cover wherever the view
    // shows them.
    std::vector<Showing> BoxesShowing(const QRect& view, const QRect& exposed) const;
    // Draws again each large box among those whose picture lacks part of what it must show.
    void RenderLacking(const std::vector<Showing>& showing);

    std::vector<std::unique_ptr<CanvasItem>> items_;
    // The field boxes by z-order, back first.
    std::map<long long, FieldBox*> boxes_;
    long long frontZ_ = 0;
    long long backZ_ = 0;
    int pendingRects_ = 0;
    platform::ColorRef backColor_ = platform::kWhite;
    std::function<void(int)> renderAgain_;
    // While painting: the box being drawn again, and the part of the canvas it must hold.
    const FieldBox* drawing_ = nullptr;
    QRect drawingPart_;
    bool painting_ = false;
};

template <class T>
ItemArray<T>::~ItemArray()
{
    // The canvas owns the items and may already be gone; nothing to release here.
}

[[noreturn]] void RaiseMissingElement();
[[noreturn]] void RaiseElementLoaded();

template <class T>
T& ItemArray<T>::operator[](int index) const
{
    if (!Loaded(index))
        RaiseMissingElement();
    return *items_[static_cast<size_t>(index)];
}

template <class T>
int ItemArray<T>::UBound() const
{
    for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i)
        if (items_[static_cast<size_t>(i)])
            return i;
    return -1;
}

template <class T>
T& ItemArray<T>::LoadDesign()
{
    if (Loaded(0))
        RaiseElementLoaded();
    if (items_.empty())
        items_.resize(1, nullptr);
    items_[0] = &canvas_->Add<T>();
    return *items_[0];
}

template <class T>
T& ItemArray<T>::Load(int index)
{
    if (index < 0)
        RaiseMissingElement();
    if (Loaded(index))
        RaiseElementLoaded();
    if (index >= static_cast<int>(items_.size()))
        items_.resize(static_cast<size_t>(index) + 1, nullptr);
    T& item = canvas_->Add<T>();
    if (Loaded(0) && index != 0)
        item = static_cast<const T&>(*items_[0]);
    item.Visible = false;
    items_[static_cast<size_t>(index)] = &item;
    return item;
}

template <class T>
void ItemArray<T>::Unload(int index)
{
    if (!Loaded(index))
        RaiseMissingElement();
    canvas_->Remove(*items_[static_cast<size_t>(index)]);
    items_[static_cast<size_t>(index)] = nullptr;
    while (!items_.empty() && !items_.back())
        items_.pop_back();
}

template <class T>
void ItemArray<T>::UnloadAbove(int index)
{
    for (int i = UBound(); i > index; --i)
        if (Loaded(i))
            Unload(i);
}

// The field boxes PICTEXT(0..n): element 0 is the hidden design box whose colours
// and text every new box takes. Same loading rules as ItemArray.
class FieldBoxArray {
public:
    explicit FieldBoxArray(PageCanvas* canvas) : canvas_(canvas) {}
    FieldBoxArray(const FieldBoxArray&) = delete;
    FieldBoxArray& operator=(const FieldBoxArray&) = delete;

    FieldBox& operator[](int index) const;
    bool Loaded(int index) const { return index >= 0 && index < static_cast<int>(boxes_.size()) && boxes_[index]; }
    int UBound() const;
    // A hidden box with the design box's colours and text.
    FieldBox& Load(int index);
    void Unload(int index);
    void UnloadAbove(int index);
    // Removes the boxes at the given indexes (ascending, above 0): every box above
    // a removed one moves down with what it shows (picture, text, colours), as if
    // each took the next one's contents.
    void Remove(const std::vector<int>& indexes);
    // The index of the front-most shown box above 0 at a point of the canvas
    // (pixels); 0 when there is none.
    int IndexAt(QPoint at) const;
    // Stacks the boxes in index order, later ones in front, as the fields print;
    // only the boxes out of that order are brought forward.
    void StackInIndexOrder();

private:
    PageCanvas* canvas_;
    std::vector<std::unique_ptr<FieldBox>> boxes_;
};
