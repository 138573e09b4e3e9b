#pragma once
// UserControl1: the millimetre ruler of the Gradulo library. The object holds the
// ruler's state and its persistent scale image; its widget (RulerSurface) shows
// the image with the reference line `refe` above it and raises the mouse events.

#include "ruler/ruler_interface.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <atomic>

namespace ruler {

class UserControl1;

// A straight line element, in the control's millimetres.
struct LineElement {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// The control's window: shows the scale image and the line, passes on its events.
class RulerSurface : public QWidget {
public:
    explicit RulerSurface(UserControl1* owner);
    ~RulerSurface() override;
    // The object is going away; the surface outlives it only until it is deleted.
    void Detach() { owner_ = nullptr; }
    bool Dispatching() const { return dispatching_ > 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void RaiseMouse(int32_t id, QMouseEvent* event, bool released);

    UserControl1* owner_;
    int dispatching_ = 0;
};

class UserControl1 final : public IUserControl1 {
public:
    UserControl1();
    ~UserControl1();

    void* QueryInterface(std::string_view iid) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    platform::Variant Invoke(int32_t dispId, platform::InvokeKind kind, std::span<platform::Variant> args) override;
    QWidget* widget() override;
    void Advise(platform::IEventSink* sink) override;

    void VISDATA() override;
    bool get_Orientation() override { return Orientation_; }
    void put_Orientation(bool value) override;
    int16_t get_RWidth() override { return RWidth_; }
    void put_RWidth(int16_t twips) override { RWidth_ = twips; }
    int32_t get_RLongitud() override { return RLongitud_; }
    void put_RLongitud(int32_t twips) override;
    double get_INICIx() override { return INICIx_; }
    void put_INICIx(double pixels) override;
    double get_SitoCerox() override { return SitoCerox_; }
    void put_SitoCerox(double value) override { SitoCerox_ = value; }
    double get_SitoCeroY() override { return SitoCeroY_; }
    void put_SitoCeroY(double value) override { SitoCeroY_ = value; }
    double get_pas() override { return pas_; }
    void put_pas(double millimetresPerUnit) override { pas_ = millimetresPerUnit; }
    double get_WALTO() override { return WALTO_; }
    void put_WALTO(double value) override { WALTO_ = value; }
    double get_WANCHO() override { return WANCHO_; }
    void put_WANCHO(double value) override { WANCHO_ = value; }
    int16_t get_iniciox() override { return iniciox_; }
    void put_iniciox(int16_t value) override { iniciox_ = value; }
    int16_t get_inicioy() override { return inicioy_; }
    void put_inicioy(int16_t value) override { inicioy_ = value; }
    int16_t get_posx() override;
    void put_posx(int16_t pixels) override;

    // Called by the surface.
    void UserControl_Resize();
    void Paint(QWidget& surface, const QRect& dirty) const;
    void RaiseEvent(int32_t id, std::span<platform::Variant> args);
    void SurfaceDestroyed() { surface_ = nullptr; }

private:
    void DibujaHorizontal();
    void DibujaVertical();
    void Dibuja(bool horizontal);
    int16_t MmAPixeles(double millimetres) const;
    double Dpi() const;
    int TwipsToPixels(double twips) const;
    double ScaleWidth() const;
    double ScaleHeight() const;
    // The size the control always takes: RWidth x RLongitud, transposed when vertical.
    QSize ForcedSize() const;
    bool SetSize(QSize size); // false when the size was already this one
    QRect LineRect() const;
    void MoveLine(const LineElement& to);

    std::atomic<uint32_t> refs_{1};
    QPointer<RulerSurface> surface_;
    platform::IEventSink* sink_ = nullptr;
    mutable double dpi_ = 96.0; // the surface's last known resolution
    QFont font_;
    QImage image_; // the persistent scale image
    struct LabelWidths {
        double digits;  // the number alone
        double written; // as written, with the blank in place of a plus sign
    };
    QHash<qint64, LabelWidths> labelWidths_; // in pixels, at labelWidthsDpi_
    double labelWidthsDpi_ = 0;
    bool resizing_ = false;
    int sizeEvents_ = 0;

    bool Orientation_ = true;
    int16_t RWidth_ = 500;
    int32_t RLongitud_ = 39685;
    int16_t INICIx_ = 50;
    double pas_ = 1.0;
    double SitoCerox_ = 0, SitoCeroY_ = 0, WALTO_ = 0, WANCHO_ = 0;
    int16_t iniciox_ = 0, inicioy_ = 0;
    LineElement refe;
};

// Objects and factories alive in this library, for DllCanUnloadNow.
std::atomic<long>& LiveObjects();

} // namespace ruler
