/*
 * Places the eight grips of a selection just outside a rectangle, and finds the rectangle that
 * covers every stored entry of a selection, in canvas millimetres.
 */
#include "canvas/selection_geometry.h"

#include <algorithm>

// Subtracting the grip size puts a grip's far edge on the rectangle's edge. With r.Left 10,
// r.Width 20 and w 2, the grips go at x 8 and 30, and the centred ones at 19.
std::array<PointMm, 8> GripPlaces(const RectMm& r, double w, double h)
{
    const double left = r.Left - w;
    const double right = r.Left + r.Width;
    const double top = r.Top - h;
    const double bottom = r.Top + r.Height;
    const double middleX = r.Left + r.Width / 2 - w / 2;
    const double middleY = r.Top + r.Height / 2 - h / 2;
    return {PointMm{left, top},   PointMm{right, top},      PointMm{left, bottom}, PointMm{right, bottom},
            PointMm{middleX, top}, PointMm{middleX, bottom}, PointMm{right, middleY}, PointMm{left, middleY}};
}

RectMm SelectionBounds(const ListaSeleccion& sel)
{
    const Seleccion& first = sel.at(1);
    double left = first.left, top = first.top;
    double right = first.left + first.width, bottom = first.top + first.height;
    for (size_t i = 2; i < sel.size(); ++i) {
        const Seleccion& s = sel[i];
        left = std::min(left, s.left);
        top = std::min(top, s.top);
        right = std::max(right, s.left + s.width);
        bottom = std::max(bottom, s.top + s.height);
    }
    return {left, top, right - left, bottom - top};
}
