#include "printing/print_pictures.h"

#include "platform/picture_file.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {
// No sheet needs a picture beyond this many megabytes once decoded.
constexpr int kPictureAllocationLimitMb = 256;
constexpr qint64 kMaxPictureFileBytes = qint64(256) * 1024 * 1024;
// Metafiles are played onto a bitmap of this many dots an inch for a job (fewer when
// the bitmap would pass the decoded picture limit).
constexpr double kMetafileDpi = 300;

// A metafile drawn as a bitmap, its resolution set so that it measures its frame.
QImage RenderMetafile(const QString& path)
{
    const platform::PictureFile metafile = platform::PictureFile::Load(path);
    const bool isMetafile =
        metafile.kind() == platform::PictureFile::Kind::Wmf || metafile.kind() == platform::PictureFile::Kind::Emf;
    if (!isMetafile || !(metafile.WidthMm() > 0) || !(metafile.HeightMm() > 0))
        rt::Raise(rt::ErrInvalidPicture);
    const double squareInches = metafile.WidthMm() * metafile.HeightMm() / (25.4 * 25.4);
    const double dpi = std::min(kMetafileDpi, std::sqrt(double(platform::kMaxPicturePixels) / squareInches));
    const QSize pixels(std::max(1, static_cast<int>(std::lround(metafile.WidthMm() * dpi / 25.4))),
                       std::max(1, static_cast<int>(std::lround(metafile.HeightMm() * dpi / 25.4))));
    QImage picture = metafile.Render(pixels);
    if (picture.isNull())
        rt::Raise(rt::ErrInvalidPicture);
    picture.setDotsPerMeterX(static_cast<int>(std::lround(pixels.width() * 1000.0 / metafile.WidthMm())));
    picture.setDotsPerMeterY(static_cast<int>(std::lround(pixels.height() * 1000.0 / metafile.HeightMm())));
    return picture;
}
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
    // Qt reads no metafile: those are played by the picture reader.
    if (picture.isNull())
        return RenderMetafile(path);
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

QRect PictureRectAt(const QImage& picture, double x, double y, int resolutionX, int resolutionY)
{
    const double dpiX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() * 0.0254 : 96.0;
    const double dpiY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() * 0.0254 : 96.0;
    const int w = static_cast<int>(std::lround(picture.width() * resolutionX / dpiX));
    const int h = static_cast<int>(std::lround(picture.height() * resolutionY / dpiY));
    return QRect(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), w, h);
}
