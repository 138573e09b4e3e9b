/*
 * Tests the platform helpers that turn lengths between twips, millimetres and pixels at a device's
 * resolution, pack colours into integers with red in the low byte, and turn the program's
 * "label|pattern" file filters into Qt name filters. Each table of cases is checked both ways
 * where a conversion has an inverse.
 */
#include "platform/colour.h"
#include "platform/file_filter.h"
#include "platform/units.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform;

TEST(Units, OffscreenScreenAndWidgetsAre96Dpi)
{
    QWidget w;
    EXPECT_DOUBLE_EQ(LogicalDpi().x, 96.0);
    EXPECT_DOUBLE_EQ(LogicalDpi(&w).y, 96.0);
}

// An image whose dots per metre are zero falls back to kDefaultDpi; 10 pixels giving 150 twips is
// 10 × 1440 / 96.
TEST(Units, DeviceWithoutResolutionCountsAsDefault)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.setDotsPerMeterX(0);
    image.setDotsPerMeterY(0);
    const Dpi dpi = LogicalDpi(&image);
    EXPECT_DOUBLE_EQ(dpi.x, kDefaultDpi);
    EXPECT_DOUBLE_EQ(dpi.y, kDefaultDpi);
    EXPECT_DOUBLE_EQ(PixelsToTwips(10, dpi.x), 150.0);
}

TEST(Units, TwipsAndMillimetresToPixelsAndBack)
{
    struct Case {
        double twips, mm, dpi, pixelsFromTwips, pixelsFromMm;
    };
    // Pixels are twips × dpi / 1440 or mm × dpi / 25.4. For example, 6500 × 96 / 1440 = 433.33 and
    // 210 × 96 / 25.4 = 793.70.
    const Case cases[] = {
        {1440, 25.4, 96, 96, 96},      // one inch
        {15, 1, 96, 1, 96 / 25.4},     // one pixel at 96 dpi is 15 twips
        {6500, 210, 96, 433.333333333333, 793.700787401575}, // default main width, A4 width
        {1440, 25.4, 600, 600, 600},   // a printer
        {0, 0, 120, 0, 0},
        {-720, -12.7, 120, -60, -60},  // lengths left of an origin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twips);
        EXPECT_NEAR(TwipsToPixels(c.twips, c.dpi), c.pixelsFromTwips, 1e-9);
        EXPECT_NEAR(PixelsToTwips(c.pixelsFromTwips, c.dpi), c.twips, 1e-9);
        EXPECT_NEAR(MmToPixels(c.mm, c.dpi), c.pixelsFromMm, 1e-9);
        EXPECT_NEAR(PixelsToMm(c.pixelsFromMm, c.dpi), c.mm, 1e-9);
    }
}

TEST(Colour, RedIsTheLowByte)
{
    struct Case {
        int rgb, r, g, b;
    };
    // The packing is 0xBBGGRR, so 0x123456 gives red 0x56, green 0x34 and blue 0x12.
    const Case cases[] = {
        {0, 0, 0, 0},
        {255, 255, 0, 0},
        {0xFF00, 0, 255, 0},
        {0xFF0000, 0, 0, 255},
        {0xFFFFFF, 255, 255, 255},
        {0x123456, 0x56, 0x34, 0x12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rgb);
        const QColor colour = ColourFromRgb(c.rgb);
        EXPECT_EQ(colour, QColor(c.r, c.g, c.b));
        EXPECT_EQ(RgbFromColour(colour), c.rgb);
    }
    // A system-colour marker in the top byte is not part of the colour.
    EXPECT_EQ(ColourFromRgb(int(0x80000005u)), QColor(5, 0, 0));
    // A colour given in HSV still packs by its RGB value: pure red is 255.
    EXPECT_EQ(RgbFromColour(QColor::fromHsv(0, 255, 255)), 255);
}

TEST(FileFilter, ProgramFiltersBecomeQtNameFilters)
{
    struct Case {
        const char* filter;
        QStringList expected;
    };
    // A pattern "*.*" becomes "*", an empty pattern "(*)", an empty label leaves the bare pattern,
    // a label with no pattern after it is dropped, and the empty string gives no filters.
    const Case cases[] = {
        {"Archivos de Velantrio (*.dv0) |*.dv0", {"Archivos de Velantrio (*.dv0)"}},
        {"Archivos de Velantrio |*.dv0", {"Archivos de Velantrio (*.dv0)"}},
        {"Archivos de imágenes |*.BMP;*.JPG;*.GIF|Bitmap de windows (*.BMP)|*.BMP",
         {"Archivos de imágenes (*.BMP *.JPG *.GIF)", "Bitmap de windows (*.BMP)"}},
        {"Todos (*.*)|*.*", {"Todos (*)"}},
        {"Archivo (versión 2)|*.tv0", {"Archivo (versión 2) (*.tv0)"}},
        {"|*.gv0", {"*.gv0"}},
        {"Sin patrón|", {"Sin patrón (*)"}},
        {"Texto|*.txt|Sobrante", {"Texto (*.txt)"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(QtNameFilters(QString::fromUtf8(c.filter)), c.expected);
    }
}
