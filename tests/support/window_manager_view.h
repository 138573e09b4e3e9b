#pragma once
// What the X server and its window manager show of the program's windows, read
// from the server itself, in the server's own pixels: where a window manager drew a
// window's frame, whether it holds the window maximised, and the work area it keeps
// windows in. For tests on the private X server (private_x_server.h).

#include <QRect>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace testsupport {

// The 32-bit values of a window's property (nothing when it has none).
std::vector<uint32_t> X11Property(xcb_connection_t* c, xcb_window_t window, const char* name, xcb_atom_t type);

struct ShownFrame {
    QRect frame;  // the window manager's frame round the window; the window itself when none
    QRect inside; // the window's own area on the screen
    bool framed = false;
    bool maximised = false; // its _NET_WM_STATE holds both maximised states
};

// Where the server shows w's top-level window now.
ShownFrame FrameOnServer(QWidget* w);

// The work area the window manager keeps windows in (_NET_WORKAREA), or the whole
// screen when no window manager says one.
QRect WorkAreaOnServer();

// A window manager has said it runs (its check window is there).
bool WindowManagerRuns();

// The actions the window manager allows on w's mapped window now (its
// _NET_WM_ALLOWED_ACTIONS, without the "_NET_WM_ACTION_" prefix); none before it
// has set them.
std::vector<std::string> AllowedActions(QWidget* w);

// w is shown on the screen where the program takes it to be: mapped and, when a
// window manager runs, framed by it, the program's own idea of its place and of
// its frame the one the server shows (within a pixel of rounding at a scale), and
// the window manager done with all the program asked of it (it answered a
// question asked after, with the window as it is now). Keep asking while handling
// events: false until then.
bool SettledOnServer(QWidget* w);

// w's window is off the screen and no window manager holds it any more: unmapped
// and in no frame (or gone, when the program dropped it).
bool WithdrawnFromServer(QWidget* w);

// Handles events until done() holds; false when it still does not after
// kHangGuard, which only stops a test that would hang: no load comes near it.
bool ProcessEventsUntil(const std::function<bool()>& done);
constexpr int kHangGuard = 60000; // milliseconds

} // namespace testsupport
