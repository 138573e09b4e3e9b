#include "platform/window_fit.h"

#include "platform/units.h"
#include "platform/x11_connection.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractNativeEventFilter>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>
#include <QWindowStateChangeEvent>


#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace platform {

namespace {

const char* const kScaleProperty = "designScale";
const char* const kUserRowsProperty = "userRows";
const char* const kWatchedProperty = "textFitWatched";
constexpr double kLargestScale = 2.0;

// A text as drawn: "&&" shows one ampersand, a single "&" marks the access key.
QString ShownText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// A tool button that shows its picture alone: its text is for its tip.
bool ShowsIconOnly(const QAbstractButton* button)
{
    const auto* tool = qobject_cast<const QToolButton*>(button);
    return tool && !tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonIconOnly;
}

// Widget kinds that lay out their own insides: the fit moves them as a whole.
bool KeepsItsInsides(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QTabWidget*>(w);
}

bool Holds(const QLayout* layout, const QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && Holds(item->layout(), w)))
            return true;
    }
    return false;
}

bool PlacedByLayout(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && Holds(parent->layout(), w);
}

// Walks window's widgets down to those that lay out their own insides; f is told
// whether the widget is placed by hand (the fit moves and sizes it) or by a layout.
template <class F>
void ForEachWidget(QWidget* container, F f)
{
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        f(w, !PlacedByLayout(w));
        if (!KeepsItsInsides(w))
            ForEachWidget(w, f);
    }
}

// The width an item view's own rows need, every row counted whether expanded or not.
int ItemsWidth(const QAbstractItemView* view, const QModelIndex& parent, int depth)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return 0;
    const auto* tree = qobject_cast<const QTreeView*>(view);
    int widest = 0;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        int w = view->sizeHintForIndex(index).width();
        if (tree) {
            w += tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0));
            if (model->hasChildren(index))
                w = std::max(w, ItemsWidth(view, index, depth + 1));
        }
        widest = std::max(widest, w);
    }
    return widest;
}

// The width a list or tree needs for its own rows and its vertical bar, whether or
// not the bar shows now; 0 for any other widget and for rows of the user's data.
int RowsWidth(const QWidget* w)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(w);
    if (!view || HasUserRows(w))
        return 0;
    const int rows = ItemsWidth(view, view->rootIndex(), 0);
    if (rows <= 0)
        return 0;
    return rows + 2 * view->frameWidth() + w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
}

// A text box scrolls its text by this many pixels inside its contents on each side.
constexpr int kTextBoxMargin = 2;

// The width the text box edit needs to show text whole, unscrolled: the text, the
// cursor's pixel, and what its frame and margins take.
int TextBoxNeedFor(const QLineEdit* edit, const QString& text)
{
    QStyleOptionFrame panel;
    panel.initFrom(edit);
    panel.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &panel, edit).marginsRemoved(edit->textMargins());
    const int chrome = edit->width() - contents.width() + 2 * kTextBoxMargin;
    return QFontMetrics(edit->font()).horizontalAdvance(text) + 1 + chrome;
}

// The width a text box needs to show its text whole. 0 for any other widget, for an
// empty or masked text and for text the user typed or owns (that one scrolls).
int TextBoxNeed(const QWidget* w)
{
    const auto* edit = qobject_cast<const QLineEdit*>(w);
    if (!edit || edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal || edit->isModified() ||
        HasUserRows(w))
        return 0;
    return TextBoxNeedFor(edit, edit->text());
}

// How much larger w must be for its text (or its rows) to show whole: 1 when it fits.
double Need(const QWidget* w)
{
    if (w->isHidden() || w->width() <= 0 || w->height() <= 0)
        return 1;
    const QFontMetrics fm(w->font());
    auto ratio = [w](int needWidth, int needHeight) {
        return std::max(double(needWidth) / w->width(), double(needHeight) / w->height());
    };
    if (QLayout* layout = w->layout()) {
        const QSize least = layout->totalMinimumSize();
        return ratio(least.width(), least.height());
    }
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty())
            return 1;
        if (label->wordWrap())
            return ratio(0, label->heightForWidth(label->width()));
        const QSize hint = label->sizeHint();
        return ratio(hint.width(), std::min(hint.height(), fm.height() + 2 * label->frameWidth()));
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty() || ShowsIconOnly(button))
            return 1;
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
            return ratio(button->sizeHint().width(), fm.height());
        // A caption may run over two lines.
        const QStringList lines = ShownText(button->text()).split(u'\n');
        int width = 0;
        for (const QString& line : lines)
            width = std::max(width, fm.horizontalAdvance(line));
        width += 2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        if (!button->icon().isNull())
            width += button->iconSize().width() + 4;
        return ratio(width, int(lines.size()) * fm.height());
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
        if (group->title().isEmpty())
            return 1;
        return ratio(fm.horizontalAdvance(ShownText(group->title())) + 2 * fm.height(), 0);
    }
    if (const int rows = RowsWidth(w); rows > 0)
        return ratio(rows, 0);
    if (const int text = TextBoxNeed(w); text > 0)
        return ratio(text, 0);
    return 1;
}

// Widens a widget placed by a layout to what its rows or its text need; the layout
// then asks its container for the room.
void WidenInLayout(QWidget* w)
{
    if (const int rows = RowsWidth(w); rows > w->minimumWidth())
        w->setMinimumWidth(rows);
    if (const int text = TextBoxNeed(w); text > w->width() && text > w->minimumWidth()) {
        if (w->minimumWidth() == w->maximumWidth())
            w->setFixedWidth(text);
        else
            w->setMinimumWidth(text);
    }
}

