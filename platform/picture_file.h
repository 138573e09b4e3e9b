#pragma once
// Pictures imported into a document: read from a file for showing, printing and
// measuring. Bitmaps, JPEG, GIF, icons, cursors and PNG come from Qt's image
// readers; Windows metafiles and enhanced metafiles are played record by record
// onto a painter, so they stay sharp at every scale.

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace platform {

// Larger picture files are refused before they are read.
inline constexpr qint64 kMaxPictureFileBytes = 64LL * 1024 * 1024;
// Larger decoded bitmaps are refused before they are decoded.
inline constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;

class PictureFile {
public:
    enum class Kind { None, Raster, Wmf, Emf };

    PictureFile() = default;
    // Reads a picture from a regular file within kMaxPictureFileBytes. Raises the
    // file's read error (53, 75, 76, 7), or 481 when it holds no readable picture.
    static PictureFile Load(const QString& path);
    // The same from bytes already read.
    static PictureFile FromBytes(const QByteArray& data);

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::None; }
    // Natural size in millimetres: a bitmap at its own resolution (96 per inch
    // when it gives none), a metafile at its frame.
    double WidthMm() const { return widthMm_; }
    double HeightMm() const { return heightMm_; }
    // Draws the whole picture stretched into target (painter coordinates).
    void Draw(QPainter& painter, const QRectF& target) const;
    // The picture drawn at size over a background (transparent when invalid).
    QImage Render(QSize size, const QColor& background = QColor()) const;

private:
    Kind kind_ = Kind::None;
    QImage image_;
    QByteArray data_;
    double widthMm_ = 0;
    double heightMm_ = 0;
};

} // namespace platform
