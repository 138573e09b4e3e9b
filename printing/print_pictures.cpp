#include "printing/print_pictures.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace {
// No sheet needs a picture beyond this many megabytes once decoded.
constexpr int kPictureAllocationLimitMb = 256;
constexpr qint64 kMaxPictureFileBytes = qint64(256) * 1024 * 1024;
} // namespace

QImage LoadPrintPicture(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        rt::Raise(rt::ErrFileNotFound);
    if (!info.isFile() || info.size() > kMaxPictureFileBytes)
        rt::Raise(rt::ErrInvalidPicture);
    QImageReader reader(path);
    reader.setAllocationLimit(kPictureAllocationLimitMb);
    QImage picture = reader.read();
    if (picture.isNull())
        rt::Raise(rt::ErrInvalidPicture);
    return picture;
}

const QImage* PrintPictureCache::Get(const QString& path)
{
    auto it = pictures_.find(path);
    if (it == pictures_.end()) {
        QImage picture;
        try {
            picture = LoadPrintPicture(path);
        } catch (const rt::RuntimeError& e) {
            if (informa_)
                informa_(e);
        }
        it = pictures_.insert(path, picture);
    }
    return it->isNull() ? nullptr : &*it;
}

void PaintPictureAt(platform::DeviceContext& dc, const QImage& picture, double x, double y, int resolutionX,
                    int resolutionY)
{
    const double dpiX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() * 0.0254 : 96.0;
    const double dpiY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() * 0.0254 : 96.0;
    const int w = static_cast<int>(std::lround(picture.width() * resolutionX / dpiX));
    const int h = static_cast<int>(std::lround(picture.height() * resolutionY / dpiY));
    dc.DrawPicture(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), w, h, picture);
}