void Scale(QWidget* w, double k)
{
    auto s = [k](int v) { return int(std::lround(v * k)); };
    if (w->minimumWidth() == w->maximumWidth())
        w->setFixedWidth(s(w->width()));
    if (w->minimumHeight() == w->maximumHeight())
        w->setFixedHeight(s(w->height()));
    const QRect r = w->geometry();
    w->setGeometry(s(r.x()), s(r.y()), s(r.width()), s(r.height()));
}

// The text boxes laid out inside the window's tab controls, on every page, shown or
// not: the walk above moves a tab control as a whole, but a text box there must
// still show its text when its page comes to the front.
template <class F>
void ForEachTabbedTextBox(QWidget* window, F f)
{
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (QLineEdit* edit : tabs->findChildren<QLineEdit*>())
            if (edit->window() == window && PlacedByLayout(edit))
                f(edit);
}

constexpr char kScrollAreaName[] = "windowScrollArea";

// The scroll area a window shows its controls in once they stopped fitting the
// screen; none before.
QScrollArea* ScrollAreaOf(const QWidget* window)
{
    return window->findChild<QScrollArea*>(QLatin1String(kScrollAreaName), Qt::FindDirectChildrenOnly);
}

// What holds window's controls: the window, or the inside of its scroll area.
QWidget* Inside(QWidget* window)
{
    const QScrollArea* area = ScrollAreaOf(window);
    return area && area->widget() ? area->widget() : window;
}

// The window's controls that lie on the window itself (all of them before it
// scrolls; after, those its code placed there since), in their tab order.
std::vector<QWidget*> ControlsOnWindow(QWidget* window, const QWidget* area)
{
    std::vector<QWidget*> controls;
    auto add = [&controls, area](QWidget* w) {
        if (w && w != area && !w->isWindow() && std::find(controls.begin(), controls.end(), w) == controls.end())
            controls.push_back(w);
    };
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        QWidget* top = w;
        while (top->parentWidget() && top->parentWidget() != window)
            top = top->parentWidget();
        if (top->parentWidget() == window)
            add(top);
    }
    for (QObject* o : window->children())
        add(qobject_cast<QWidget*>(o));
    return controls;
}

// Moves the controls that lie on the window into the scroll area's inside, where
// they were, shown or hidden as they were.
void Gather(QWidget* window, QScrollArea* area)
{
    QWidget* inside = area->widget();
    for (QWidget* w : ControlsOnWindow(window, area)) {
        const QRect at = w->geometry();
        const bool hidden = w->isHidden();
        w->setParent(inside);
        w->setGeometry(at);
        if (!hidden)
            w->show();
    }
}

// From now on window shows its controls in a scroll area that fills it: a window
// whose controls are placed at their design places, or laid out, cannot shrink.
QScrollArea* ScrollControls(QWidget* window)
{
    if (QScrollArea* area = ScrollAreaOf(window)) {
        Gather(window, area);
        return area;
    }
    auto* inside = new QWidget;
    inside->setObjectName(QStringLiteral("windowInside"));
    inside->resize(window->size());
    // A layout goes in with the controls it places.
    if (QLayout* layout = window->layout())
        inside->setLayout(layout);
    auto* area = new QScrollArea(window);
    area->setObjectName(QLatin1String(kScrollAreaName));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(inside);
    Gather(window, area);
    auto* fill = new QVBoxLayout(window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(area);
    return area;
}

// The frame round window (its title bar and borders): as the window manager drew
// it once the window is framed, until then a title bar and thin borders.
QMargins FrameMargins(const QWidget* window)
{
    if (const QWindow* handle = window->windowHandle(); handle && handle->handle()) {
        const QMargins drawn = handle->frameMargins();
        if (!drawn.isNull())
            return drawn;
    }
    constexpr int kBorder = 4;
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {kBorder, title + kBorder, kBorder, kBorder};
}

// What the frame adds to the window's size.
QSize FrameExtra(const QWidget* window)
{
    const QMargins m = FrameMargins(window);
    return {m.left() + m.right(), m.top() + m.bottom()};
}

// The most a window's inside may take of the screen's work area: the area less
// the frame round the window.
QSize Room(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    // At a scale of a fraction the frame's pixels round either way, and the toolkit's
    // idea of the frame leaves out the frame window's own border: one pixel of the
    // window to spare keeps the frame within the area, whichever way they fall.
    const qreal ratio = screen->devicePixelRatio();
    const int spare = ratio == std::floor(ratio) ? 0 : 1;
    return screen->availableGeometry().size() - FrameExtra(window) - QSize(spare, spare);
}

// Keeps a window that lays out its own controls within the room, title bar and all.
void KeepWithinRoom(QWidget* window, QSize least)
{
    const QSize room = Room(window);
    window->setMinimumSize(least.boundedTo(room));
    window->resize(window->size().boundedTo(room));
}

const char* const kFrameTargetProperty = "frameTarget";

// Places window so that its frame, title bar and borders included, fills frame.
void PutFrameOn(QWidget* window, const QRect& frame)
{
    const QRect inside = frame.marginsRemoved(FrameMargins(window));
    window->setGeometry(QRect(inside.topLeft(), inside.size().expandedTo(QSize(1, 1))));
}

// A window larger than the room comes down to it, as far as it can shrink.
void ShrinkToRoom(QWidget* window)
{
    const QSize room = Room(window);
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
}

// Where the inside of window, at inside, goes so that its frame lies within the
// work area: a frame beyond an edge moves in; one within stays.
QRect MovedWithinWorkArea(const QWidget* window, const QRect& inside)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return inside;
    // A window is placed by its inside, and the frame goes round it.
    const QMargins m = FrameMargins(window);
    const QRect free = screen->availableGeometry();
    const QRect frame = inside.marginsAdded(m);
    const QPoint to(std::clamp(frame.left(), free.left(), std::max(free.left(), free.right() + 1 - frame.width())),
                    std::clamp(frame.top(), free.top(), std::max(free.top(), free.bottom() + 1 - frame.height())));
    return QRect(to + QPoint(m.left(), m.top()), inside.size());
}

