#pragma once
// The page canvas and what lies on it. Lines and shapes (paper, shadows, work
// area, margins, clone lines and zones, guides, outlines) are lightweight items:
// not widgets, but entries of one list kept in z-order that the canvas paints
// itself, underneath its windowed children, the field boxes. Hundreds of guides
// and outlines therefore cost no window each.
//
// Every position is in canvas millimetres (millimetres of screen at the zoom in
// force). Items are plain data: whoever changes them calls PageCanvas::update().

#include "document/records.h"
#include "platform/picture_box.h"

#include <QString>
#include <QWidget>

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

// A field box: a picture-box widget on the canvas holding its rendered field, with
// its position kept in canvas millimetres.
class FieldBox : public platform::PictureBoxWidget {
    Q_OBJECT
public:
    explicit FieldBox(PageCanvas* canvas);

    Single Left() const { return left_; }
    Single Top() const { return top_; }
    // Size in canvas millimetres, from the picture's pixels.
    Single Width() const;
    Single Height() const;
    void Move(Single left, Single top);
    // A hidden box takes its place on the canvas when it is shown again, so moving
    // hidden boxes (a drag shows only their outlines) costs the canvas nothing.
    void setVisible(bool visible) override;

    platform::ColorRef ForeColor = platform::kBlack;
    // The text the renderer draws.
    QString Tag;

private:
    void Place();
    PageCanvas* canvas_;
    Single left_ = 0;
    Single top_ = 0;
    bool placePending_ = false;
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::unique_ptr<CanvasItem>> items_;
    platform::ColorRef backColor_ = platform::kWhite;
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

private:
    PageCanvas* canvas_;
    std::vector<FieldBox*> boxes_; // children of the canvas, which deletes them with itself
};
