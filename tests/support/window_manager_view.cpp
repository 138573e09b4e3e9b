#include "support/window_manager_view.h"

#include "platform/x11_connection.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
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

// What the program and the server show of a window at one time.
struct Sight {
    xcb_window_t window = XCB_WINDOW_NONE;
    QRect inside, frame;             // as the program takes them to be
    QRect insideShown, frameShown;   // as the server shows them
    bool maximised = false;
    bool operator==(const Sight&) const = default;
};

// A window manager handles what reaches it in order. Asked for the frame it would
// give a window it does not manage, it answers on that window (_NET_FRAME_EXTENTS)
// once it has handled everything the program sent before the question.
class Question {
public:
    // True once the window manager answered a question asked while the window was
    // seen as it is now; else a question is asked, or the one asked is awaited.
    bool Answered(const Sight& now)
    {
        xcb_connection_t* c = platform::X11Connection();
        if (!c)
            return false;
        const xcb_window_t root = Root(c);
        const std::vector<uint32_t> manager = X11Property(c, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
        // A window manager started since would never answer the last one's question.
        if (manager != manager_) {
            asked_ = false;
            manager_ = manager;
        }
        if (asked_) {
            if (X11Property(c, probe_, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).size() < 4)
                return false;
            if (seen_ == now)
                return true;
        }
        Ask(c, root);
        seen_ = now;
        return false;
    }

private:
    void Ask(xcb_connection_t* c, xcb_window_t root)
    {
        if (probe_ == XCB_WINDOW_NONE) {
            // Never mapped, so never managed. Its answer comes as an event, which
            // wakes the program's event loop.
            probe_ = xcb_generate_id(c);
            const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_create_window(c, XCB_COPY_FROM_PARENT, probe_, root, -10, -10, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        }
        const xcb_atom_t extents = platform::X11Atom(c, "_NET_FRAME_EXTENTS");
        xcb_delete_property(c, probe_, extents);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = probe_;
        message.type = platform::X11Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c);
        asked_ = true;
    }

    xcb_window_t probe_ = XCB_WINDOW_NONE;
    std::vector<uint32_t> manager_;
    bool asked_ = false;
    Sight seen_;
};

// The window manager has taken in all the program asked of the window seen so:
// what the server shows will not change unless the program asks again.
bool WindowManagerTookIn(const Sight& now)
{
    static Question question;
    return question.Answered(now);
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
    const bool managed = WindowManagerRuns();
    if (managed && !shown.framed)
        return false;
    const qreal ratio = handle->devicePixelRatio();
    auto inPixels = [ratio](const QRect& r) {
        return QRect(qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio), qRound(r.height() * ratio));
    };
    auto near = [](const QRect& a, const QRect& b) {
        return std::abs(a.left() - b.left()) <= 2 && std::abs(a.top() - b.top()) <= 2 &&
               std::abs(a.right() - b.right()) <= 2 && std::abs(a.bottom() - b.bottom()) <= 2;
    };
    const QRect inside = inPixels(handle->geometry());
    const QRect frame = inPixels(handle->frameGeometry());
    if (!near(inside, shown.inside) || !near(frame, shown.frame))
        return false;
    // The window manager may not have handled yet what the program asked last (a
    // place, a size, a state): what the server shows now may still change.
    return !managed || WindowManagerTookIn(Sight{xcb_window_t(handle->winId()), inside, frame, shown.inside,
                                                 shown.frame, shown.maximised});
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
    const QDeadlineTimer guard(kHangGuard);
    // What the server shows is read from it, not sent as events: it is looked at
    // again between events, and at least this often while none come.
    QTimer look;
    look.start(20);
    bool held = done();
    while (!held && !guard.hasExpired()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        held = done();
    }
    return held;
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