// Brings a shown window's frame, title bar and all, within its screen's work area:
// a window larger than the room there comes down to it as far as it can shrink,
// and a frame beyond an edge of the area moves in. A window that lies within stays
// where it is; a maximised or full-screen one is the window manager's.
void BringWithinWorkArea(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen || !window->isVisible() ||
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    if (const QVariant target = window->property(kFrameTargetProperty); target.isValid()) {
        PutFrameOn(window, target.toRect());
        return;
    }
    ShrinkToRoom(window);
    const QRect to = MovedWithinWorkArea(window, window->geometry());
    if (to == window->geometry())
        return;
    // A dialog that the toolkit centres over its owner as it shows stays so.
    const bool placed = window->testAttribute(Qt::WA_Moved);
    window->setGeometry(to);
    window->setAttribute(Qt::WA_Moved, placed);
}

// Brings a window taken out of its maximised or full-screen state within the work
// area as the X server shows its frame: the toolkit learns of the window manager's
// restore piecemeal, its state first and the window's size and frame later, so its
// idea of them may still be the maximised ones, and at a scale of a fraction its
// pixels round either way. The frame is read from the server and fitted to the work
// area there, in the server's pixels, and the window manager is asked for that
// rectangle as it stands; a frame within stays as it is. Elsewhere, as the toolkit
// has it. False while the server shows the window midway through a change of its
// frame: it is to be checked again once the change is in.
bool BringFrameShownWithinWorkArea(QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    xcb_connection_t* connection = X11Connection();
    int extents[4] = {}, outer[4] = {}, area[4] = {};
    if (!handle || !connection || !X11WorkArea(connection, area) ||
        !X11FrameExtents(connection, xcb_window_t(handle->winId()), extents, outer)) {
        BringWithinWorkArea(window);
        return true;
    }
    if (!window->isVisible() || X11NotInItsOwnRectangle(connection, xcb_window_t(handle->winId())))
        return true;
    if (*std::min_element(std::begin(extents), std::end(extents)) < 0)
        return false;
    // The frame as large as the area allows, the window no smaller than it may be,
    // and moved in where it lies beyond an edge.
    const qreal ratio = handle->devicePixelRatio();
    auto fit = [ratio](int start, int length, int least, int margins, int areaStart, int areaLength, int& to,
                       int& toLength) {
        toLength = std::max(std::min(length, areaLength), int(std::ceil(least * ratio - 1e-6)) + margins);
        to = std::max(areaStart, std::min(start, areaStart + areaLength - toLength));
    };
    int x = 0, y = 0, width = 0, height = 0;
    fit(outer[0], outer[2], window->minimumWidth(), extents[0] + extents[2], area[0], area[2], x, width);
    fit(outer[1], outer[3], window->minimumHeight(), extents[1] + extents[3], area[1], area[3], y, height);
    if (x == outer[0] && y == outer[1] && width == outer[2] && height == outer[3])
        return true;
    // Placed by the window's own top-left corner (static gravity), which lies inside
    // the frame by its margins.
    constexpr uint32_t StaticGravity = 10, X = 1 << 8, Y = 1 << 9, Width = 1 << 10, Height = 1 << 11;
    constexpr uint32_t FromAnApplication = 1 << 12;
    X11AskWindowManager(connection, xcb_window_t(handle->winId()), "_NET_MOVERESIZE_WINDOW",
                        {StaticGravity | X | Y | Width | Height | FromAnApplication, uint32_t(x + extents[0]),
                         uint32_t(y + extents[1]), uint32_t(width - extents[0] - extents[2]),
                         uint32_t(height - extents[1] - extents[3])});
    return true;
}

// Only dialogs and tool windows are fitted.
bool Fitted(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return window->isWindow() && (type == Qt::Dialog || type == Qt::Tool) && !qobject_cast<const QMainWindow*>(window);
}

// Grows window by the largest need of its texts, and keeps it within the screen's
// work area; false when nothing changed.
bool Fit(QWidget* window)
{
    if (!Fitted(window) || window->width() <= 0)
        return false;
    QScrollArea* area = ScrollAreaOf(window);
    if (area)
        Gather(window, area);
    QWidget* inside = area ? area->widget() : window;
    // The title is left to the window manager, which shortens it as it must: a title
    // may carry a document's name or path, and a window does not grow for it.
    double need = 1;
    // Widgets placed by a layout get their room from it (its container's need counts
    // for them); a list in a layout asks it for the room its rows need.
    ForEachWidget(inside, [&need, window](QWidget* w, bool byHand) {
        if (!w->isVisibleTo(window))
            return;
        if (byHand)
            need = std::max(need, Need(w));
        else
            WidenInLayout(w);
    });
    ForEachTabbedTextBox(window, [](QLineEdit* edit) { WidenInLayout(edit); });
    // Texts that no growth can fit must not grow the window without end.
    need = std::min(need, kLargestScale / DesignScale(window));
    // A window laid out by a layout needs at least what its layout needs (a minimum
    // raised above has already told the layout).
    QSize size = inside->size();
    if (QLayout* layout = inside->layout())
        size = size.expandedTo(layout->totalMinimumSize());
    const double k = need > 1.0 ? std::ceil(need * 100) / 100 : 1.0;
    if (k > 1.0) {
        ForEachWidget(inside, [k](QWidget* w, bool byHand) {
            if (byHand)
                Scale(w, k);
        });
        size = QSize(int(std::lround(inside->width() * k)), int(std::lround(inside->height() * k))).expandedTo(size);
        window->setProperty(kScaleProperty, DesignScale(window) * k);
    }
    const QSize room = Room(window);
    const bool fixed = window->minimumSize() == window->maximumSize();
    const QRect before = window->geometry();
    // A window centred on its screen stays centred.
    const QScreen* screen = window->screen();
    const bool centred = screen && (before.center() - screen->geometry().center()).manhattanLength() <= 2;
    if (!fixed) {
        // A sizable window lays out its own controls: it is kept within the room.
        const QSize least = window->minimumSize();
        window->resize(size);
        KeepWithinRoom(window, QSize(int(std::lround(least.width() * k)), int(std::lround(least.height() * k))));
    } else if (!area && size.width() <= room.width() && size.height() <= room.height()) {
        window->setFixedSize(size);
    } else {
        // The controls keep their size and places; the window shows what the room
        // allows and scrolls the rest.
        area = ScrollControls(window);
        area->widget()->setFixedSize(size);
        const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
        QSize shown = size;
        if (shown.width() > room.width())
            shown.rheight() += bar;
        if (shown.height() > room.height())
            shown.rwidth() += bar;
        window->setFixedSize(shown.boundedTo(room));
    }
    if (window->geometry() == before)
        return k > 1.0;
    if (centred)
        window->move(screen->geometry().center() - QPoint(window->width() / 2, window->height() / 2));
    BringWithinWorkArea(window);
    return true;
}

