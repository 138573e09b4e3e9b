#pragma once
// The texts the page canvas writes as the pointer moves: into the main window's
// first status panel, and into the coordinates box it shows beside the pointer.
// Each comes with the widest a position on the canvas can make, for the boxes that
// must show them whole.

#include <QString>
#include <QStringList>

// "X: 12.50 -  Y: 3.00": the pointer over the page.
QString TextoPuntero(double x, double y);
// The pointer over a field: "Cursor en posición de seleccionar: (X): 12.50 mm -  (Y): 3.00 mm".
QString TextoCursorCampo(double x, double y);
// A drag of the selection: "Moviendo la selección a -> (Izquierda): ... -  (Superior): ...".
QString TextoMoviendo(double left, double top);
// A frame being resized: "Ancho: 12.50 mm -  Alto: 3.00 mm".
QString TextoMedidas(double width, double height);
// The coordinates box: "X: 012.50 -  Y: 003.00" for the pointer, "L: ... -  T: ..."
// for the corner of a field being dragged.
QString TextoCoordenadas(double x, double y);
QString TextoEsquina(double left, double top);

// The widest of each kind of text, at the farthest a position or a size on the page
// canvas reaches (a box at its largest at the lowest zoom).
QStringList TextosEstadoMasAnchos();
QStringList TextosCoordenadasMasAnchos();
