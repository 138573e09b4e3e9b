#pragma once
// What the screen keeps of a widget. A window system paints a widget only where it
// was asked to; everything else stays as it was. The mirror starts from a full
// paint and then paints again only the regions the widget is asked to paint, so a
// comparison with a full paint (grab(), which paints everything) shows what a
// change forgot to repaint, or painted wrongly when only a part was repainted.

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace testsupport {

class ScreenMirror : public QObject {
public:
    // The widget must be shown; what it shows now is taken whole.
    explicit ScreenMirror(QWidget* w) : w_(w)
    {
        QApplication::processEvents();
        kept_ = Full();
        w_->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !painting_)
            asked_ += static_cast<QPaintEvent*>(e)->region();
        return false;
    }

    // Delivers the pending paints and paints their regions over what is kept.
    const QImage& Settle()
    {
        QApplication::processEvents();
        Paint(asked_);
        asked_ = QRegion();
        return kept_;
    }

    // Paints one region over what is kept, as a window system asking for it would.
    void Paint(const QRegion& region)
    {
        if (region.isEmpty())
            return;
        painting_ = true;
        QPainter p(&kept_);
        p.setClipRegion(region);
        // render() puts the region's top-left corner at the offset given.
        w_->render(&p, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
        painting_ = false;
    }

    // Everything painted afresh.
    QImage Full()
    {
        painting_ = true;
        QImage image = w_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        painting_ = false;
        return image;
    }

    const QImage& Kept() const { return kept_; }
    // The pixels, of those the screen shows, where the kept picture differs from a
    // full paint.
    int Stale()
    {
        const QImage full = Full();
        const QRect shown = w_->visibleRegion().boundingRect() & full.rect();
        int differ = 0;
        for (int y = shown.top(); y <= shown.bottom(); ++y)
            for (int x = shown.left(); x <= shown.right(); ++x)
                if (full.pixel(x, y) != kept_.pixel(x, y))
                    ++differ;
        return differ;
    }

private:
    QWidget* w_;
    QImage kept_;
    QRegion asked_;
    bool painting_ = false;
};

} // namespace testsupport
