#pragma once
// A device context that records every call made on it and passes it on to the device
// it wraps, so a test sees the order of the calls and their answers while the
// drawing still happens.

#include "platform/device_context.h"
#include "platform/picture_box.h"

#include <QStringList>

#include <vector>

namespace testsupport {

class RecordingDeviceContext : public platform::DeviceContext {
public:
    struct Call {
        QString name;
        std::vector<long long> args; // the call's arguments (and, for queries, what they answered)
        QString text;                // the text of a text call
        platform::LogFont font;      // the description a font was created from
    };

    explicit RecordingDeviceContext(platform::DeviceContext& inner) : inner_(inner) {}

    std::vector<Call> calls;
    QStringList Names() const;
    // The first call of that name, or nullptr.
    const Call* Find(const QString& name) const;
    // Every call of that name, in order.
    std::vector<const Call*> All(const QString& name) const;

    int GetDeviceCaps(platform::DeviceCap index) override;
    platform::FontHandle CreateFontIndirect(const platform::LogFont& font) override;
    platform::FontHandle SelectObject(platform::FontHandle font) override;
    bool DeleteObject(platform::FontHandle font) override;
    QSize GetTextExtentPoint32(const QString& text) override;
    platform::TextMetrics GetTextMetrics() override;
    platform::TextMeasure MeasureText(const QString& text) override;
    bool GetCharABCWidths(unsigned first, unsigned last, platform::AbcWidth* widths) override;
    unsigned GetTextAlign() override;
    unsigned SetTextAlign(unsigned align) override;
    platform::ColorRef SetTextColor(platform::ColorRef color) override;
    int SetBkMode(int mode) override;
    platform::ColorRef SetBkColor(platform::ColorRef color) override;
    bool SetTextJustification(int extra, int count) override;
    bool TextOut(int x, int y, const QString& text) override;
    void ScaleText(double sx, double sy) override;
    void SetPen(platform::ColorRef color, int width) override;
    void SetBrush(platform::ColorRef color, bool hollow) override;
    bool MoveToEx(int x, int y) override;
    bool LineTo(int x, int y) override;
    bool Rectangle(int left, int top, int right, int bottom) override;
    bool BitBlt(int x, int y, int width, int height, platform::DeviceContext& source, int sx, int sy,
                unsigned rop) override;
    bool StretchBlt(int x, int y, int width, int height, platform::DeviceContext& source, int sx, int sy, int sw,
                    int sh, unsigned rop) override;
    bool DrawPicture(int x, int y, int width, int height, const QImage& picture) override;
    const QImage* SourceImage() override { return inner_.SourceImage(); }

    // The fonts created through this device and not deleted yet.
    int liveFonts = 0;

private:
    Call& Record(const char* name, std::vector<long long> args, const QString& text = QString());
    platform::DeviceContext& inner_;
};

// A picture box whose device context records the calls made on it.
class RecordingPictureBox : public platform::PictureBox {
public:
    using platform::PictureBox::PictureBox;
    platform::DeviceContext& hDC() override { return recorder; }

    RecordingDeviceContext recorder{platform::PictureBox::hDC()};
};

} // namespace testsupport
