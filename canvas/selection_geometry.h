#pragma once
// Where the eight grips of a selection go, and the rectangle a selection covers.
// Canvas millimetres throughout.

#include "document/page_geometry.h"
#include "document/records.h"

#include <array>

// A grip measures 85 x 85 twips at every zoom.
constexpr double kGripMm = 85.0 / 1440.0 * 25.4;

struct PointMm {
    double x = 0, y = 0;
    bool operator==(const PointMm&) const = default;
};

// The top-left corners of grips 0..7 just outside r: 0, 1, 2, 3 the top-left,
// top-right, bottom-left and bottom-right corners, 4 and 5 the middles of the top
// and bottom sides, 7 and 6 the middles of the left and right sides.
std::array<PointMm, 8> GripPlaces(const RectMm& r, double gripWidth, double gripHeight);

// The rectangle around the stored rectangles of entries 1..n of sel (n >= 1).
RectMm SelectionBounds(const ListaSeleccion& sel);

#include <Qt>

// The pointer each grip shows: diagonal at the corners, vertical on the top and
// bottom middles, horizontal on the side middles.
constexpr Qt::CursorShape kGripCursors[8] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeVerCursor,
                                             Qt::SizeHorCursor,   Qt::SizeHorCursor};
