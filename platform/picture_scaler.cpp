/*
 * Supplies the nearest-pixel stretch used to copy pictures between devices, and the alignment of a
 * device window to the pixel grid of its whole picture. OnWholePixels widens a window outward to
 * multiples of the shortest step of device pixels that maps to whole picture pixels at the ratio.
 * ScaledToNearest maps each target column and each row once through the exact integer stepper
 * Under. It then builds rows either from runs of contiguous source pixels or pixel by pixel, and
 * duplicates a row when the source row repeats.
 */
#include "platform/picture_scaler.h"

#include "platform/pixel_store_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// The fewest device pixels that make whole pixels of a picture at `ratio`: 2 at 1.5,
// 4 at 1.25, 48 at 110 per inch on a 96-per-inch desktop; 1 for a ratio no such step
// of a sound length makes whole.
int WholeStep(double ratio)
{
    // Longer steps are not looked for. Such a ratio gets 1, which leaves windows as given.
    constexpr int kLongest = 100;
    // The tolerance grows with n, since the rounding error of n * ratio grows with it; e.g. 1.25
    // gives 1.25, 2.5, 3.75, 5 and stops at 4.
    for (int n = 1; n <= kLongest; ++n)
        if (std::abs(n * ratio - std::round(n * ratio)) < 1e-9 * n)
            return n;
    return 1;
}

} // namespace

QRect OnWholePixels(const QRect& window, QSize size, double ratio)
{
    // A null window means the whole device and needs no widening, and a non-finite ratio cannot be
    // stepped.
    if (window.isNull() || !std::isfinite(ratio))
        return window;
    const int n = WholeStep(ratio);
    // Only the part inside the device is aligned.
    const QRect inside = window.intersected(QRect(QPoint(), size));
    if (n == 1 || inside.isEmpty())
        return window;
    const auto down = [n](int v) { return v / n * n; };
    // Rounded up in 64 bits so v + n - 1 cannot overflow, and held to the device edge, which need
    // not be a step multiple; e.g. with n 2, pixels 3 to 6 on a device 7 wide become pixels 2 to
    // 6.
    const auto up = [n](long long v, int edge) { return static_cast<int>(std::min<long long>((v + n - 1) / n * n, edge)); };
    const int left = down(inside.left());
    const int top = down(inside.top());
    const int right = up(static_cast<long long>(inside.x()) + inside.width(), size.width());
    const int bottom = up(static_cast<long long>(inside.y()) + inside.height(), size.height());
    return QRect(left, top, right - left, bottom - top);
}

QImage ScaledToNearest(const QImage& source, QPoint sourceAt, QSize sourceWhole, QSize size, QPoint targetAt,
                       QSize targetWhole, double ratio, QRgb fill)
{
    QImage out = MadePicture(size);
    out.setDotsPerMeterX(source.dotsPerMeterX());
    out.setDotsPerMeterY(source.dotsPerMeterY());
    // The result measures at the ratio given, whatever the source's.
    out.setDevicePixelRatio(ratio);
    // The source pixel under each target pixel's centre in turn, from the first, in
    // the source's part (-1 outside it): (2 (targetAt + at) + 1) sourceWhole /
    // (2 targetWhole) - sourceAt, stepped on without a division.
    class Under {
    public:
        // Positions are in the whole devices, so the parts either picture holds line up. With
        // doubled coordinates the centre of target pixel t is 2t + 1.
        Under(int targetAt, int targetWhole, int sourceWhole, int sourceAt, int sourceLength)
            : divisor_(2LL * targetWhole), sourceAt_(sourceAt), sourceLength_(sourceLength)
        {
            const long long first = (2LL * targetAt + 1) * sourceWhole;
            // Keeping a quotient and remainder lets Next advance by exact integer steps without
            // drift; e.g. 4 source pixels to 8 target give divisor 16, step 0 remainder 8, and
            // sources 0, 0, 1, 1, 2, 2, 3, 3.
            quotient_ = first / divisor_;
            remainder_ = first % divisor_;
            stepQuotient_ = 2LL * sourceWhole / divisor_;
            stepRemainder_ = 2LL * sourceWhole % divisor_;
        }
        int Next()
        {
            const long long whole = quotient_ - sourceAt_;
            quotient_ += stepQuotient_;
            remainder_ += stepRemainder_;
            if (remainder_ >= divisor_) {
                remainder_ -= divisor_;
                ++quotient_;
            }
            // Source positions outside the part the source holds give -1, which the caller fills.
            return whole >= 0 && whole < sourceLength_ ? static_cast<int>(whole) : -1;
        }

    private:
        long long divisor_, sourceAt_, sourceLength_;
        long long quotient_, remainder_, stepQuotient_, stepRemainder_;
    };
    struct Run {
        int to, from, length;
    };
    std::vector<Run> runs;
    std::vector<int> columns(size.width());
    int first = size.width(), last = -1;
    Under underColumn(targetAt.x(), targetWhole.width(), sourceWhole.width(), sourceAt.x(), source.width());
    for (int x = 0; x < size.width(); ++x) {
        const int from = underColumn.Next();
        columns[x] = from;
        if (from < 0)
            continue;
        first = std::min(first, x);
        last = x;
        // A column extends the last run when both its source and its target follow on from it.
        if (!runs.empty() && runs.back().from + runs.back().length == from && runs.back().to + runs.back().length == x)
            ++runs.back().length;
        else
            runs.push_back({x, from, 1});
    }
    int runLength = 0;
    for (const Run& r : runs)
        runLength += r.length;
    // When every column has a source pixel, no row needs the fill first.
    const bool covered = runLength == size.width();
    // Columns inside the source's part are one stretch of the row.
    const bool byPixel = runLength > 0 && runLength == last - first + 1 && runLength < 16 * qsizetype(runs.size());
    uchar* to = out.bits();
    const uchar* pixels = source.constBits();
    const qsizetype toLine = out.bytesPerLine();
    const qsizetype fromLine = source.bytesPerLine();
    // Next never returns below -1, so -2 matches no row and the first row is always built.
    int previousRow = -2;
    Under underRow(targetAt.y(), targetWhole.height(), sourceWhole.height(), sourceAt.y(), source.height());
    for (int y = 0; y < size.height(); ++y, to += toLine) {
        const int row = underRow.Next();
        // Rows outside the source repeat too, copying the filled row above.
        if (row == previousRow) {
            std::memcpy(to, to - toLine, size.width() * sizeof(QRgb));
            continue;
        }
        auto* line = reinterpret_cast<QRgb*>(to);
        // A row partly outside the source gets the fill before its mapped columns overwrite it.
        if (row < 0 || !covered)
            std::fill(line, line + size.width(), fill);
        if (row >= 0) {
            const auto* from = reinterpret_cast<const QRgb*>(pixels + row * fromLine);
            if (byPixel) {
                for (int x = first; x <= last; ++x)
                    line[x] = from[columns[x]];
            } else {
                for (const Run& r : runs)
                    std::memcpy(line + r.to, from + r.from, r.length * sizeof(QRgb));
            }
        }
        previousRow = row;
    }
    return out;
}

} // namespace platform
