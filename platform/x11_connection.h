#pragma once
// The program's own connection to an X server, for what it tells a window manager
// beyond what the toolkit says.

#include <xcb/xcb.h>

namespace platform {

// None on another platform.
xcb_connection_t* X11Connection();

// The atom named name on connection (made when the server has none yet).
xcb_atom_t X11Atom(xcb_connection_t* connection, const char* name);

} // namespace platform
