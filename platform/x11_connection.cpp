#include "platform/x11_connection.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

namespace platform {

xcb_connection_t* X11Connection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t X11Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

namespace {

// The window a window's check property names, or none.
xcb_window_t CheckWindow(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t check = X11Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    xcb_window_t named = XCB_WINDOW_NONE;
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
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The check window names itself while its manager lives.
    const xcb_window_t check = CheckWindow(connection, root);
    return check != XCB_WINDOW_NONE && CheckWindow(connection, check) == check;
}

bool X11FrameExtents(xcb_connection_t* connection, xcb_window_t window, int extents[4], int* outer)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The window below the root that holds window.
    xcb_window_t top = window;
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, top), nullptr);
        if (!tree)
            return false;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        top = parent;
    }
    if (top == window)
        return false;
    xcb_get_geometry_reply_t* frame = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, top), nullptr);
    xcb_get_geometry_reply_t* own = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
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

} // namespace platform
