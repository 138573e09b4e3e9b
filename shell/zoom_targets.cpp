/*
 * Computes the zoom targets for the main window's zoom commands: the selection frame, the zoom
 * that fills a frame or fits a page length, the work-area sizes, and the zoom stored before the
 * step. Every division goes through Divide, which raises division by zero instead of returning
 * infinity.
 */
#include "shell/zoom_targets.h"

#include "runtime/errors.h"
#include "runtime/numbers.h"

namespace {

double Divide(double a, double b)
{
    if (b == 0)
        rt::Raise(rt::ErrDivisionByZero);
    return a / b;
}

} // namespace

RectMm SelectionZoomFrame(const RectMm& grip0, double grip3Left, double grip3Top)
{
    const double sx = grip3Left - grip0.Left;
    const double sy = grip3Top - grip0.Top;
    // For example, grip 0 at left 10 and width 2 with grip 3 at left 32 gives sx 22, so the frame
    // starts at 9.8 and is 24.2 wide.
    return {grip0.Left + grip0.Width - 0.1 * sx, grip0.Top + grip0.Height - 0.1 * sy, 1.1 * sx, 1.1 * sy};
}

double ZoomToFillFrame(double zoom, double viewWidth, double viewHeight, const RectMm& frame)
{
    if (frame.Width >= frame.Height)
        return Divide(zoom * viewWidth, frame.Width);
    return Divide(zoom * viewHeight, frame.Height);
}

double ZoomToFitLength(double viewLength, double pageLength)
{
    return Divide(viewLength * 100, pageLength + kZoomFitMargin);
}

double AreaWidth(const Preferencias& p)
{
    return Divide(p.H, p.Dh + 1.0);
}

double AreaHeight(const Preferencias& p)
{
    return Divide(p.V, p.dV + 1.0);
}

Integer ZoomBeforeStep(double target, Integer paso)
{
    // The target is rounded before the step is taken off, so a target of 140.5 becomes 140, and a
    // step of 15 then gives 125.
    const Integer zoom = rt::CInt(target);
    return rt::CInt(static_cast<double>(zoom) - paso);
}
