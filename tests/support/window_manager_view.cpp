#include "support/window_manager_view.h"

#include "platform/x11_connection.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace testsupport {

namespace {

xcb_window_t Root(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// A window's rectangle in its parent, its border included.
QRect Geometry(xcb_connection_t* c, xcb_window_t window)
{
    QRect r;
    if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr)) {
        r = QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        std::free(g);
    }
    return r;
}

// The window below the root that holds window: its frame when a window manager
// put it in one, else the window itself.
xcb_window_t TopOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t root)
{
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree)
            return window;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            return window;
        window = parent;
    }
}

} // namespace

std::vector<uint32_t> X11Property(xcb_connection_t* c, xcb_window_t window, const char* name, xcb_atom_t type)
{
    std::vector<uint32_t> values;
    const xcb_atom_t atom = platform::X11Atom(c, name);
    if (xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom, type, 0, 64), nullptr)) {
        if (reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    return values;
}

ShownFrame FrameOnServer(QWidget* w)
{
    ShownFrame shown;
    xcb_connection_t* c = platform::X11Connection();
    if (!c || !w)
        return shown;
    const auto id = xcb_window_t(w->window()->winId());
    const xcb_window_t root = Root(c);
    const QRect own = Geometry(c, id);
    if (xcb_translate_coordinates_reply_t* at =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr)) {
        shown.inside = QRect(QPoint(at->dst_x, at->dst_y), own.size());
        std::free(at);
    }
    const xcb_window_t top = TopOf(c, id, root);
    shown.framed = top != id;
    shown.frame = shown.framed ? Geometry(c, top) : shown.inside;
    const std::vector<uint32_t> state = X11Property(c, id, "_NET_WM_STATE", XCB_ATOM_ATOM);
    auto holds = [&state, c](const char* name) {
        return std::find(state.begin(), state.end(), platform::X11Atom(c, name)) != state.end();
    };
    shown.maximised = holds("_NET_WM_STATE_MAXIMIZED_VERT") && holds("_NET_WM_STATE_MAXIMIZED_HORZ");
    return shown;
}

bool WindowManagerRuns()
{
    xcb_connection_t* c = platform::X11Connection();
    if (!c)
        return false;
    // The check window names itself while its manager lives.
    const std::vector<uint32_t> check = X11Property(c, Root(c), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    return !check.empty() && X11Property(c, check[0], "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW) == check;
}

QRect WorkAreaOnServer()
{
    xcb_connection_t* c = platform::X11Connection();
    if (!c)
        return {};
    const std::vector<uint32_t> area = X11Property(c, Root(c), "_NET_WORKAREA", XCB_ATOM_CARDINAL);
    if (WindowManagerRuns() && area.size() >= 4)
        return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
    return Geometry(c, Root(c));
}

bool SettledOnServer(QWidget* w)
{
    QWindow* handle = w->window()->windowHandle();
    if (!handle || !handle->isExposed())
        return false;
    const ShownFrame shown = FrameOnServer(w);
    if (WindowManagerRuns() && !shown.framed)
        return false;
    const qreal ratio = handle->devicePixelRatio();
    auto inPixels = [ratio](const QRect& r) {
        return QRect(qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio), qRound(r.height() * ratio));
    };
    auto near = [](const QRect& a, const QRect& b) {
        return std::abs(a.left() - b.left()) <= 2 && std::abs(a.top() - b.top()) <= 2 &&
               std::abs(a.right() - b.right()) <= 2 && std::abs(a.bottom() - b.bottom()) <= 2;
    };
    return near(inPixels(handle->geometry()), shown.inside) && near(inPixels(handle->frameGeometry()), shown.frame);
}

bool WithdrawnFromServer(QWidget* w)
{
    xcb_connection_t* c = platform::X11Connection();
    const auto id = xcb_window_t(w->window()->internalWinId());
    if (!c || !id)
        return true;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    const bool unmapped = !attributes || attributes->map_state == XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    return unmapped && TopOf(c, id, Root(c)) == id;
}

bool ProcessEventsUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer bound(20000);
    while (!done() && !bound.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

std::vector<std::string> AllowedActions(QWidget* w)
{
    std::vector<std::string> actions;
    xcb_connection_t* c = platform::X11Connection();
    if (!c)
        return actions;
    constexpr std::string_view prefix = "_NET_WM_ACTION_";
    for (const uint32_t atom : X11Property(c, xcb_window_t(w->winId()), "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM)) {
        if (xcb_get_atom_name_reply_t* name = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr)) {
            const std::string_view full(xcb_get_atom_name_name(name), size_t(xcb_get_atom_name_name_length(name)));
            actions.emplace_back(full.substr(full.starts_with(prefix) ? prefix.size() : 0));
            std::free(name);
        }
    }
    return actions;
}

} // namespace testsupport