// Fits its window again whenever it is shown or a text in it changes (a label or a
// button asks its container to lay out again when its text changes).
class TextFitter : public QObject {
public:
    explicit TextFitter(QWidget* window) : QObject(window), window_(window) { Watch(); }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Show:
            if (watched == window_) {
                Refit();
                // A window placed where its design puts it may lie beyond a small
                // screen: it shows within the work area.
                BringWithinWorkArea(window_);
            }
            break;
        case QEvent::ShowToParent:
        case QEvent::LayoutRequest:
        case QEvent::FontChange:
            // Texts changed while the window is up; before it shows, its Show fits it.
            if (window_ && window_->isVisible())
                Refit();
            break;
        case QEvent::ChildAdded:
            if (watched == window_ || watched == Inside(window_))
                Watch();
            break;
        case QEvent::ChildPolished:
            // A control placed on a window that scrolls its controls joins them
            // once it is whole.
            if (watched == window_ && ScrollAreaOf(window_))
                QMetaObject::invokeMethod(this, [this] { Refit(); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return false;
    }

    void Refit()
    {
        if (busy_ || !window_)
            return;
        busy_ = true;
        Watch();
        Fit(window_);
        busy_ = false;
    }

private:
    void Watch()
    {
        window_->removeEventFilter(this);
        window_->installEventFilter(this);
        QWidget* inside = Inside(window_);
        if (inside != window_) {
            inside->removeEventFilter(this);
            inside->installEventFilter(this);
        }
        ForEachWidget(inside, [this](QWidget* w, bool) {
            w->removeEventFilter(this);
            w->installEventFilter(this);
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                WatchText(edit);
        });
        ForEachTabbedTextBox(window_, [this](QLineEdit* edit) { WatchText(edit); });
    }

    // A text box tells nobody when the program writes a new text into it.
    void WatchText(QLineEdit* edit)
    {
        if (edit->property(kWatchedProperty).toBool())
            return;
        edit->setProperty(kWatchedProperty, true);
        QObject::connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            if (window_ && window_->isVisible() && !edit->isModified())
                Refit();
        });
    }

    QPointer<QWidget> window_;
    bool busy_ = false;
};

} // namespace

double DesignScale(const QWidget* w)
{
    if (!w)
        return 1;
    const QVariant v = w->window()->property(kScaleProperty);
    return v.isValid() ? v.toDouble() : 1.0;
}

int TwipsToPixelsX(const QWidget* w, double twips)
{
    return int(std::lround(TwipsToPixels(twips * DesignScale(w), LogicalDpi(w).x)));
}

int TwipsToPixelsY(const QWidget* w, double twips)
{
    return int(std::lround(TwipsToPixels(twips * DesignScale(w), LogicalDpi(w).y)));
}

void PlaceTwips(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(TwipsToPixelsX(w, left), TwipsToPixelsY(w, top), TwipsToPixelsX(w, width),
                   TwipsToPixelsY(w, height));
}

void PlaceFrameIn(QWidget* window, const QRect& frame)
{
    // Placed again as it shows and once its frame is known.
    window->setProperty(kFrameTargetProperty, frame);
    PutFrameOn(window, frame);
    KeepWithinWorkArea(window);
}

void ReplaceTypedText(QLineEdit* box, const QString& text)
{
    if (box->isModified()) {
        // Put in as an edit: the box holds the user's text all through the change,
        // so the fit that the change starts leaves it alone.
        box->selectAll();
        box->insert(text);
    } else {
        box->setText(text);
    }
    box->setCursorPosition(0);
}

namespace {

// What the columns of view need side by side: each at least what its heading needs,
// and a column of the program's own texts what they need too (a column narrower
// than that is widened now). 0 when the view shows no headings.
int ColumnsWidth(QTreeView* view, const QList<int>& ownTexts)
{
    QHeaderView* header = view->header();
    if (header->isHidden())
        return 0;
    int last = -1;
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            last = header->logicalIndex(visual);
    int width = 0;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        int need = header->sectionSizeHint(i);
        if (ownTexts.contains(i))
            need = std::max(need, static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(i));
        // A last column that stretches fills what is left; it needs its texts only.
        if (i == last && header->stretchLastSection()) {
            width += need;
            continue;
        }
        if (header->sectionSize(i) < need)
            header->resizeSection(i, need);
        width += header->sectionSize(i);
    }
    return width;
}

