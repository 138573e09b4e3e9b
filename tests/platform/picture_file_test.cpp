#include "platform/picture_file.h"
#include "support/error_of.h"
#include "support/metafiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/stat.h>

using platform::PictureFile;
using testsupport::ErrorOf;
using testsupport::RedHalfEmf;
using testsupport::RedHalfWmf;

namespace {

// A 400 x 300 pixel picture at 254 per inch (40 x 30 mm): red left half, blue right half.
QImage HalfRedHalfBlue()
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, 200, 300, Qt::red);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    return image;
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A 1 x 1 GIF whose one pixel is red, put together from the format's layout.
QByteArray RedPixelGif()
{
    static const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, // screen 1x1, 2-colour table
        0xFF, 0, 0, 0, 0, 0,                                  // red, black
        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,                      // image 1x1 at 0,0
        2, 2, 0x44, 0x01, 0,                                  // LZW: clear, 0, end
        0x3B};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }

} // namespace

TEST(PictureFile, ReadsEachRasterTypeAtItsNaturalSize)
{
    QTemporaryDir dir;
    struct Case {
        const char* format;
        QSize pixels;
        double widthMm, heightMm;
    };
    // Icons and cursors carry no resolution: they measure at 96 per inch.
    const Case cases[] = {{"bmp", {400, 300}, 40, 30},
                          {"jpg", {400, 300}, 40, 30},
                          {"png", {400, 300}, 40, 30},
                          {"ico", {48, 48}, 48 * 25.4 / 96, 48 * 25.4 / 96},
                          {"cur", {32, 32}, 32 * 25.4 / 96, 32 * 25.4 / 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const QString path = dir.filePath(QStringLiteral("pic.") + QLatin1String(c.format));
        QImageWriter writer(path, c.format);
        ASSERT_TRUE(writer.write(HalfRedHalfBlue().scaled(c.pixels))) << writer.errorString().toStdString();
        const PictureFile pic = PictureFile::Load(path);
        EXPECT_EQ(pic.kind(), PictureFile::Kind::Raster);
        EXPECT_NEAR(pic.WidthMm(), c.widthMm, 0.05);
        EXPECT_NEAR(pic.HeightMm(), c.heightMm, 0.05);
        const QImage drawn = pic.Render({100, 100});
        EXPECT_TRUE(IsRed(drawn.pixel(10, 50)));
        EXPECT_TRUE(IsBlue(drawn.pixel(90, 50)));
    }

    const QString gif = dir.filePath(QStringLiteral("red.gif"));
    WriteBytes(gif, RedPixelGif());
    const PictureFile pic = PictureFile::Load(gif);
    EXPECT_NEAR(pic.WidthMm(), 25.4 / 96, 1e-4);
    EXPECT_TRUE(IsRed(pic.Render({4, 4}).pixel(2, 2)));
}

TEST(PictureFile, WhatHoldsNoPictureTakesTheFailurePath)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.bmp"));
    WriteBytes(text, "this is not a picture");
    QByteArray truncated;
    {
        QImage image = HalfRedHalfBlue();
        QImageWriter writer(dir.filePath(QStringLiteral("whole.png")), "png");
        ASSERT_TRUE(writer.write(image));
        QFile f(dir.filePath(QStringLiteral("whole.png")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        truncated = f.readAll().left(40);
    }
    const QString damaged = dir.filePath(QStringLiteral("damaged.png"));
    WriteBytes(damaged, truncated);
    const QString pipe = dir.filePath(QStringLiteral("pipe.bmp"));
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    // A PNG promising 20000 x 20000 pixels in 57 bytes.
    QByteArray huge("\x89PNG\r\n\x1a\n", 8);
    const QByteArray ihdr("\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 21);
    huge += ihdr;
    const quint32 crc = Crc32(ihdr.mid(4));
    for (int i = 3; i >= 0; --i)
        huge += static_cast<char>((crc >> (8 * i)) & 0xFF);
    huge += QByteArray("\0\0\0\0IDAT\x35\xaf\x06\x1e\0\0\0\0IEND\xae\x42\x60\x82", 24);
    const QString bomb = dir.filePath(QStringLiteral("bomb.png"));
    WriteBytes(bomb, huge);

    EXPECT_EQ(ErrorOf([&] { PictureFile::Load(text); }), rt::ErrInvalidPicture);
    EXPECT_EQ(ErrorOf([&] { PictureFile::Load(damaged); }), rt::ErrInvalidPicture);
    EXPECT_EQ(ErrorOf([&] { PictureFile::Load(pipe); }), rt::ErrPathFileAccess);
    EXPECT_EQ(ErrorOf([&] { PictureFile::Load(dir.filePath(QStringLiteral("missing.bmp"))); }), rt::ErrFileNotFound);
    EXPECT_EQ(ErrorOf([&] { PictureFile::Load(bomb); }), rt::ErrOutOfMemory);
}

TEST(PictureFile, PlaysMetafilesAtTheirNaturalSize)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
        PictureFile::Kind kind;
    } cases[] = {{"logo.wmf", RedHalfWmf(), PictureFile::Kind::Wmf}, {"logo.emf", RedHalfEmf(), PictureFile::Kind::Emf}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        WriteBytes(path, c.bytes);
        const PictureFile pic = PictureFile::Load(path);
        EXPECT_EQ(pic.kind(), c.kind);
        EXPECT_NEAR(pic.WidthMm(), 40, 0.01);
        EXPECT_NEAR(pic.HeightMm(), 30, 0.01);
        // Drawn at 2 pixels a millimetre and at 10: the red half stays the left half.
        for (const QSize size : {QSize(80, 60), QSize(400, 300)}) {
            const QImage drawn = pic.Render(size, Qt::white);
            const int w = size.width();
            const int h = size.height();
            EXPECT_TRUE(IsRed(drawn.pixel(w / 4, h / 2)));
            EXPECT_TRUE(IsRed(drawn.pixel(2, 2)));
            EXPECT_EQ(drawn.pixelColor(3 * w / 4, h / 2), QColor(Qt::white));
            EXPECT_EQ(drawn.pixelColor(w - 2, h - 2), QColor(Qt::white));
        }

        // Cut short inside its records, it is no picture.
        const QString cut = dir.filePath(QStringLiteral("cut_") + QString::fromLatin1(c.name));
        WriteBytes(cut, c.bytes.left(c.bytes.size() - 30));
        EXPECT_EQ(ErrorOf([&] { PictureFile::Load(cut); }), rt::ErrInvalidPicture);
    }
}

// Shape records whose coordinates lie millions of pixels beyond the picture: each
// draws what shows of it, and no more work than that. (The raster engine's own
// ellipse walks every device pixel of its outline: 64 of these would run for half
// an hour, past the test's time limit.)
TEST(PictureFile, ShapesFarBeyondThePictureCostWhatShows)
{
    // Each shape spans the picture's height and ends at device x = 256 (logical 1):
    // four million logical units above and below, scaled 256 times.
    constexpr quint32 left = quint32(-7999999), top = quint32(-4000000), right = 1, bottom = 4000000;
    const auto words = [](std::initializer_list<quint32> values) {
        QByteArray out;
        for (const quint32 v : values)
            for (int i = 0; i < 4; ++i)
                out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    const auto record = [&](quint32 type, const QByteArray& payload) {
        return words({type, quint32(8 + payload.size())}) + payload;
    };
    const auto halves = [](std::initializer_list<qint16> values) {
        QByteArray out;
        for (const qint16 v : values)
            out += char(v & 0xFF), out += char((quint16(v) >> 8) & 0xFF);
        return out;
    };
    const QByteArray bounds = words({0, 0, 399, 299});
    const struct {
        const char* name;
        QByteArray shape;
    } cases[] = {
        {"ellipse", record(42, words({left, top, right, bottom}))},
        {"rectangle", record(43, words({left, top, right, bottom}))},
        {"rounded rectangle", record(44, words({left, top, right, bottom, 1000, 1000}))},
        {"polygon", record(3, bounds + words({4, left, top, right, top, right, bottom, left, bottom}))},
        {"16-bit polygon", record(86, bounds + words({4}) + halves({-32768, -32768, 1, -32768, 1, 32767, -32768, 32767}))},
    };
    // The same ellipse in a Windows metafile, whose coordinates are 16-bit: in a
    // window of 25 x 3 units a unit is over a hundred pixels, so the ellipse ends one
    // unit right of the origin, between x = 128 and x = 384, and reaches millions of
    // pixels beyond the picture.
    {
        SCOPED_TRACE("Windows metafile ellipse");
        QByteArray records = halves({4, 0, 0x0103, 8})                                   // anisotropic mapping
                             + halves({5, 0, 0x020C, 3, 25})                               // window extent
                             + halves({7, 0, 0x02FC, 0}) + words({0x0000FF}) + halves({0})   // red brush
                             + halves({4, 0, 0x012D, 0})                                         // select it
                             + halves({8, 0, 0x02FA, 5, 0, 0}) + words({0})                      // null pen
                             + halves({4, 0, 0x012D, 1});                                        // select it
        for (int i = 0; i < 64; ++i)
            records += halves({7, 0, 0x0418, 16000, 1, -16000, -32000}); // bottom, right, top, left
        const QImage drawn = PictureFile::FromBytes(testsupport::Wmf400x300(records)).Render({400, 300}, Qt::white);
        for (const int y : {1, 150, 298}) {
            EXPECT_TRUE(IsRed(drawn.pixel(128, y))) << y;
            EXPECT_EQ(drawn.pixelColor(384, y), QColor(Qt::white)) << y;
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray records = record(17, words({8}))   // anisotropic mapping
                             + record(9, words({1, 1}))     // window extent
                             + record(11, words({256, 256})) // viewport extent
                             + record(39, words({1, 0, 0x0000FF, 0})) + record(37, words({1})) // red brush
                             + record(37, words({0x80000008}));                                 // null pen
        for (int i = 0; i < 64; ++i)
            records += c.shape;
        const QImage drawn = PictureFile::FromBytes(testsupport::Emf400x300(records)).Render({400, 300}, Qt::white);
        for (const int y : {1, 150, 298}) {
            EXPECT_TRUE(IsRed(drawn.pixel(128, y))) << y;
            EXPECT_EQ(drawn.pixelColor(384, y), QColor(Qt::white)) << y;
        }
    }
}

TEST(PictureFile, DrawsEnhancedMetafileText)
{
    const PictureFile pic = PictureFile::FromBytes(RedHalfEmf(true));
    const QImage drawn = pic.Render({400, 300}, Qt::white);
    int ink = 0;
    int stray = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 200; x < 400; ++x) {
            const bool dark = qGray(drawn.pixel(x, y)) < 100;
            const bool inBox = x >= 215 && x < 380 && y >= 95 && y < 205;
            (inBox ? ink : stray) += dark ? 1 : 0;
        }
    EXPECT_GT(ink, 1000);
    EXPECT_EQ(stray, 0);
}
