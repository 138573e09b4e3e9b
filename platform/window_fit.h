#pragma once
// Windows are designed in twips for the design font; at the desktop's fonts their
// texts may need more room. A window placed through these helpers grows, as a whole
// and keeping its arrangement, until every label, button, check box, list and text
// box shows its text whole; it stays so whenever it is shown or one of its texts
// changes. The title is not fitted: the window manager shortens it.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QRect;
class QTreeView;
class QWidget;

namespace platform {

// The factor the window holding w has grown by (1 until its texts needed more).
double DesignScale(const QWidget* w);

// Twips of the design to whole pixels of w's window, at its resolution and scale.
int TwipsToPixelsX(const QWidget* w, double twips);
int TwipsToPixelsY(const QWidget* w, double twips);

// Places w at a design rectangle in twips, in its parent's coordinates.
void PlaceTwips(QWidget* w, double left, double top, double width, double height);

// Places a top-level window so that its frame, title bar and borders included,
// fills frame (before the window manager has framed it, a title bar and thin borders
// are reckoned), and so again as it shows and once its frame is known.
void PlaceFrameIn(QWidget* window, const QRect& frame);

// From now on, brings window within the screen's work area, title bar and all,
// whenever it shows (its frame reckoned while the window manager has not framed it
// yet), again once it comes up on the screen framed, and, for a dialog or a tool
// window, whenever the program changes its size while it is up: a window larger
// than the room there is brought down to it as far as it can shrink (a fixed one
// scrolls its controls), and one placed beyond an edge moves in. Every dialog and tool window is kept so (KeepTextsFitting and
// SetFrame see to it).
void KeepWithinWorkArea(QWidget* window);

// Shows a window maximised, whatever the window manager's timing: once the window
// is up on the screen and its frame does not fill the work area, the window manager
// is asked again and the frame, title bar and all, is fitted to the work area.
void ShowMaximised(QWidget* window);

// Back to the design scale, before a window builds its controls again.
void ResetDesignScale(QWidget* window);

// From now on, grows window whenever it is shown or one of its texts changes.
// Only dialogs and tool windows are fitted; other windows are left alone.
void KeepTextsFitting(QWidget* window);
// Grows window now until its texts fit.
void FitTexts(QWidget* window);

// The width box (a text box, a list with a text box, a label) needs to show text
// whole, unscrolled, at its font: the text and what the box's frame, margins and
// button take round it.
int WidthToShowWhole(const QWidget* box, const QString& text);
// The width box needs to show each of texts whole, every digit taken as the font's
// widest: no figure of as many digits needs more.
int WidthToShowWhole(const QWidget* box, const QStringList& texts);

// For a box of a window the text fit leaves alone (the main window's bars, the page
// canvas) that the program writes texts into: from now on it is at least as wide as
// the widest of texts (the longest the program writes there) needs at its font and
// its screen's scale (WidthToShowWhole), and so again when its font or style
// changes; a box of a fixed width keeps a fixed width, never below its design's.
// grown is called after each change, for what holds the box.
void KeepWideEnoughFor(QWidget* box, const QStringList& texts, std::function<void()> grown = {});

// Puts text into box in place of what the user typed there (the number typed, in
// the form the box shows it): it stays the user's text, which never grows the
// window, and the box shows it from its start. A text the user did not type is
// written as the program's own.
void ReplaceTypedText(QLineEdit* box, const QString& text);

// Grows a window laid out by the toolkit itself (a file dialog) whenever it is shown
// and as rows come in, until each column of view shows its heading whole, each
// column of ownTexts (the program's own texts: a file's type, size and date) its
// texts too, and the view shows every column side by side.
void KeepColumnsShowing(QWidget* window, QTreeView* view, QList<int> ownTexts);

// The rows of view (or the text of a text box) are the user's own data (paths, file
// names): the window is not grown for them; the view scrolls instead.
void MarkUserRows(QWidget* view);
bool HasUserRows(const QWidget* view);

// A frame without minimise and maximise buttons, as a dialog or a tool window, with
// or without a close box. A fixed frame keeps the size the window has when it shows
// (its texts may still grow it); a sizable one lets the user resize it. Window
// managers are told so in the terms they honour.
enum class FrameKind { Dialog, Tool };
enum class Sizing { Fixed, Sizable };
void SetFrame(QWidget* window, FrameKind kind, bool closeBox, Sizing sizing = Sizing::Fixed);

} // namespace platform
