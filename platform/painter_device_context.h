#pragma once
// Device contexts drawn with QPainter: on a picture of any resolution (field boxes,
// buffers, the preview sheet) and on a printer.

#include "platform/device_context.h"
// What drawing costs and the limits pictures are made within, reached through here.
#include "platform/face_lookup.h"
#include "platform/glyph_drawing.h"
#include "platform/pixel_store.h"

#include <QImage>
#include <QPainter>

#include <memory>

class QPrinter;

namespace platform {

struct FontRealisation;

class PainterDeviceContext : public DeviceContext {
public:
    ~PainterDeviceContext() override;

    int GetDeviceCaps(DeviceCap index) override;
    FontHandle CreateFontIndirect(const LogFont& font) override;
    FontHandle SelectObject(FontHandle font) override;
    bool DeleteObject(FontHandle font) override;
    QSize GetTextExtentPoint32(const QString& text) override;
    TextMetrics GetTextMetrics() override;
    TextMeasure MeasureText(const QString& text) override;
    bool GetCharABCWidths(unsigned first, unsigned last, AbcWidth* widths) override;
    unsigned GetTextAlign() override;
    unsigned SetTextAlign(unsigned align) override;
    ColorRef SetTextColor(ColorRef color) override;
    int SetBkMode(int mode) override;
    ColorRef SetBkColor(ColorRef color) override;
    bool SetTextJustification(int extra, int count) override;
    bool TextOut(int x, int y, const QString& text) override;
    void ScaleText(double sx, double sy) override;
    void SetPen(ColorRef color, int width) override;
    void SetBrush(ColorRef color, bool hollow) override;
    bool MoveToEx(int x, int y) override;
    bool LineTo(int x, int y) override;
    bool Rectangle(int left, int top, int right, int bottom) override;
    bool BitBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy, unsigned rop) override;
    bool StretchBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy, int sw, int sh,
                    unsigned rop) override;
    bool DrawPicture(int x, int y, int width, int height, const QImage& picture) override;

protected:
    PainterDeviceContext(int dpiX, int dpiY);

    // The painter, active on the device; nullptr when the device cannot be painted.
    virtual QPainter* ActivePainter() = 0;
    // The pixels of the painter's device that the picture drawn on takes: all of them,
    // unless the device is shared by pictures in turn.
    virtual QRectF DrawnPixels(const QPainter& p) const;
    // Paper size and the offset of the drawable area on it, device pixels.
    virtual QSize PhysicalSize() = 0;
    virtual QPoint PhysicalOffset() { return {}; }

    int dpiX_;
    int dpiY_;

private:
    const FontRealisation& Current();
    bool Blit(const QRect& target, DeviceContext& source, const QRect& from, unsigned rop);

    std::unique_ptr<FontObject> stock_;
    FontHandle selected_;
    unsigned align_ = TA_LEFT | TA_TOP;
    ColorRef textColor_ = kBlack;
    int bkMode_ = OPAQUE;
    ColorRef bkColor_ = kWhite;
    int justifyExtra_ = 0;
    int justifyCount_ = 0;
    ColorRef penColor_ = kBlack;
    int penWidth_ = 1;
    ColorRef brushColor_ = kWhite;
    bool brushHollow_ = false;
    QPoint position_;
    QTransform textScale_;
};

// Draws into a picture of its own (opaque RGB) at the given resolution. The engine
// that draws on pixels is made for them and lives as long as they do, and making it
// costs more than drawing a field's text: so a picture the one shared drawing surface
// can hold is drawn there, its pixels put in the surface's corner when a drawing
// begins and taken back when it ends (or when something reads them), and the surface
// keeps its engine from one drawing to the next. One picture draws there at a time:
// the next to draw ends the drawing of the one before. A larger picture is drawn on
// its own pixels.
class ImageDeviceContext : public PainterDeviceContext {
public:
    ImageDeviceContext(QSize size, int dpiX, int dpiY, ColorRef fill = kWhite);
    ~ImageDeviceContext() override;
    ImageDeviceContext(const ImageDeviceContext&) = delete;
    ImageDeviceContext& operator=(const ImageDeviceContext&) = delete;

