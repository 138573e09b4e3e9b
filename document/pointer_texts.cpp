/*
 * Builds the status-bar and coordinates-box texts shown as the pointer moves. Each one joins two
 * numbers formatted with a fixed pattern. The two "widest" lists feed every builder the same
 * extreme value, so callers can size their boxes to fit the longest text any canvas position can
 * produce.
 */
#include "document/pointer_texts.h"

#include "document/field_limits.h"
#include "document/page_geometry.h"
#include "runtime/text_format.h"

namespace {

QString Mm(double value)
{
    return rt::Format(value, QStringLiteral("0.00 mm"));
}

// Farther from the page's origin, in page millimetres, than anything the canvas
// shows: the largest box beyond a canvas 700 mm wide, taken at the lowest zoom.
double Farthest()
{
    // The value is negative, so the minus sign adds to the width. Dividing by the lowest zoom
    // factor (0.1) multiplies the canvas reach by 10 when it is turned into page millimetres.
    return -(kMaxCanvasBoxMm + 700) / (kZoomMinimo / 100.0);
}

} // namespace

QString TextoPuntero(double x, double y)
{
    return QStringLiteral("X: ") + rt::Format(x, QStringLiteral("0.00")) + QStringLiteral(" -  Y: ")
           + rt::Format(y, QStringLiteral("0.00"));
}

QString TextoCursorCampo(double x, double y)
{
    return QStringLiteral("Cursor en posición de seleccionar: (X): ") + Mm(x) + QStringLiteral(" -  (Y): ") + Mm(y);
}

QString TextoMoviendo(double left, double top)
{
    return QStringLiteral("Moviendo la selección a -> (Izquierda): ") + Mm(left) + QStringLiteral(" -  (Superior): ")
           + Mm(top);
}

QString TextoMedidas(double width, double height)
{
    return QStringLiteral("Ancho: ") + Mm(width) + QStringLiteral(" -  Alto: ") + Mm(height);
}

// The "000.00" pattern pads to three whole digits, so the box's text keeps a steady width as the
// pointer moves.
QString TextoCoordenadas(double x, double y)
{
    return QStringLiteral("X: ") + rt::Format(x, QStringLiteral("000.00")) + QStringLiteral(" -  Y: ")
           + rt::Format(y, QStringLiteral("000.00"));
}

QString TextoEsquina(double left, double top)
{
    return QStringLiteral("L: ") + rt::Format(left, QStringLiteral("000.00")) + QStringLiteral(" -  T: ")
           + rt::Format(top, QStringLiteral("000.00"));
}

QStringList TextosEstadoMasAnchos()
{
    // The same extreme value is used for both numbers of each text, so every text shows its widest
    // form.
    const double f = Farthest();
    return {TextoPuntero(f, f), TextoCursorCampo(f, f), TextoMoviendo(f, f), TextoMedidas(f, f)};
}

QStringList TextosCoordenadasMasAnchos()
{
    const double f = Farthest();
    return {TextoCoordenadas(f, f), TextoEsquina(f, f)};
}
