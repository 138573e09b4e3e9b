#pragma once
// Tiny metafiles put together record by record, for the tests that read, show and
// print imported pictures.

#include <QByteArray>

namespace testsupport {

// A 40 x 30 mm Windows metafile (0.1 mm units) whose left half is a red rectangle.
QByteArray RedHalfWmf();
// A 40 x 30 mm enhanced metafile (a 400 x 300 pixel device) whose left half is a red
// rectangle; with text, "HH" in black on the right half too.
QByteArray RedHalfEmf(bool withText = false);
// A 40 x 30 mm enhanced metafile of a 400 x 300 pixel device around the given
// records, which its end record follows.
QByteArray Emf400x300(const QByteArray& records);

} // namespace testsupport