    // The picture as drawn so far.
    const QImage& image() const;
    // The size in the device's pixels, what every drawing call measures in.
    QSize size() const { return size_; }
    // How many pixels of the picture make one of the device's pixels each way: a
    // picture shown on a denser screen is drawn at that screen's density, while
    // every measurement and coordinate stays in the device's pixels. Taken when
    // the picture is next cleared or resized; a ratio below 1, or one that would
    // make the picture larger than any that can be made, draws at 1.
    void SetPixelRatio(double ratio);
    double PixelRatio() const { return ratio_; }
    // The part of the device the picture holds, in the device's pixels: drawing
    // anywhere on the device measures and places as ever, but only what falls in
    // that part is kept, so a device far larger than what is shown of it costs no
    // more than that part. A null window (the default) holds the whole device.
    // Taken, within the device, when the picture is next cleared or resized; a
    // window with nothing within the device holds its top-left pixel. The
    // picture's offset() is where the part begins.
    void SetWindow(const QRect& window) { wantedWindow_ = window; }
    QRect Window() const { return window_; }
    // A new picture of that size (at least 1 x 1 pixel), all in the colour given;
    // error 480 when no picture that large can be made.
    void Resize(QSize size, ColorRef fill);
    void Fill(ColorRef color);
    // Inverts every pixel of the rectangle (clipped to the picture): inverting the
    // same rectangle twice leaves the picture as it was.
    void InvertRect(const QRect& rect);

    bool BitBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy, unsigned rop) override;
    bool StretchBlt(int x, int y, int width, int height, DeviceContext& source, int sx, int sy, int sw, int sh,
                    unsigned rop) override;
    const QImage* SourceImage() override;
    // Drawing is done: the painter is let go, with the shared surface (the pixels
    // drawn there taken back) or the paint engine made for the picture's own pixels
    // (some kilobytes), the picture keeping its pixels alone; the next drawing takes
    // them again.
    void LetGo();

protected:
    QPainter* ActivePainter() override;
    QRectF DrawnPixels(const QPainter& p) const override;
    QSize PhysicalSize() override { return size_; }

private:
    // Ends the drawing; pixels drawn on the shared surface are taken back.
    void EndPainting();
    // Ends the drawing, throwing away what it drew (the picture is cleared or goes).
    void DropPainting();
    // The shared surface holding this picture's pixels in its corner, ready to draw
    // on; nullptr when it cannot hold them.
    QImage* TakeSurface();
    // The pixels drawn on the shared surface, taken back into the picture.
    void TakeFromSurface() const;
    // The picture's pixels where they lie on the shared surface, read-only and good
    // until the surface is next taken; a null picture when they are not there.
    QImage SurfaceView() const;
    // The picture's pixels are its own before it writes into them.
    void Own();
    void TakeRatio();
    void TakeWindow();
    // The picture's own size: the part the picture holds at the ratio in force.
    QSize PixelSize() const;
    // Replaces the whole picture by a copy of the whole source, when that is what a copy asks.
    bool CoverWith(const QRect& target, DeviceContext& source, const QRect& from, unsigned rop);

    // A fill or a new size is only noted; the pixels are made when something reads or
    // draws them, so a picture cleared, resized and then covered by a copy is made once.
    mutable QImage image_;
    mutable bool pending_ = true;
    ColorRef pendingColor_;
    QSize size_;
    double ratio_ = 1.0;
    double wantedRatio_ = 1.0;
    QRect window_;
    QRect wantedWindow_;
    QPainter painter_;
    // The picture's pixels are on the shared surface, the painter drawing there.
    bool onSurface_ = false;
};

// Draws on a printer page through the print job's painter (begun on the printer,
// unclipped to the page: the origin is the printable area's top-left corner).
class PrinterDeviceContext : public PainterDeviceContext {
public:
    PrinterDeviceContext(QPrinter& printer, QPainter& painter);

    const QImage* SourceImage() override { return nullptr; }

protected:
    QPainter* ActivePainter() override;
    QSize PhysicalSize() override;
    QPoint PhysicalOffset() override;

private:
    QPrinter& printer_;
    QPainter& painter_;
};

} // namespace platform
