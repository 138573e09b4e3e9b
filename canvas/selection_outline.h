#pragma once
// The blue outline of a selection entry lies 1 mm outside its field box on every
// side, at any zoom.

#include "document/form3.h"

// Fits entry i's outline, when it is loaded, around box.
inline void FitSelectionOutline(Form3& f, Integer i, const FieldBox& box)
{
    if (!f.Shape8->Loaded(i))
        return;
    CanvasShape& outline = (*f.Shape8)[i];
    outline.Left = box.Left() - 1;
    outline.Top = box.Top() - 1;
    outline.Width = box.Width() + 2;
    outline.Height = box.Height() + 2;
}
