#include "document/page_canvas.h"
#include "runtime/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

QPoint Pixels(const PageCanvas& canvas, double left, double top)
{
    return {static_cast<int>(std::lround(left * canvas.PxPerMmX())), static_cast<int>(std::lround(top * canvas.PxPerMmY()))};
}

} // namespace

TEST(PageCanvas, AHiddenBoxTakesThePlaceItWasMovedToWhenShown)
{
    PageCanvas canvas;
    FieldBoxArray boxes(&canvas);
    FieldBox& box = boxes.Load(1);
    box.show();
    box.Move(10, 20);
    EXPECT_EQ(box.pos(), Pixels(canvas, 10, 20));

    box.hide();
    box.Move(30, 40);
    box.Move(35, 45);
    EXPECT_EQ(box.Left(), 35);
    EXPECT_EQ(box.Top(), 45);
    box.show();
    EXPECT_EQ(box.pos(), Pixels(canvas, 35, 45));
}

// The errors of an element array reach the user through the error reporter, in Spanish.
TEST(PageCanvas, ElementArrayErrorsAreDescribedInSpanish)
{
    PageCanvas canvas;
    ItemArray<CanvasLine> lines(&canvas);
    lines.LoadDesign();
    lines.Load(1);
    struct Case {
        const char* what;
        std::function<void()> call;
        int number;
        QString description;
    };
    const Case cases[] = {
        {"an element not loaded", [&] { static_cast<void>(lines[2]); }, 340,
         QStringLiteral("El elemento de la matriz de controles no existe")},
        {"an element loaded twice", [&] { lines.Load(1); }, 360,
         QStringLiteral("El elemento de la matriz de controles ya está cargado")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no error raised";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.description(), c.description);
        }
    }
}
