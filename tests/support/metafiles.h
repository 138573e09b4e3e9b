#pragma once
// Tiny metafiles put together record by record, for the tests that read, show and
// print imported pictures.

#include <QByteArray>

namespace testsupport {

// A 40 x 30 mm Windows metafile (0.1 mm units) whose left half is a red rectangle.
QByteArray RedHalfWmf();
// A Windows metafile of the given records (the end record added) whose frame is
// 400 x 300 units of the given size (1/254 inch: 40 x 30 mm).
QByteArray Wmf400x300(const QByteArray& records, quint16 unitsPerInch = 254);
// A 40 x 30 mm enhanced metafile (a 400 x 300 pixel device) whose left half is a red
// rectangle; with text, "HH" in black on the right half too.
QByteArray RedHalfEmf(bool withText = false);
// A 40 x 30 mm enhanced metafile of a 400 x 300 pixel device around the given
// records, which its end record follows.
QByteArray Emf400x300(const QByteArray& records);

} // namespace testsupport
