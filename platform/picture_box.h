#pragma once
// An auto-redraw picture box: a picture of whole pixels in a back colour that keeps
// what is drawn into it through its device context. A field box on the page is one
// that the page canvas paints; a widget shows one on its own (PictureBoxWidget);
// hidden buffers use one alone. Its device context starts with a transparent text
// background in the box's back colour.

#include "platform/painter_device_context.h"
#include "platform/units.h"

#include <QWidget>

#include <functional>

namespace platform {

// The resolution of the document window's boxes. The field records keep their
// measured sizes and offsets in these pixels, and printing rescales them as pixels
// of 96 per inch, so boxes on the page always measure at 96 per inch (on a denser
// screen their pictures hold more pixels than they measure, see PixelRatio).
constexpr int kDocumentDpi = static_cast<int>(kDefaultDpi);

// What a box's picture holds while nothing of the box is shown: its first pixel,
// which no paint shows. A box holding it has nothing of its text drawn yet.
constexpr QRect kNothingShown(0, 0, 1, 1);

class PictureBox {
public:
    explicit PictureBox(int dpiX = kDocumentDpi, int dpiY = kDocumentDpi, ColorRef backColor = kWhite);
    virtual ~PictureBox() = default;
    PictureBox(const PictureBox&) = delete;
    PictureBox& operator=(const PictureBox&) = delete;

    // The device context drawing into the picture (virtual so a test can watch it).
    virtual DeviceContext& hDC() { return dc_; }

    // Size in whole pixels (the client rectangle's right and bottom).
    QSize SizePx() const { return dc_.size(); }
    // New size; the picture becomes the back colour. A box is never less than 1 x 1 pixel.
    void SetSizePx(QSize size);
    // Size given in millimetres, taken to the nearest whole pixels.
    void SetSizeMm(double width, double height);
    // The whole pixels a size in millimetres takes (error 6 past what a size holds).
    QSize PixelsOf(double width, double height) const;
    // Clears the picture to the back colour.
    void Cls();
    // A mark over the picture: a whole row (horizontal) or column at the pixel
    // given, drawn by inverting it, at most one per direction. Placing a mark
    // removes the one standing before; a place outside the picture draws none.
    // Clearing or resizing the picture removes the marks with the rest, so a mark
    // is only ever taken away where one is drawn.
    void PlaceMark(bool horizontal, int at);
    void RemoveMark(bool horizontal);
    ColorRef BackColor() const { return backColor_; }
    void SetBackColor(ColorRef color);
    int DpiX() const { return dpiX_; }
    int DpiY() const { return dpiY_; }
    const QImage& Picture() const { return dc_.image(); }
    // The picture's pixels per pixel of the box, as it was last cleared or resized.
    double PixelRatio() const { return dc_.PixelRatio(); }
    // The ratio the next clearing or resizing takes (of a box that has no say of its own).
    void SetPixelRatio(double ratio) { ratio_ = ratio; }
    // The part of the box its picture holds, in the box's pixels (the whole box unless
    // only part of it is shown, see WantedWindow); the picture's offset() is its corner.
    QRect PictureWindow() const { return dc_.Window(); }
    // The part a picture of a box of that size would hold now.
    QRect WindowFor(QSize size) const;
    // Where the picture shows when the whole box is shown on `whole` (pixels of what
    // shows it): a picture holding part of its box shows where the whole picture's
    // pixels of that part would.
    QRectF PicturePlace(const QRectF& whole) const;
    // The part the next clearing or resizing keeps (of a box that has no say of its
    // own); a null rectangle keeps the whole box.
    void SetWindow(const QRect& window) { window_ = window; }
    // The part of the box its picture holds from the next clearing or resizing on,
    // whatever the box would hold, until a null rectangle is given: a field drawn at
    // its text's size and then stretched to its box is drawn only where it maps to
    // what the box will hold.
    void SetDrawnPart(const QRect& part) { drawnPart_ = part; }
    // The size what the box shows was drawn at before it was stretched to the box,
    // an empty size when it was drawn at the box's own: a box stretched far beyond
    // its drawing may hold only part of its picture (see WantedWindow).
    void SetStretchedFrom(QSize size) { stretchedFrom_ = size; }
    QSize StretchedFrom() const { return stretchedFrom_; }
    // A drawing begins: the ratio the box wants is taken once for every clearing and
    // resizing until it ends (what the box is shown on cannot change meanwhile), and
    // whatever sizes the box takes meanwhile, what shows it learns of the last alone.
    void BeginDrawing();
    // Drawing is done: what it holds beyond the picture is let go, so a box drawn
    // and then only shown costs its picture alone.
    void EndDrawing();
    // Shows what was drawn: the widget showing the picture repaints.
    virtual void Refresh() {}

protected:
    virtual void SizeChanged() {}
    // Pixels of the picture for each pixel the box measures, taken whenever the
    // picture is cleared or resized: a box shown larger than its pixels is drawn
    // at the size it is shown.
    virtual double WantedPixelRatio() const { return ratio_; }
    // The part of a box of the given size that its picture holds: a null rectangle
    // for the whole box. Taken whenever the picture is cleared or resized.
    virtual QRect WantedWindow(QSize /*size*/) const { return window_; }

private:
    // The window the picture takes at a clearing or resizing to that size.
    QRect WindowNow(QSize size) const;
    // The ratio a clearing or resizing takes.
    double RatioNow() const { return drawing_ ? heldRatio_ : WantedPixelRatio(); }

    int dpiX_;
    int dpiY_;
    ColorRef backColor_;
    double ratio_ = 1.0;
    bool drawing_ = false;
    double heldRatio_ = 1.0; // while a drawing lasts
    QSize sizeBefore_;       // when the drawing began
    QRect window_;
    QRect drawnPart_;
    QSize stretchedFrom_;
    ImageDeviceContext dc_;
    int markRow_ = -1;
    int markColumn_ = -1;
};

// A borderless widget showing a picture box at its own size (the print preview's sheet).
class PictureBoxWidget : public QWidget, public PictureBox {
    Q_OBJECT
public:
    explicit PictureBoxWidget(QWidget* parent = nullptr);
    void Refresh() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void SizeChanged() override;
};

} // namespace platform
