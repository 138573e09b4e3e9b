#pragma once
// Players for the two metafile formats, kept apart from the rest of the platform
// layer because the libraries' headers define names (OPAQUE, TRANSPARENT, ...)
// that clash with our own.

#include <QByteArray>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace platform::metafile {

// Whether the bytes start like a metafile of that format.
bool LooksLikeWmf(const QByteArray& data);
bool LooksLikeEmf(const QByteArray& data);

// The natural size in millimetres; false when the bytes are not a playable metafile.
bool WmfSizeMm(const QByteArray& data, double& widthMm, double& heightMm);
bool EmfSizeMm(const QByteArray& data, double& widthMm, double& heightMm);

// Plays the metafile stretched into target; false when it could not be played.
bool PlayWmf(const QByteArray& data, QPainter& painter, const QRectF& target);
bool PlayEmf(const QByteArray& data, QPainter& painter, const QRectF& target);

// Draws an ellipse record as a path. The raster engine draws a plain ellipse by
// walking every device pixel of its outline, shown or not, so a record claiming
// one a billion pixels high would take a minute; a path costs only what shows.
inline void DrawEllipse(QPainter& painter, const QRectF& box)
{
    QPainterPath path;
    path.addEllipse(box);
    painter.drawPath(path);
}

} // namespace platform::metafile
