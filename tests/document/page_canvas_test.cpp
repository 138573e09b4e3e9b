#include "document/page_canvas.h"

#include <gtest/gtest.h>

#include <cmath>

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
