#pragma once
// The keywords that name the seven field transformations everywhere: the
// document's PERSIANA, Campo::persiana, the transformation panel's entries and
// the field tool strip's keys. Compared exactly, case and accents included.

#include "document/records.h"

#include <QString>

inline const QString kTransformBorrar = QStringLiteral("BORRAR");
inline const QString kTransformCompensar = QStringLiteral("COMPENSAR");
inline const QString kTransformEscala = QStringLiteral("ESCALA");
inline const QString kTransformPosicion = QStringLiteral("POSICION");
inline const QString kTransformReescalar = QStringLiteral("REESCALAR");
inline const QString kTransformRotacion = QStringLiteral("ROTACION");
inline const QString kTransformTamano = QStringLiteral("TAMAÑO");

// The deforming tools ("ESCALA", "TAMAÑO") take a field only at a right angle.
inline bool DeformableAngle(Integer angle)
{
    return angle == 0 || angle == 90 || angle == 180 || angle == 270;
}
