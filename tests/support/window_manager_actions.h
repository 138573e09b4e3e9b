#pragma once
// What the window manager of the private X server makes of a window.

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace testsupport {

// The actions the running window manager allows on the mapped window w (its
// _NET_WM_ALLOWED_ACTIONS, without the "_NET_WM_ACTION_" prefix), once it has set
// them; nothing when no window manager runs or the platform is not X11.
std::optional<std::vector<std::string>> WindowManagerActions(QWidget* w);

} // namespace testsupport
