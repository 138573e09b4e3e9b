#pragma once
// What a document window's view shows of its page, read from the widgets the user
// sees: the canvas's place in the viewport and the vertical ruler's origin.

#include "document/form3.h"
#include "document/page_canvas.h"

#include <cmath>
#include <string>

// Empty when the page shows from its top: the work area's top edge lies at the view's
// top, below it by less than the whole millimetre the scroll bar steps in, and the
// vertical ruler puts the page origin where the canvas shows it. Else what the view
// shows instead.
inline std::string PageNotShownFromItsTop(const Form3& doc)
{
    if (!doc.REGV)
        return "no vertical ruler";
    const double pxPerMm = doc.Picture2->PxPerMmY();
    const double canvasTop = doc.Picture2->mapTo(doc.Picture1, QPoint()).y();
    // The work area's top edge and the page origin, in the viewport's pixels.
    const double areaTop = canvasTop + doc.Shape1->Top * pxPerMm;
    const double originShown = canvasTop + doc.OrigenLienzoY * pxPerMm;
    std::string wrong;
    if (areaTop < -0.5 || areaTop > pxPerMm + 0.5)
        wrong += "the work area's top lies " + std::to_string(areaTop / pxPerMm) + " mm below the view's top; ";
    if (std::abs(doc.REGV->get_INICIx() - originShown) > 1)
        wrong += "the ruler's origin is at " + std::to_string(doc.REGV->get_INICIx()) + " px, the canvas's at " +
                 std::to_string(originShown) + " px";
    return wrong;
}