// Grows window, within the room the screen leaves, until view shows its columns side
// by side, room kept for the vertical bar that a longer list brings. Where the room
// ends, the columns of the user's own texts (the names) give way, down to their
// headings.
void FitColumns(QWidget* window, QTreeView* view, const QList<int>& ownTexts)
{
    const int columns = ColumnsWidth(view, ownTexts);
    if (columns <= 0)
        return;
    const int bar = view->verticalScrollBar()->isVisible()
                        ? 0
                        : view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    const int widest = Room(window).width();
    // The window's growth goes to the view; a few rounds cover a layout that shares
    // it out.
    for (int round = 0; round < 3; ++round) {
        const int missing = columns + bar - view->viewport()->width();
        const int width = std::min(widest, window->width() + missing);
        if (missing <= 0 || window->width() <= 0 || width <= window->width())
            break;
        const double k = double(width) / window->width();
        window->resize(width, int(std::lround(window->height() * k)));
        if (QLayout* layout = window->layout())
            layout->activate();
    }
    int missing = columns + bar - view->viewport()->width();
    QHeaderView* header = view->header();
    for (int i = 0; i < header->count() - 1 && missing > 0; ++i) {
        if (ownTexts.contains(i) || header->isSectionHidden(i))
            continue;
        const int spare = std::min(missing, header->sectionSize(i) - header->sectionSizeHint(i));
        if (spare > 0) {
            header->resizeSection(i, header->sectionSize(i) - spare);
            missing -= spare;
        }
    }
}

// Fits the columns when the window shows and again when rows come in (a folder's
// files arrive after the window is up).
class ColumnFitter : public QObject {
public:
    ColumnFitter(QWidget* window, QTreeView* view, QList<int> ownTexts)
        : QObject(window), window_(window), view_(view), ownTexts_(std::move(ownTexts))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == window_ && e->type() == QEvent::Show) {
            Watch();
            Fit();
        }
        return false;
    }

private:
    void Fit()
    {
        pending_ = false;
        if (!window_ || !view_ || !window_->isVisible())
            return;
        FitColumns(window_, view_, ownTexts_);
        // Never beyond the screen: past the room the columns scroll.
        KeepWithinRoom(window_, window_->minimumSize());
        BringWithinWorkArea(window_);
    }

    // The view's model, which the dialog may set after this was made.
    void Watch()
    {
        QAbstractItemModel* model = view_ ? view_->model() : nullptr;
        if (!model || model == watched_)
            return;
        if (watched_)
            watched_->disconnect(this);
        watched_ = model;
        // Rows come in bursts: one fit once they have come.
        auto later = [this] {
            if (pending_)
                return;
            pending_ = true;
            QMetaObject::invokeMethod(this, [this] { Fit(); }, Qt::QueuedConnection);
        };
        connect(model, &QAbstractItemModel::rowsInserted, this, later);
        connect(model, &QAbstractItemModel::dataChanged, this, later);
        connect(model, &QAbstractItemModel::layoutChanged, this, later);
        connect(model, &QAbstractItemModel::modelReset, this, later);
    }

    QPointer<QWidget> window_;
    QPointer<QTreeView> view_;
    QList<int> ownTexts_;
    QPointer<QAbstractItemModel> watched_;
    bool pending_ = false;
};

} // namespace

void KeepColumnsShowing(QWidget* window, QTreeView* view, QList<int> ownTexts)
{
    new ColumnFitter(window, view, std::move(ownTexts));
}

void MarkUserRows(QWidget* view)
{
    view->setProperty(kUserRowsProperty, true);
}

bool HasUserRows(const QWidget* view)
{
    return view->property(kUserRowsProperty).toBool();
}

void ResetDesignScale(QWidget* window)
{
    window->setProperty(kScaleProperty, QVariant());
}

