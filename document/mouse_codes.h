#pragma once
// The button and key-state codes the window handlers take: buttons 1 left, 2 right,
// 4 middle, summed for the buttons held; keys 1 Shift, 2 Ctrl, 4 Alt, summed.

#include "document/records.h"

#include <Qt>

inline Integer VbButtons(Qt::MouseButtons b)
{
    return static_cast<Integer>((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0)
                                | (b & Qt::MiddleButton ? 4 : 0));
}

inline Integer VbShift(Qt::KeyboardModifiers m)
{
    return static_cast<Integer>((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0)
                                | (m & Qt::AltModifier ? 4 : 0));
}
