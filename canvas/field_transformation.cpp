/*
 * TransformField tests the keyword against each tool in turn and runs the step that matches. It
 * then turns the field for a rotation or a reset, and always recomputes the pixel width and height
 * from the font width and point size at the template box's resolution. The steps share the record
 * c and the exchange record current, which Resize also writes back into.
 */
#include "canvas/field_transformation.h"

#include "runtime/errors.h"
#include "runtime/numbers.h"

#include <cmath>

namespace {

double Quotient(double value, double divisor)
{
    if (divisor == 0)
        rt::Raise(rt::ErrDivisionByZero);
    return value / divisor;
}

void Reset(Campo& c, const Campo& current, Integer dpiDocY)
{
    c.angulo = current.angulo;
    c.tamano = c.tamanooriginal;
    c.anchofuente = 0;
    c.anchopx0 = 0;
    c.anchopx = 0;
    c.anchofuente0 = 0;
    // Points to pixels: 12 points at 96 dpi give 12 / 72 * 96 = 16.
    c.altopx0 = std::fabs(c.tamanooriginal) / 72 * dpiDocY;
    c.tamano0 = rt::CSng(std::fabs(c.tamanooriginal));
    c.sindeformar = true;
    c.persiana = kTransformBorrar;
}

// Fits the field to the box width W and height H (millimetres) that `current`
// carries; the font follows the two ratios whatever the field's angle.
void Resize(Campo& c, Campo& current)
{
    // The ratios are taken before the nominal sizes are overwritten, and a zero nominal width or
    // height raises 11. Example: a nominal 40 mm asked to become 60 gives fx 1.5, which also
    // scales the font width and the text width.
    const double fx = Quotient(current.anchotexto, c.anchonominal);
    const double fy = Quotient(current.altotexto, c.altonominal);
    c.anchonominal = current.anchotexto;
    current.anchonominal = c.anchonominal;
    c.altonominal = current.altotexto;
    current.altonominal = c.altonominal;
    c.tamano *= fy;
    current.tamano = c.tamano;
    c.anchofuente *= fx;
    current.anchofuente = c.anchofuente;
    c.anchopx *= fx;
    current.anchopx = c.anchopx;
    c.altopx *= fy;
    current.altopx = c.altopx;
    c.sindeformar = false;
    c.anchotexto *= fx;
    c.altotexto *= fy;
}

// Scales along the page axes: the font's height and width exchange their factors
// as the field turns, the nominal box follows the axes directly.
void Scale(Campo& c, const TransformInputs& in)
{
    c.sindeformar = false;
    const double a = c.angulo * (4 * std::atan(1.0)) / 180;
    const double s = std::fabs(std::sin(a));
    const double k = std::fabs(std::cos(a));
    // At 0 degrees the width takes scaleX and the height scaleY; at 90 degrees they swap. Example:
    // 90 degrees with scaleX 200 and scaleY 100 gives kw 100 and kh 200, so the point size doubles
    // while the nominal width, which follows the page axis, doubles too.
    const double kw = in.scaleY * s + in.scaleX * k;
    const double kh = in.scaleX * s + in.scaleY * k;
    c.tamano = kh / 100 * c.tamano;
    c.anchofuente = kw / 100 * c.anchofuente;
    c.altotexto = kh / 100 * c.altotexto;
    c.anchotexto = kw / 100 * c.anchotexto;
    if (in.autoCompensation)
        c.compy = rt::CSng(Quotient(c.anchotexto, in.scaleX) * c.compy);
    c.altonominal = in.scaleY / 100 * c.altonominal;
    c.anchonominal = in.scaleX / 100 * c.anchonominal;
}

void Rescale(Campo& c, const Campo& current)
{
    c.sindeformar = true;
    c.tamano = current.tamano;
    c.anchopx0 = 0;
    c.anchofuente0 = 0;
    c.anchofuente = 0;
    c.anchopx = 0;
}

void Turn(Campo& c, const TransformInputs& in)
{
    if (in.relativeAngle == 1) {
        // The sum is checked against the 16-bit range and loses 360 once: 300 plus 100 gives 40.
        Integer sum = rt::CheckedInt16(static_cast<long long>(c.angulo) + in.workingAngle);
        if (sum > 360)
            sum = static_cast<Integer>(sum - 360);
        c.angulo = sum;
    } else {
        c.angulo = in.workingAngle;
    }
}

} // namespace

Integer FoldWorkingAngle(Integer angle)
{
    return angle > 360 ? static_cast<Integer>(angle - 360) : angle;
}

bool TransformField(Campo& c, Campo& current, const TransformInputs& in)
{
    const QString& key = in.keyword;
    bool remeasure = false;
    if (key == kTransformBorrar)
        Reset(c, current, in.dpiDocY);
    if (key == kTransformCompensar) {
        c.compx = current.compx;
        c.compy = current.compy;
    }
    if (key == kTransformTamano)
        Resize(c, current);
    if (key == kTransformEscala)
        Scale(c, in);
    if (key == kTransformReescalar) {
        remeasure = true;
        Rescale(c, current);
    }
    // Only a rotation or a reset sets the angle; every other tool keeps each
    // field's own.
    if (key == kTransformRotacion || key == kTransformBorrar) {
        remeasure = true;
        Turn(c, in);
    }
    // Runs for every keyword, including one that matches no step, so the pixel sizes always follow
    // the current font width and size.
    c.anchopx = c.anchofuente / 72 * in.logPixelsX;
    c.altopx = c.tamano / 72 * in.logPixelsY;
    return remeasure;
}
