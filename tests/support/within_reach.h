#pragma once
// Whether the user can bring a control into sight: each scroll area round it is
// turned to it, and the control must then show whole, at no less than the size it
// needs, inside every widget round it up to its window.

#include <string>

class QWidget;

namespace testsupport {

// What keeps w out of reach, in a line; empty when it is within reach.
std::string OutOfReach(QWidget* w);

} // namespace testsupport
