// Form3: which handler a mouse event on the page reaches. The page canvas, the
// field boxes on it and the grips (items the canvas paints) each have their
// handlers; the target of a press keeps every move and the release of its drag,
// also while it is hidden (the boxes and grips hide during a move or a resize), so
// the canvas holds the pointer for the whole drag and the events are sent on from
// here in the target's own coordinates.

#include "canvas/selection_geometry.h"
#include "document/form3.h"
#include "document/mouse_codes.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>

namespace {

constexpr double kTwipsPerMm = 1440.0 / 25.4;

} // namespace

bool Form3::CanvasMouseEvent(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return false;
    // The field boxes are painted by the canvas, which takes their events: the box
    // under the pointer is the front-most shown one there.
    if (!Picture2 || !PICTEXT || watched != Picture2.data())
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF at = mouse->position();
    Integer box = static_cast<Integer>(PICTEXT->IndexAt(at.toPoint()));
    const Single cx = static_cast<Single>(at.x() / Picture2->PxPerMmX());
    const Single cy = static_cast<Single>(at.y() / Picture2->PxPerMmY());
    const Integer shift = VbShift(mouse->modifiers());

    using Destino = CapturaRaton::Destino;
    if (type == QEvent::MouseButtonDblClick) {
        if (box != 0)
            PICTEXT_DblClick(box);
        return true;
    }

    // A drag whose release never came (a dialog opened by the press took it) ends
    // at the next event without a button held.
    if (captura_.destino != Destino::Ninguno && type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
        captura_ = CapturaRaton{};
        if (QWidget::mouseGrabber() == Picture2.data())
            Picture2->releaseMouse();
    }

    CapturaRaton target = captura_;
    if (target.destino == Destino::Ninguno) {
        target.destino = box != 0 ? Destino::Campo : Destino::Lienzo;
        target.indice = box;
        // Grips lie in front of the page; a box over one keeps it.
        if (box == 0)
            for (Integer g = 0; g < static_cast<Integer>(Picture7.size()); ++g) {
                const CanvasShape& grip = *Picture7[static_cast<size_t>(g)];
                if (grip.Visible && cx >= grip.Left && cx < grip.Left + grip.Width && cy >= grip.Top
                    && cy < grip.Top + grip.Height) {
                    target = CapturaRaton{Destino::Tirador, g};
                    break;
                }
            }
        if (type == QEvent::MouseMove) {
            // The grip under the pointer shows which way it resizes.
            const int grip = target.destino == Destino::Tirador ? target.indice : -1;
            if (grip != tiradorBajoPuntero_) {
                if (tiradorBajoPuntero_ < 0)
                    cursorLienzo_ = Picture2->cursor();
                if (grip >= 0)
                    Picture2->setCursor(kGripCursors[grip]);
                else
                    Picture2->setCursor(cursorLienzo_);
                tiradorBajoPuntero_ = grip;
            }
        }
    }

    const Integer buttons = VbButtons(type == QEvent::MouseMove ? mouse->buttons() : Qt::MouseButtons(mouse->button()));
    // A release ends a click only when its press came here too (not the release
    // that follows a double click, nor one whose press a dialog took).
    const bool pressed = captura_.destino != Destino::Ninguno;
    auto send = [&](const CapturaRaton& to) {
        switch (to.destino) {
        case Destino::Lienzo:
            if (type == QEvent::MouseButtonPress)
                Picture2_MouseDown(buttons, shift, cx, cy);
            else if (type == QEvent::MouseMove)
                Picture2_MouseMove(buttons, shift, cx, cy);
            else
                Picture2_MouseUp(buttons, shift, cx, cy);
            break;
        case Destino::Campo: {
            if (!PICTEXT->Loaded(to.indice))
                break;
            const FieldBox& b = (*PICTEXT)[to.indice];
            const Single bx = cx - b.Left();
            const Single by = cy - b.Top();
            if (type == QEvent::MouseButtonPress) {
                PICTEXT_MouseDown(to.indice, buttons, shift, bx, by);
            } else if (type == QEvent::MouseMove) {
                PICTEXT_MouseMove(to.indice, buttons, shift, bx, by);
            } else {
                PICTEXT_MouseUp(to.indice, buttons, shift, bx, by);
                // A click is a left press and release over the same box.
                if (buttons == 1 && pressed && PICTEXT->Loaded(to.indice)) {
                    const FieldBox& after = (*PICTEXT)[to.indice];
                    if (!after.isHidden() && cx >= after.Left() && cx < after.Left() + after.Width()
                        && cy >= after.Top() && cy < after.Top() + after.Height())
                        PICTEXT_Click(to.indice);
                }
            }
            break;
        }
        case Destino::Tirador: {
            const CanvasShape& grip = *Picture7[static_cast<size_t>(to.indice)];
            const Single tx = static_cast<Single>((cx - grip.Left) * kTwipsPerMm);
            const Single ty = static_cast<Single>((cy - grip.Top) * kTwipsPerMm);
            if (type == QEvent::MouseButtonPress)
                Picture7_MouseDown(to.indice, buttons, shift, tx, ty);
            else if (type == QEvent::MouseMove)
                Picture7_MouseMove(to.indice, buttons, shift, tx, ty);
            else
                Picture7_MouseUp(to.indice, buttons, shift, tx, ty);
            break;
        }
        case Destino::Ninguno: break;
        }
    };

    if (type == QEvent::MouseButtonPress) {
        captura_ = target;
        send(target);
        // The canvas holds the pointer until the last button is let go; not when the
        // press opened a dialog or a menu that takes the button's release.
        if (captura_.destino != Destino::Ninguno && QApplication::mouseButtons() != Qt::NoButton
            && Picture2->isVisible() && !QWidget::mouseGrabber() && !QApplication::activePopupWidget())
            Picture2->grabMouse();
    } else if (type == QEvent::MouseMove) {
        send(target);
    } else {
        const bool last = mouse->buttons() == Qt::NoButton;
        if (last) {
            captura_ = CapturaRaton{};
            if (QWidget::mouseGrabber() == Picture2.data())
                Picture2->releaseMouse();
        }
        send(target);
    }
    return true;
}
