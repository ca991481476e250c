// Mouse routing and painting of the pile floater; its size hint follows the
// pile so the scroll area around it can scroll a tall pile.
#include "drawing/editor/QPileDisplayWidget.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/DPile.h"

#include <QMouseEvent>
#include <QPainter>

// Shows one pile and passes mouse input on to it. Every change of pile goes through displayPile,
// which resets the press state and the size before it asks for a repaint. A press starts a
// gesture, and moves and the release reach the pile only while that gesture and the pile both
// last.
QPileDisplayWidget::QPileDisplayWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName("pileDisplay");
}

QSize QPileDisplayWidget::sizeHint() const
{
    if (!pile_)
        return QSize(144, 96);
    return QSize(pile_->getWidth(), pile_->getHeight());
}

void QPileDisplayWidget::displayDrawer(DDrawingEnvironment* drawing)
{
    (void)drawing;
    displayPile(nullptr);
}

void QPileDisplayWidget::displayPile(DPile* pile)
{
    pile_ = pile;
    // Ends a gesture begun on the previous pile, so its remaining moves and release don't reach
    // the new one.
    pressed_ = false;
    // The minimum size keeps a surrounding scroll area from squeezing the pile below its full
    // size.
    setMinimumSize(sizeHint());
    updateGeometry();
    update();
}

void QPileDisplayWidget::clearDisplay()
{
    displayPile(nullptr);
}

void QPileDisplayWidget::mousePressEvent(QMouseEvent* event)
{
    if (!pile_)
        return;
    const QPoint p = event->localPos().toPoint();
    pile_->click(this, p.x(), p.y());
    pressed_ = true;
}

void QPileDisplayWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_ || !pile_)
        return;
    const QPoint p = event->localPos().toPoint();
    pile_->dragTo(p.x(), p.y());
}

void QPileDisplayWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_ || !pile_)
        return;
    // Cleared before the call, so the gesture is already over whatever endDrag sets off.
    pressed_ = false;
    const QPoint p = event->localPos().toPoint();
    pile_->endDrag(p.x(), p.y(), event->modifiers() & Qt::ShiftModifier);
}

void QPileDisplayWidget::erase(QPainter* painter)
{
    painter->fillRect(contentsRect(), palette().color(QPalette::Base));
}

void QPileDisplayWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    erase(&painter);
    if (pile_) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        pile_->draw(&painter);
    }
}
