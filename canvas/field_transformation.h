#pragma once
// The record arithmetic of the seven field transformations, without any window:
// the document window moves and redraws the boxes around it. "BORRAR" clears the
// transformations, "COMPENSAR" sets the compensation, "ESCALA" scales by
// percentages along the page axes, "POSICION" moves the box (the window's part
// alone), "REESCALAR" gives a new point size, "ROTACION" turns the field,
// "TAMAÑO" fits the field to a box size in millimetres.

#include "document/records.h"
#include "document/transformation_keywords.h"

#include <QString>

// What one apply hands to every selected field alike.
struct TransformInputs {
    QString keyword;
    double scaleX = 100;          // EscalaX, percent
    double scaleY = 100;          // EscalaY, percent
    Integer relativeAngle = 0;    // AnguloRelativo: 1 adds the angle
    Integer workingAngle = 0;     // AnguloTrabajo, already folded
    bool autoCompensation = false; // the document's Pref.comp
    Integer dpiDocY = 96;          // pixels per inch of the document window
    int logPixelsX = 96;           // resolution of the template box
    int logPixelsY = 96;
};

// The working angle of one apply: above 360 it loses 360, once, so every selected
// field receives the same angle.
Integer FoldWorkingAngle(Integer angle);

// Applies the keyword's own step, the angle (only a rotation or a reset changes
// it) and the pixel sizes to c. `current` is the exchange record: its values are
// the tool's inputs, and a size change leaves the new sizes of c in it. Returns
// true when the renderer must measure the field again. Raises 11 on a zero
// divisor and 6 on an overflow of a 16-bit angle or a single-precision value;
// c may then hold part of the change.
bool TransformField(Campo& c, Campo& current, const TransformInputs& in);