namespace {

TextFitter* FitterOf(const QWidget* window)
{
    for (QObject* child : window->children())
        if (auto* fitter = dynamic_cast<TextFitter*>(child))
            return fitter;
    return nullptr;
}

// One watcher of a kind serves every window; it outlives their controls, which an
// unload deletes.
template <class Watcher>
Watcher* OneForTheProgram()
{
    static QPointer<Watcher> watcher;
    if (!watcher)
        watcher = new Watcher(QCoreApplication::instance());
    return watcher;
}

const char* const kFrameToCheckProperty = "frameToCheck";
const char* const kRestoredProperty = "restoredToCheck";
const char* const kWholeOnServerProperty = "wholeOnServer";

// Keeps the windows it watches within the work area, title bar and all: as each
// shows, its frame reckoned, again when it first comes up on the screen, where a
// window manager has framed it and the frame is known, and whenever the program
// changes the size of a dialog or tool window that is up (one that lays out another
// set of controls grows from where it stood, beyond the bottom of a small screen).
// A size the user gives a window by its border is the user's. A window taken out of
// its maximised or full-screen state comes back to a rectangle the window manager
// kept from before, framed as the window manager frames it now: it is brought within
// once it stands there.
class WorkAreaKeeper : public QObject, public QAbstractNativeEventFilter {
public:
    explicit WorkAreaKeeper(QObject* parent) : QObject(parent)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~WorkAreaKeeper() override
    {
        // Gone with the application, which drops its filters itself.
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    // On an X server the toolkit learns of a restore after its window manager has
    // moved and sized the window, and tells nothing of a move or size that leaves
    // the window where the toolkit already took it to be: the restore is seen as the
    // server reports it, its change of state first, then each move and size of it.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        xcb_connection_t* connection = X11Connection();
        if (!connection)
            return false;
        if (kind == XCB_PROPERTY_NOTIFY) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            QWidget* window = QWidget::find(WId(change->window));
            if (window && window->isWindow() && change->atom == X11Atom(connection, "_NET_WM_STATE")) {
                // The state said before is the server's too: the toolkit's may lag or
                // have been dropped for a size the program gave the window.
                const bool whole = X11NotInItsOwnRectangle(connection, change->window);
                if (!whole && window->property(kWholeOnServerProperty).toBool()) {
                    window->setProperty(kRestoredProperty, true);
                    Restored(window);
                }
                window->setProperty(kWholeOnServerProperty, whole);
            }
        } else if (kind == XCB_CONFIGURE_NOTIFY) {
            const auto* change = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            QWidget* window = QWidget::find(WId(change->window));
            if (window && change->event == change->window && window->property(kRestoredProperty).toBool())
                Restored(window, true);
        }
        return false;
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            constexpr Qt::WindowStates kWhole = Qt::WindowMaximized | Qt::WindowFullScreen;
            if (window->isWindow() && (static_cast<QWindowStateChangeEvent*>(e)->oldState() & kWhole) &&
                !(window->windowState() & (kWhole | Qt::WindowMinimized))) {
                window->setProperty(kRestoredProperty, true);
                Restored(window);
            }
        } else if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && e->spontaneous() &&
                   watched->isWidgetType() && watched->property(kRestoredProperty).toBool()) {
            watched->setProperty(kRestoredProperty, QVariant());
            Restored(static_cast<QWidget*>(watched));
        }
        if (e->type() == QEvent::Resize && !e->spontaneous() && watched->isWidgetType() &&
            Fitted(static_cast<QWidget*>(watched))) {
            auto* window = static_cast<QWidget*>(watched);
            if (!window->isVisible() || busy_)
                return false;
            busy_ = true;
            // A window that no longer fits the room scrolls its controls, as it
            // would had it shown so.
            const QSize room = Room(window);
            if (window->width() > room.width() || window->height() > room.height())
                if (TextFitter* fitter = FitterOf(window))
                    fitter->Refit();
            BringWithinWorkArea(window);
            busy_ = false;
        } else if (e->type() == QEvent::Show && watched->isWidgetType() &&
                   static_cast<QWidget*>(watched)->isWindow()) {
            auto* window = static_cast<QWidget*>(watched);
            BringWithinWorkArea(window);
            // Each show may come with a new native window (a dialog's accept drops
            // its old one).
            if (QWindow* handle = window->windowHandle()) {
                handle->installEventFilter(this);
                handle->setProperty(kFrameToCheckProperty, true);
            }
        } else if (e->type() == QEvent::Expose && watched->isWindowType()) {
            auto* handle = static_cast<QWindow*>(watched);
            if (handle->isExposed() && handle->property(kFrameToCheckProperty).toBool()) {
                handle->setProperty(kFrameToCheckProperty, false);
                if (QWidget* window = QWidget::find(handle->winId())) {
                    // The frame known may leave less room than the one reckoned.
                    if (TextFitter* fitter = FitterOf(window))
                        fitter->Refit();
                    BringWithinWorkArea(window);
                    // A window placed on a frame stays where the user moves it next.
                    window->setProperty(kFrameTargetProperty, QVariant());
                }
            }
        }
        return false;
    }

private:
    // Once the window manager's moves and sizes of the restore are in, the frame it
    // shows is brought within; a frame shown midway is checked again at the next move
    // or size the window manager gives. A check at a move or size the server reported
    // sees the restore done: the watch ends there.
    static void Restored(QWidget* window, bool moved = false)
    {
        QPointer<QWidget> guarded = window;
        QMetaObject::invokeMethod(
            window,
            [guarded, moved] {
                if (!guarded)
                    return;
                if (!BringFrameShownWithinWorkArea(guarded))
                    guarded->setProperty(kRestoredProperty, true);
                else if (moved)
                    guarded->setProperty(kRestoredProperty, QVariant());
            },
            Qt::QueuedConnection);
    }

    // Bringing a window within resizes it again.
    bool busy_ = false;
};

} // namespace

void KeepWithinWorkArea(QWidget* window)
{
    window->installEventFilter(OneForTheProgram<WorkAreaKeeper>());
}

int WidthToShowWhole(const QWidget* box, const QString& text)
{
    const QFontMetrics fm(box->font());
    if (const auto* combo = qobject_cast<const QComboBox*>(box)) {
        // The list's box round a text field as wide as the text box inside it needs.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const int field = fm.horizontalAdvance(text) + 1 + 2 * kTextBoxMargin;
        return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(field, fm.height()), combo).width();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(box))
        return TextBoxNeedFor(edit, text);
    if (const auto* label = qobject_cast<const QLabel*>(box)) {
        // A label aligned to a side keeps its indent there, as it asks for it: a
        // framed one without an indent of its own, an "x" less its margins.
        int indent = label->indent() >= 0  ? label->indent()
                     : label->frameWidth() ? fm.horizontalAdvance(QLatin1Char('x')) - 2 * label->margin()
                                           : 0;
        if (!(label->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
            indent = 0;
        const int chrome =
            label->width() - label->contentsRect().width() + 2 * label->margin() + std::max(indent, 0);
        return fm.horizontalAdvance(text) + chrome;
    }
    return fm.horizontalAdvance(text);
}

int WidthToShowWhole(const QWidget* box, const QStringList& texts)
{
    // Every digit as the widest one: no figure of as many digits is wider.
    const QFontMetrics fm(box->font());
    QChar widest = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(widest))
            widest = QChar(d);
    int need = 0;
    for (QString text : texts) {
        for (QChar& c : text)
            if (c >= u'0' && c <= u'9')
                c = widest;
        need = std::max(need, WidthToShowWhole(box, text));
    }
    return need;
}

