#include "platform/picture_file.h"
#include "support/error_of.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/stat.h>

using platform::PictureFile;
using testsupport::ErrorOf;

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

namespace {

// Little-endian words appended to a metafile under construction.
struct Bytes {
    QByteArray data;
    Bytes& u16(quint32 v)
    {
        data += static_cast<char>(v & 0xFF);
        data += static_cast<char>((v >> 8) & 0xFF);
        return *this;
    }
    Bytes& u32(quint32 v) { return u16(v & 0xFFFF).u16(v >> 16); }
};

// A 40 x 30 mm Windows metafile (0.1 mm units) whose left half is a red rectangle.
QByteArray RedHalfWmf()
{
    Bytes placeable;
    placeable.u32(0x9AC6CDD7).u16(0).u16(0).u16(0).u16(400).u16(300).u16(254).u32(0);
    quint16 checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= static_cast<quint16>(static_cast<unsigned char>(placeable.data[2 * i])
                                         | (static_cast<unsigned char>(placeable.data[2 * i + 1]) << 8));
    placeable.u16(checksum);

    Bytes records;
    records.u32(5).u16(0x020B).u16(0).u16(0);                          // window origin
    records.u32(5).u16(0x020C).u16(300).u16(400);                      // window extent
    records.u32(7).u16(0x02FC).u16(0).u32(0x0000FF).u16(0);            // red solid brush
    records.u32(4).u16(0x012D).u16(0);                                 // select it
    records.u32(8).u16(0x02FA).u16(5).u16(0).u16(0).u32(0);            // null pen
    records.u32(4).u16(0x012D).u16(1);                                 // select it
    records.u32(7).u16(0x041B).u16(300).u16(200).u16(0).u16(0);        // rectangle 0,0 - 200,300
    records.u32(3).u16(0);                                             // end
    Bytes header;
    const quint32 words = 9 + static_cast<quint32>(records.data.size()) / 2;
    header.u16(1).u16(9).u16(0x0300).u32(words).u16(2).u32(8).u16(0);
    return placeable.data + header.data + records.data;
}

// A 40 x 30 mm enhanced metafile (a 400 x 300 pixel device) whose left half is a red rectangle.
QByteArray RedHalfEmf(bool withText = false)
{
    Bytes records;
    if (withText) {
        // A 100-pixel Liberation Sans "HH" in black at 220,100 on the white half.
        records.u32(82).u32(332).u32(2).u32(static_cast<quint32>(-100)).u32(0).u32(0).u32(0).u32(400).u32(0).u32(0);
        for (const char ch : QByteArray("Liberation Sans"))
            records.u16(static_cast<unsigned char>(ch));
        while (records.data.size() < 332)
            records.u16(0);
        records.u32(37).u32(12).u32(2);
        records.u32(84).u32(88).u32(0).u32(0).u32(0).u32(0).u32(1).u32(0).u32(0);
        records.u32(220).u32(100).u32(2).u32(76).u32(0).u32(0).u32(0).u32(0).u32(0).u32(80);
        records.u16('H').u16('H').u32(60).u32(60);
    }
    records.u32(39).u32(24).u32(1).u32(0).u32(0x0000FF).u32(0); // brush 1: solid red
    records.u32(37).u32(12).u32(1);                             // select it
    records.u32(37).u32(12).u32(0x80000008);                    // stock null pen
    records.u32(43).u32(24).u32(0).u32(0).u32(200).u32(300);    // rectangle
    records.u32(14).u32(20).u32(0).u32(16).u32(20);             // end
    Bytes header;
    const quint32 total = 108 + static_cast<quint32>(records.data.size());
    header.u32(1).u32(108);
    header.u32(0).u32(0).u32(399).u32(299);   // bounds, device pixels
    header.u32(0).u32(0).u32(4000).u32(3000); // frame, 0.01 mm
    header.u32(0x464D4520).u32(0x10000).u32(total).u32(withText ? 9 : 6).u16(3).u16(0);
    header.u32(0).u32(0).u32(0);              // no description, no palette
    header.u32(400).u32(300).u32(40).u32(30); // device pixels and millimetres
    header.u32(0).u32(0).u32(0).u32(40000).u32(30000);
    return header.data + records.data;
}

} // namespace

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
