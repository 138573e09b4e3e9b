#pragma once
// The small controls of the preferences dialog: a caption that reports its
// changes, a colour swatch, the order illustrations made of lines and labels, and
// the area preview with its two hatched clone zones.

#include "document/records.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QPointF>

#include <deque>

// A label whose caption change runs its change handler, as a text box's does:
// writing a different caption emits changed(); writing the same one does nothing.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QString Caption() const { return text(); }
    void setCaption(const QString& caption);

signals:
    void changed();
};

// A text box that reports a mouse click into it and the loss of the focus.
class SizeBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void clicked();
    void leftFocus();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A colour swatch: a box painted in one stored RGB colour; clicked while enabled.
class ColourSwatch : public QFrame {
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget* parent = nullptr);
    Long BackColor() const { return colour_; }
    void setBackColor(Long rgb);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Long colour_ = 0xFFFFFF;
};

// A lightweight line or caption of a drawing: not a widget, painted by its canvas.
struct SketchLine {
    QLineF line; // in the canvas's design units (1/100 of its width and height)
    QColor colour = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
    qreal width = 1;
    bool Visible = true;
};

struct SketchLabel {
    QPointF centre; // design units as above
    QString Caption;
    QColor colour = Qt::black;
    bool bold = false;
    bool Visible = true;
};

struct SketchSheet {
    QRectF rect;
    QColor fill = Qt::white;
};

// A drawing made of sheets, lines and captions painted in that order. Elements
// stay where they are created, so the dialog keeps plain pointers to them.
class SketchCanvas : public QWidget {
    Q_OBJECT
public:
    explicit SketchCanvas(QWidget* parent = nullptr);
    SketchSheet* addSheet(const QRectF& rect);
    SketchLine* addLine(const QLineF& line, const QColor& colour = Qt::black, Qt::PenStyle style = Qt::SolidLine,
                        qreal width = 1);
    // An arrow head at the line's end point: two short lines, shown and hidden together.
    std::pair<SketchLine*, SketchLine*> addArrowHead(const QLineF& shaft, const QColor& colour = Qt::black);
    SketchLabel* addLabel(const QPointF& centre, const QString& caption, bool bold = false);
    QSize sizeHint() const override { return {150, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::deque<SketchSheet> sheets_;
    std::deque<SketchLine> lines_;
    std::deque<SketchLabel> labels_;
};

// A rectangle in millimetres, single precision, as the preview's shapes hold it.
struct MmBox {
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
};

// The area preview: the frame Picture3 (millimetres from its top-left corner)
// holding the area Picture2 at a tenth of its size, and on it the horizontal zone
// Shape4(1) hatched downwards in blue and the vertical zone Shape3(1) hatched
// upwards in red.
class AreaPreview : public QFrame {
    Q_OBJECT
public:
    explicit AreaPreview(QWidget* parent = nullptr);

    // The frame's inner size in millimetres.
    float ScaleWidth() const { return scaleWidth_; }
    float ScaleHeight() const { return scaleHeight_; }

    const MmBox& Picture2() const { return picture2_; }
    // A new width or height runs the area's resize handler (resized()).
    void setPicture2Width(float width);
    void setPicture2Height(float height);
    void movePicture2(float left, float top);

    MmBox Shape4; // horizontal zone, in Picture2's millimetres
    MmBox Shape3; // vertical zone

    QSize sizeHint() const override;

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float scaleWidth_;
    float scaleHeight_;
    MmBox picture2_;
};

// The paper of the TAMAÑO page: white, outlined. The outline lies at least one of
// the screen's pixels inside the sheet, so that at a fractional pixel ratio no edge
// falls outside the pixels the sheet is painted on.
class PaperSheet : public QFrame {
    Q_OBJECT
public:
    explicit PaperSheet(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A small legend swatch hatched like one zone of the preview.
class ZoneLegend : public QFrame {
    Q_OBJECT
public:
    ZoneLegend(bool horizontal, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {22, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool horizontal_;
};