namespace {

// Keeps its box as wide as the widest of the program's texts needs, as the box's
// font or style changes.
class WideEnough : public QObject {
public:
    WideEnough(QWidget* box, QStringList texts, std::function<void()> grown)
        : QObject(box), box_(box), texts_(std::move(texts)), grown_(std::move(grown)),
          fixed_(box->minimumWidth() == box->maximumWidth()), design_(fixed_ ? box->width() : box->minimumWidth())
    {
        box->installEventFilter(this);
        Apply();
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            Apply();
        return false;
    }

private:
    void Apply()
    {
        const int need = std::max(design_, WidthToShowWhole(box_, texts_));
        if (fixed_)
            box_->setFixedWidth(need);
        else
            box_->setMinimumWidth(need);
        if (grown_)
            grown_();
    }

    QWidget* box_;
    QStringList texts_;
    std::function<void()> grown_;
    bool fixed_;
    int design_;
};

} // namespace

void KeepWideEnoughFor(QWidget* box, const QStringList& texts, std::function<void()> grown)
{
    new WideEnough(box, texts, std::move(grown));
}

void KeepTextsFitting(QWidget* window)
{
    if (!FitterOf(window))
        new TextFitter(window);
    KeepWithinWorkArea(window);
}

void FitTexts(QWidget* window)
{
    if (TextFitter* fitter = FitterOf(window))
        fitter->Refit();
    else
        Fit(window);
}

namespace {

const char* const kFixedProperty = "fixedFrame";

// Tells an X11 window manager, just before the window maps, that the window has no
// minimise or maximise button and, unless it has one, no close box. The Motif hints
// say it to managers that read them; some managers ignore their buttons and take a
// window's kind from the first type they know, so a toolbar type, which they draw
// without those two buttons, goes before the window's own.
void TellWindowManager(QWidget* window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const Qt::WindowFlags flags = window->windowFlags();
    const bool closeBox = flags.testFlag(Qt::WindowCloseButtonHint);
    const bool fixed = window->property(kFixedProperty).toBool();
    constexpr uint32_t FlagFunctions = 1, FlagDecorations = 2;
    constexpr uint32_t FuncResize = 2, FuncMove = 4, FuncClose = 32;
    constexpr uint32_t DecorBorder = 2, DecorResizeHandle = 4, DecorTitle = 8, DecorMenu = 16;
    constexpr uint32_t None = 0;
    const uint32_t motif[5] = {FlagFunctions | FlagDecorations,
                               FuncMove | (closeBox ? FuncClose : None) | (fixed ? None : FuncResize),
                               DecorBorder | DecorTitle | (closeBox ? DecorMenu : None) | (fixed ? None : DecorResizeHandle), 0, 0};
    const xcb_atom_t motifAtom = X11Atom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motifAtom, motifAtom, 32, 5, motif);
    const bool tool = window->windowType() == Qt::Tool;
    const xcb_atom_t types[3] = {X11Atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                 X11Atom(connection, tool ? "_NET_WM_WINDOW_TYPE_UTILITY" : "_NET_WM_WINDOW_TYPE_DIALOG"),
                                 X11Atom(connection, "_NET_WM_WINDOW_TYPE_NORMAL")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, X11Atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                        32, 3, types);
    xcb_flush(connection);
}

// One watcher serves every framed window; it outlives their controls, which an
// unload deletes.
class FrameKeeper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The show event comes after the native window exists and before it maps. A
        // dialog's accept or reject drops its native window, and the next show makes a
        // new one without a show event reaching here: the new window is told as it is
        // made, still unmapped.
        const bool shown = e->type() == QEvent::Show;
        const bool remade = e->type() == QEvent::WinIdChange;
        if ((shown || remade) && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            auto* window = static_cast<QWidget*>(watched);
            if (shown && window->property(kFixedProperty).toBool() && window->minimumSize() != window->maximumSize())
                window->setFixedSize(window->size());
            if (QGuiApplication::platformName() == QLatin1String("xcb") && window->internalWinId())
                TellWindowManager(window);
        }
        return false;
    }
};

} // namespace

