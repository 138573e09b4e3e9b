/*
 * Reads, over Qt's X11 connection, the actions a window manager allows on a widget's window.
 * Nothing is returned when the application is not on X11 or the root window has no window manager
 * check property. Otherwise it handles events for up to 20 seconds until _NET_WM_ALLOWED_ACTIONS
 * appears, then returns each atom's name without the standard prefix. Items reads a 32-bit
 * property with blocking xcb requests, freeing each reply it gets.
 */
#include "support/window_manager_actions.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace testsupport {

namespace {

// The 32-bit items of a window's property, none when it is not set.
std::vector<uint32_t> Items(xcb_connection_t* c, xcb_window_t window, const char* property, xcb_atom_t type)
{
    std::vector<uint32_t> items;
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(property)), property), nullptr);
    if (!atom)
        return items;
    // The length is counted in 32-bit units, so at most 64 items are read.
    const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, window, atom->atom, type, 0, 64);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        if (reply->format == 32) {
            const auto* first = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            // The value length is in bytes, so dividing by 4 gives the item count.
            items.assign(first, first + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    std::free(atom);
    return items;
}

} // namespace

std::optional<std::vector<std::string>> WindowManagerActions(QWidget* w)
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (Items(c, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty())
        return std::nullopt;
    // The manager sets them once it has taken the window in.
    std::vector<uint32_t> atoms;
    const QDeadlineTimer bound(20000);
    // Each wait lasts at most 50 ms; if the deadline passes first, atoms stays empty and an empty
    // list is returned rather than nullopt.
    while ((atoms = Items(c, xcb_window_t(w->winId()), "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM)).empty()
           && !bound.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::vector<std::string> actions;
    constexpr std::string_view prefix = "_NET_WM_ACTION_";
    for (const uint32_t atom : atoms) {
        // An atom whose name cannot be fetched is skipped.
        if (xcb_get_atom_name_reply_t* name = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr)) {
            const std::string_view full(xcb_get_atom_name_name(name), size_t(xcb_get_atom_name_name_length(name)));
            // For example "_NET_WM_ACTION_CLOSE" gives "CLOSE"; a name without the prefix is kept
            // whole.
            actions.emplace_back(full.substr(full.starts_with(prefix) ? prefix.size() : 0));
            std::free(name);
        }
    }
    return actions;
}

} // namespace testsupport
