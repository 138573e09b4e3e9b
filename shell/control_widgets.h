#pragma once
// Small controls the windows are built from where Qt has no ready equivalent:
// a toolbar whose buttons are addressed by their 1-based index and key, a label
// that reports clicks and hovering, and a spinner made of two arrow buttons that
// is bound to a separate text box by its owner.

#include <QLabel>
#include <QPointer>
#include <QToolBar>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QAction;
class QToolButton;

// A toolbar whose buttons are QActions numbered from 1 in the order they were
// added (separators and placeholders count). A button's key is its "Key" property.
class VbToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit VbToolbar(const QString& objectName, QWidget* parent = nullptr);

    QAction* AddButton(const QString& key, const QString& toolTip, const QString& iconName, bool checkable = false);
    QAction* AddSeparator();
    // A placeholder of the given width holding child widgets; returns its action.
    QAction* AddPlaceholder(QWidget* holder);

    // Button `index` (1-based); raises error 9 outside 1..ButtonCount().
    QAction* Buttons(int index) const;
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    // The tool button that shows a button (for drop-down styling and tests).
    QToolButton* ButtonWidget(int index) const;

private:
    std::vector<QPointer<QAction>> buttons_;
};

// A label that reports presses and pointer movement (pictures, panels, links).
class PictureLabel : public QLabel {
    Q_OBJECT
public:
    explicit PictureLabel(QWidget* parent = nullptr) : QLabel(parent) { setMouseTracking(true); }

signals:
    void clicked();
    void hovered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// An up-down spinner: two arrow buttons stepping a value inside a range.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);

    int value() const { return value_; }
    void setValue(int value);
    void setRange(int minimum, int maximum);
    int minimum() const { return min_; }
    int maximum() const { return max_; }

signals:
    void valueChanged(int value);

private:
    int value_ = 1;
    int min_ = 1;
    int max_ = 100;
};

// A word-wrapping label whose text the localisation pass takes from string `tag`;
// its font is the default one, `pointDelta` points larger, bold or not.
QLabel* NewTaggedLabel(QWidget* parent, const char* name, int tag, double pointDelta, bool bold);

// Presses or releases a button, also the pressed one of an exclusive group (which
// Qt would keep pressed): a choice column may end up with nothing pressed.
void SetPressed(QAbstractButton* button, bool pressed);