void SetFrame(QWidget* window, FrameKind kind, bool closeBox, Sizing sizing)
{
    Qt::WindowFlags flags = (kind == FrameKind::Tool ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint;
    if (closeBox)
        flags |= Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
    window->setProperty(kFixedProperty, sizing == Sizing::Fixed);
    window->installEventFilter(OneForTheProgram<FrameKeeper>());
    KeepWithinWorkArea(window);
}

namespace {

// Asks an X11 window manager to maximise window: the toolkit asks only when its own
// idea of the window's state changes, and it already takes the window for maximised.
void AskMaximised(QWidget* window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return;
    constexpr uint32_t Add = 1, FromAnApplication = 1;
    X11AskWindowManager(connection, xcb_window_t(window->winId()), "_NET_WM_STATE",
                        {Add, X11Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"),
                         X11Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"), FromAnApplication, 0});
}

// A frame that fills the work area, within the pixel that rounding at a scale may take.
bool FillsWorkArea(const QWindow* handle)
{
    const QRect free = handle->screen()->availableGeometry();
    const QRect frame = handle->frameGeometry();
    auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    return near(frame.left(), free.left()) && near(frame.top(), free.top()) && near(frame.right(), free.right()) &&
           near(frame.bottom(), free.bottom());
}

// Puts window, not maximised, within the work area, title bar and all, as small as
// the room there and at least its least size.
void FitNormalRectangle(QWidget* window)
{
    ShrinkToRoom(window);
    window->setGeometry(MovedWithinWorkArea(window, window->geometry()));
}

// Sees a window shown maximised through until the window manager holds it so, its
// frame the work area. A resize the program makes meanwhile (its layout raising the
// window's least size above the rectangle it was shown with, as it does once the
// window shows and again as texts come in) reaches the window manager as a request
// for a size of the window's own, which it may take, at once or once it has
// maximised the window, as the end of the maximised state, and takes that state
// away in the toolkit: the window manager is asked to maximise the window right
// after each such size, and a window let go is fitted to the work area at its new
// size and maximised again. Once the window is up on the screen, a
// frame that does not fill the work area has the window manager asked again and is
// fitted to the work area meanwhile: so it stays where no window manager maximises.
// The toolkit keeps the window maximised in its own state, so a window manager that
// comes later still maximises it. A change of state the program asks for ends the
// watch, and so does the window manager's letting the window go once it has held it
// maximised, other than for a size the program gave it (the user's restore).
class MaximisedStart : public QObject {
public:
    explicit MaximisedStart(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

    // Once the window is shown. A window manager that runs has the window's own
    // state to go by: a size asked of it would take the window out of that state.
    void Shown()
    {
        QWindow* handle = window_ ? window_->windowHandle() : nullptr;
        if (xcb_connection_t* connection = X11Connection(); !handle || (connection && X11WindowManagerRuns(connection)))
            return;
        handle->installEventFilter(this);
        if (handle->isExposed())
            Check();
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (done_)
            return false;
        QWindow* handle = window_ ? window_->windowHandle() : nullptr;
        if (xcb_connection_t* connection = X11Connection(); connection && handle && !heldOnServer_)
            heldOnServer_ = X11HeldMaximised(connection, xcb_window_t(handle->winId()));
        if (watched == window_) {
            if (e->type() == QEvent::WindowStateChange && !e->spontaneous() &&
                !(window_->windowState() & Qt::WindowMaximized) && !resized_) {
                End();
                return false;
            }
            // Let go by the window manager once it has held the window maximised, and
            // not for a size the program gave it: the user restored it, and the
            // window stays so.
            if (e->type() == QEvent::WindowStateChange && e->spontaneous() && handle &&
                !(handle->windowStates() & Qt::WindowMaximized)) {
                if (!sizedOutOfState_ && heldOnServer_) {
                    End();
                    return false;
                }
                sizedOutOfState_ = false;
            }
            if (e->type() == QEvent::Resize && !e->spontaneous()) {
                resized_ = true;
                if (handle && (handle->windowStates() & Qt::WindowMaximized) &&
                    !(window_->windowState() & Qt::WindowMaximized))
                    sizedOutOfState_ = true;
                // Asked after the size, the window manager maximises the window
                // again whatever it made of the size.
                if (window_->isVisible())
                    AskMaximised(window_);
            }
        } else if (e->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed() && !checked_) {
            checked_ = true;
            Check();
        }
        if (Held())
            End();
        else if (resized_ && !Maximised())
            Later();
        return false;
    }

private:
    // Maximised as the program and the toolkit take the window to be.
    bool Maximised() const
    {
        const QWindow* handle = window_ ? window_->windowHandle() : nullptr;
        return handle && (handle->windowStates() & Qt::WindowMaximized) &&
               (window_->windowState() & Qt::WindowMaximized);
    }

    bool Held() const
    {
        const QWindow* handle = window_ ? window_->windowHandle() : nullptr;
        return Maximised() && handle->isExposed() && handle->screen() && FillsWorkArea(handle);
    }

    void End()
    {
        done_ = true;
        deleteLater();
    }

    void Later()
    {
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(this, [this] { MaximiseAgain(); }, Qt::QueuedConnection);
    }

    void MaximiseAgain()
    {
        pending_ = false;
        if (done_ || !window_ || !window_->isVisible() || Maximised() ||
            (window_->windowState() & (Qt::WindowMinimized | Qt::WindowFullScreen)))
            return;
        QWindow* handle = window_->windowHandle();
        // The rectangle the window comes back to is the one it is maximised from.
        if (!handle || !(handle->windowStates() & Qt::WindowMaximized))
            FitNormalRectangle(window_);
        window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
        // The toolkit may hold the window's own state maximised while the window
        // manager has let it go.
        if (handle && !(handle->windowStates() & Qt::WindowMaximized))
            handle->setWindowStates(handle->windowStates() | Qt::WindowMaximized);
    }

    void Check()
    {
        QWindow* handle = window_ ? window_->windowHandle() : nullptr;
        if (!handle || !handle->screen() || !(window_->windowState() & Qt::WindowMaximized) || FillsWorkArea(handle))
            return;
        AskMaximised(window_);
        // The frame as it is: none where no window manager framed the window.
        handle->setGeometry(handle->screen()->availableGeometry().marginsRemoved(handle->frameMargins()));
    }

    QPointer<QWidget> window_;
    // The program resized the window since it was shown.
    bool resized_ = false;
    // The X server has shown the window held maximised by the window manager.
    bool heldOnServer_ = false;
    // The toolkit took the window out of its maximised state for a size the program
    // gave it: the window manager lets it go in turn.
    bool sizedOutOfState_ = false;
    // The window is to be maximised again.
    bool pending_ = false;
    bool checked_ = false;
    // Held maximised, or let go by the program: the watch is over.
    bool done_ = false;
};

// The least size window's layout asks for, as it will when the window shows.
void TakeLeastSize(QWidget* window)
{
    window->ensurePolished();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = window->layout())
        layout->activate();
    window->resize(window->size().expandedTo(window->minimumSize()));
}

} // namespace

void ShowMaximised(QWidget* window)
{
    // The rectangle the window manager restores the window to is the one it is
    // shown with: whatever it was (a default in twips, or one stored on a larger
    // screen), at least the window's least size, it lies within the work area,
    // title bar and all.
    if (!window->isVisible()) {
        TakeLeastSize(window);
        FitNormalRectangle(window);
    }
    KeepWithinWorkArea(window);
    auto* start = new MaximisedStart(window);
    window->showMaximized();
    start->Shown();
}

} // namespace platform
