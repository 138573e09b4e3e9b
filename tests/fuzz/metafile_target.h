#pragma once
// The metafile picture readers: bytes that start like a metafile of the kind are
// a picture of that kind with a finite natural size, or refused as no picture;
// a picture is drawn only inside the box it is given.

#include "fuzz/fuzz_target.h"
#include "platform/metafile_players.h"
#include "platform/picture_file.h"
#include "runtime/errors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace fuzz {

// Text in a metafile needs the font database of a GUI application.
inline void EnsureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

inline void CheckMetafile(const uint8_t* data, size_t size, platform::PictureFile::Kind kind)
{
    using platform::PictureFile;
    const QByteArray bytes = Bytes(data, size);
    const bool looks = kind == PictureFile::Kind::Wmf ? platform::metafile::LooksLikeWmf(bytes)
                                                      : platform::metafile::LooksLikeEmf(bytes);
    if (!looks)
        return; // other bytes go to Qt's image readers
    EnsureGuiApplication();
    PictureFile picture;
    try {
        picture = PictureFile::FromBytes(bytes);
    } catch (const rt::RuntimeError& e) {
        FUZZ_CHECK(e.number() == rt::ErrInvalidPicture);
        return;
    }
    FUZZ_CHECK(picture.kind() == kind);
    FUZZ_CHECK(std::isfinite(picture.WidthMm()) && picture.WidthMm() > 0);
    FUZZ_CHECK(std::isfinite(picture.HeightMm()) && picture.HeightMm() > 0);

    constexpr int kSide = 48, kMargin = 8;
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        picture.Draw(painter, QRectF(kMargin, kMargin, kSide - 2 * kMargin, kSide - 2 * kMargin));
    }
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool inside = x >= kMargin && x < kSide - kMargin && y >= kMargin && y < kSide - kMargin;
            if (!inside)
                FUZZ_CHECK(qAlpha(image.pixel(x, y)) == 0);
        }
}

} // namespace fuzz
