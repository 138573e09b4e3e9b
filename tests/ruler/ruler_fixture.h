#pragma once
// A host window with one ruler control, created by ProgID like the document window
// creates its rulers, and helpers to read what the control shows.

#include "support/error_of.h"
#include "app/bundled_classes.h"
#include "platform/class_registry.h"
#include "platform/class_registry_file.h"
#include "ruler/ruler_interface.h"
#include "runtime/errors.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace rulertest {

inline constexpr double kMmPerInch = 25.4;

using testsupport::ErrorOf;

// Points the class registry at an empty temporary file for the test's lifetime.
// The program's bundled classes are installed, as at the program's start.
class TemporaryRegistry {
public:
    TemporaryRegistry() : old_(qgetenv(platform::kClassRegistryVariable))
    {
        app::InstallBundledClasses();
        qputenv(platform::kClassRegistryVariable, QFile::encodeName(dir_.filePath(QStringLiteral("classes.json"))));
    }
    ~TemporaryRegistry()
    {
        if (old_.isEmpty())
            qunsetenv(platform::kClassRegistryVariable);
        else
            qputenv(platform::kClassRegistryVariable, old_);
    }
    QString folder() const { return dir_.path(); }
    QString file() const { return dir_.filePath(QStringLiteral("classes.json")); }

private:
    QTemporaryDir dir_;
    QByteArray old_;
};

class RulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(3000, 3000);
        control = platform::CreateObject<ruler::IUserControl1>(QString::fromLatin1(ruler::kProgId.data()));
        control->widget()->setParent(&host);
        host.show();
        ASSERT_EQ(control->widget()->logicalDpiX(), 96) << "the offscreen screen is 96 dpi";
    }

    QWidget* surface() const { return control->widget(); }
    // The control as it shows on screen, reference line included.
    QImage Shown() const { return surface()->grab().toImage(); }
    static int Px(double mm) { return static_cast<int>(std::lround(mm * 96.0 / kMmPerInch)); }
    static bool Dark(QRgb rgb) { return qGray(rgb) < 160; }
    // Dark pixels of a horizontal ruler's label band (7 to 3.2 mm above the bottom
    // of a ruler 500 twips thick) from one position along it to another.
    static int LabelInk(const QImage& shown, double fromMm, double toMm)
    {
        int ink = 0;
        for (int x = std::max(0, Px(fromMm)); x <= Px(toMm) && x < shown.width(); ++x)
            for (int y = Px(8.819 - 7.0); y < Px(8.819 - 3.2); ++y)
                ink += Dark(shown.pixel(x, y)) ? 1 : 0;
        return ink;
    }

    TemporaryRegistry registry; // empty: the control comes from beside the program
    QWidget host;
    platform::ComPtr<ruler::IUserControl1> control;
};

} // namespace rulertest
