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

} // namespace platform
