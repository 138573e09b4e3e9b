#pragma once
// The program's own connection to an X server, for what it tells a window manager
// beyond what the toolkit says.

#include <xcb/xcb.h>

namespace platform {

// None on another platform.
xcb_connection_t* X11Connection();

// The atom named name on connection (made when the server has none yet).
xcb_atom_t X11Atom(xcb_connection_t* connection, const char* name);

// A window manager says it runs on connection's screen (its check window is there).
bool X11WindowManagerRuns(xcb_connection_t* connection);

// How far the frame a window manager drew round window reaches beyond it on each
// side, in the server's pixels, the frame window's own border included (the
// toolkit leaves it out): left, top, right, bottom. False while no window manager
// has put the window in a frame. With outer, also where the frame lies on the
// screen, its border included: left, top, width, height.
bool X11FrameExtents(xcb_connection_t* connection, xcb_window_t window, int extents[4], int* outer = nullptr);

// The work area of the current desktop as the window manager says it, in the
// server's pixels: left, top, width, height. False where none says it.
bool X11WorkArea(xcb_connection_t* connection, int area[4]);

// The window manager holds window maximised: its state says so both ways and its
// frame, border included, is the work area.
bool X11HeldMaximised(xcb_connection_t* connection, xcb_window_t window);

// The window manager's state of window says it is maximised either way, full
// screen or hidden: not a window of the user's own rectangle.
bool X11NotInItsOwnRectangle(xcb_connection_t* connection, xcb_window_t window);

// Asks the window manager, as an application, about window: a message of type
// with its five values, sent to the root window where window managers listen.
void X11AskWindowManager(xcb_connection_t* connection, xcb_window_t window, const char* type,
                         const uint32_t (&values)[5]);

} // namespace platform
