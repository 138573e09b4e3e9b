/*
 * Queries the X server and its window manager over the toolkit's own xcb connection. Atoms are
 * interned by name, and properties on the root window give the manager's check window and the work
 * area. Walking the window tree finds the frame a manager put round a window, and client messages
 * go to the root window. Each request is paired at once with its reply call, so every function
 * makes its own round trip to the server and frees every reply it received.
 */
#include "platform/x11_connection.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace platform {

// Null when there is no application object, or when Qt runs on a platform other than X11
// (nativeInterface then yields null).
xcb_connection_t* X11Connection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

namespace {

xcb_window_t Root(xcb_connection_t* connection)
{
    // The root of the first screen in the server's setup list.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

} // namespace

xcb_atom_t X11Atom(xcb_connection_t* connection, const char* name)
{
    // only_if_exists is 0, so the server creates the atom when it is missing. A failed request
    // gives XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // std::free takes the null of a failed reply without harm.
    std::free(reply);
    return atom;
}

namespace {

// The values of a property of 32-bit values of type, up to 64 of them.
std::vector<uint32_t> Values(xcb_connection_t* connection, xcb_window_t window, const char* name,
                             xcb_atom_t type = XCB_ATOM_CARDINAL)
{
    // Reads from offset 0 for up to 64 32-bit units of the given type. A failed request, or a
    // reply of another format, leaves the vector empty.
    std::vector<uint32_t> values;
    const xcb_atom_t atom = X11Atom(connection, name);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, atom, type, 0, 64), nullptr)) {
        if (reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            // The value length is in bytes, so 16 bytes give 4 values.
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    return values;
}

// The window a window's check property names, or none.
xcb_window_t CheckWindow(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t check = X11Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    xcb_window_t named = XCB_WINDOW_NONE;
    // Asks for one 32-bit item of type WINDOW. An absent property returns fewer than 4 bytes and
    // leaves XCB_WINDOW_NONE.
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr)) {
        if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        std::free(reply);
    }
    return named;
}

} // namespace

bool X11WindowManagerRuns(xcb_connection_t* connection)
{
    const xcb_window_t root = Root(connection);
    // The check window names itself while its manager lives.
    const xcb_window_t check = CheckWindow(connection, root);
    // Under EWMH, the root's property names a window whose own property must name that same
    // window. A value left behind on the root alone therefore fails the second read.
    return check != XCB_WINDOW_NONE && CheckWindow(connection, check) == check;
}

bool X11FrameExtents(xcb_connection_t* connection, xcb_window_t window, int extents[4], int* outer)
{
    const xcb_window_t root = Root(connection);
    // The window below the root that holds window.
    xcb_window_t top = window;
    // Climbs parent links until the next parent is the root or none. top then holds window's
    // root-level ancestor, which is the frame when a manager reparented it.
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, top), nullptr);
        // A failed tree query returns false with nothing written.
        if (!tree)
            return false;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        top = parent;
    }
    // window is itself a child of the root, so there is no frame and extents stay untouched.
    if (top == window)
        return false;
    xcb_get_geometry_reply_t* frame = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, top), nullptr);
    xcb_get_geometry_reply_t* own = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    // Translating window's origin into root coordinates gives where its inside starts. The frame's
    // x and y, being relative to the root, give its outer corner.
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    // All three replies are requested before any is checked; the frees below accept the nulls of
    // failed ones.
    const bool known = frame && own && at;
    if (known) {
        // The frame's place is that of its border's outer edge.
        const int frameRight = frame->x + frame->width + 2 * frame->border_width;
        const int frameBottom = frame->y + frame->height + 2 * frame->border_width;
        extents[0] = at->dst_x - frame->x;
        extents[1] = at->dst_y - frame->y;
        extents[2] = frameRight - (at->dst_x + own->width);
        extents[3] = frameBottom - (at->dst_y + own->height);
        if (outer) {
            // Width and height here include both sides' borders.
            outer[0] = frame->x;
            outer[1] = frame->y;
            outer[2] = frameRight - frame->x;
            outer[3] = frameBottom - frame->y;
        }
    }
    std::free(frame);
    std::free(own);
    std::free(at);
    return known;
}

bool X11WorkArea(xcb_connection_t* connection, int area[4])
{
    const xcb_window_t root = Root(connection);
    const std::vector<uint32_t> desktop = Values(connection, root, "_NET_CURRENT_DESKTOP");
    const std::vector<uint32_t> areas = Values(connection, root, "_NET_WORKAREA");
    // _NET_WORKAREA holds four values per desktop, and the current desktop picks its group of
    // four; with no index, desktop 0 is used. Desktop 2, for example, starts at value 8.
    const size_t at = 4 * size_t(desktop.empty() ? 0 : desktop[0]);
    // Fails when the list is too short for that desktop, so desktops past the sixteenth fail
    // because Values reads at most 64 values. It also fails on a zero width or height.
    if (areas.size() < at + 4 || areas[at + 2] == 0 || areas[at + 3] == 0)
        return false;
    for (size_t i = 0; i < 4; ++i)
        area[i] = int(areas[at + i]);
    return true;
}

namespace {

// Which of names the window manager's state of window holds: a bit for each.
unsigned StatesHeld(xcb_connection_t* connection, xcb_window_t window, std::initializer_list<const char*> names)
{
    const std::vector<uint32_t> state = Values(connection, window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    // Bit k is set when the k-th name is among the state atoms. For the maximised pair, 1 means
    // vertical, 2 horizontal and 3 both.
    unsigned held = 0, bit = 1;
    for (const char* name : names) {
        if (std::find(state.begin(), state.end(), X11Atom(connection, name)) != state.end())
            held |= bit;
        bit <<= 1;
    }
    return held;
}

} // namespace

bool X11NotInItsOwnRectangle(xcb_connection_t* connection, xcb_window_t window)
{
    // Any one of the four states makes this true.
    return StatesHeld(connection, window,
                      {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN",
                       "_NET_WM_STATE_HIDDEN"}) != 0;
}

bool X11HeldMaximised(xcb_connection_t* connection, xcb_window_t window)
{
    int extents[4] = {}, outer[4] = {}, area[4] = {};
    // Needs both maximised bits (3), a work area and a frame. The frame's outer left, top, width
    // and height must then equal the work area's one by one. No work area means no frame query.
    return StatesHeld(connection, window, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}) == 3 &&
           X11WorkArea(connection, area) && X11FrameExtents(connection, window, extents, outer) &&
           std::equal(std::begin(area), std::end(area), std::begin(outer));
}

void X11AskWindowManager(xcb_connection_t* connection, xcb_window_t window, const char* type,
                         const uint32_t (&values)[5])
{
    // Zero-initialised, so fields left unset, such as sequence, are 0.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = X11Atom(connection, type);
    std::copy(std::begin(values), std::end(values), message.data.data32);
    // Not propagated, and sent to the root with the substructure masks where window managers
    // listen. It is flushed at once, since nothing here waits for an answer.
    xcb_send_event(connection, 0, Root(connection), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace platform
