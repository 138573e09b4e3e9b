/*
 * Turns file bytes into a PictureFile. Metafiles are recognised by their headers, sized from their
 * frames and kept as bytes to be played at draw time. Anything else is decoded once by Qt's image
 * readers into a raster and sized from its resolution. Draw dispatches on the kind, and Render
 * paints through Draw into a fresh image. A picture that cannot be sized or decoded raises the
 * invalid-picture error.
 */
#include "platform/picture_file.h"

#include "platform/metafile_players.h"
#include "platform/units.h"
#include "runtime/errors.h"
#include "runtime/regular_file.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace platform {

namespace {

[[noreturn]] void NotAPicture()
{
    rt::Raise(rt::ErrInvalidPicture);
}

// Millimetres of `pixels` at the bitmap's own resolution (dots per metre).
double RasterMm(int pixels, int dotsPerMetre)
{
    // Without a recorded resolution the pixels count at the default dpi; e.g. 378 pixels at 3780
    // dots per metre make 100 mm.
    if (dotsPerMetre > 0)
        return pixels * 1000.0 / dotsPerMetre;
    return PixelsToMm(pixels, kDefaultDpi);
}

QImage ReadRaster(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format comes from the bytes themselves, since a buffer has no file name to go by.
    reader.setDecideFormatFromContent(true);
    // Read from the header alone; an invalid size skips the check and leaves the decoding to
    // decide.
    const QSize size = reader.size();
    // A header may promise a huge picture from a few bytes: refuse it before
    // anything is allocated for it.
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > kMaxPicturePixels)
        rt::Raise(rt::ErrOutOfMemory);
    QImage image = reader.read();
    if (image.isNull())
        NotAPicture();
    return image;
}

} // namespace

PictureFile PictureFile::Load(const QString& path)
{
    return FromBytes(rt::ReadRegularFile(path, kMaxPictureFileBytes));
}

PictureFile PictureFile::FromBytes(const QByteArray& data)
{
    PictureFile picture;
    // WMF is tested first. Bytes that look like either metafile never reach the raster readers,
    // even when their frame cannot be read.
    const bool wmf = metafile::LooksLikeWmf(data);
    if (wmf || metafile::LooksLikeEmf(data)) {
        const bool sized = wmf ? metafile::WmfSizeMm(data, picture.widthMm_, picture.heightMm_)
                               : metafile::EmfSizeMm(data, picture.widthMm_, picture.heightMm_);
        if (!sized)
            NotAPicture();
        picture.kind_ = wmf ? Kind::Wmf : Kind::Emf;
        // The metafile is kept whole and played again at each Draw, at the target's scale.
        picture.data_ = data;
        return picture;
    }
    picture.image_ = ReadRaster(data);
    picture.kind_ = Kind::Raster;
    picture.widthMm_ = RasterMm(picture.image_.width(), picture.image_.dotsPerMeterX());
    picture.heightMm_ = RasterMm(picture.image_.height(), picture.image_.dotsPerMeterY());
    return picture;
}

void PictureFile::Draw(QPainter& painter, const QRectF& target) const
{
    // An empty target draws nothing for any kind, so the players never get a zero-sized rectangle.
    if (target.isEmpty())
        return;
    switch (kind_) {
    case Kind::None:
        return;
    case Kind::Raster:
        painter.drawImage(target, image_);
        return;
    case Kind::Wmf:
        metafile::PlayWmf(data_, painter, target);
        return;
    case Kind::Emf:
        metafile::PlayEmf(data_, painter, target);
        return;
    }
}

QImage PictureFile::Render(QSize size, const QColor& background) const
{
    // The image is at least 1 x 1 so it is never null. The draw target keeps the requested size,
    // so an empty size leaves only the background.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(background.isValid() ? background : QColor(Qt::transparent));
    QPainter painter(&image);
    // Rasters stretched to the size are scaled smoothly.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

} // namespace platform
