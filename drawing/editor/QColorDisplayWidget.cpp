// The swatch paints its colour over its whole event rectangle; static
// contents keep resizes from repainting it.
#include "drawing/editor/QColorDisplayWidget.h"

#include <QColorDialog>
#include <QPaintEvent>
#include <QPainter>

QColorDisplayWidget::QColorDisplayWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StaticContents);
    setMinimumSize(24, 16);
}

void QColorDisplayWidget::setColor(const QColor& colour)
{
    colour_ = colour;
    update(contentsRect());
}

void QColorDisplayWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), colour_);
}

bool pickSwatchColor(QWidget* dialog, QColor& colour, QColorDisplayWidget* swatch)
{
    const QColor chosen = QColorDialog::getColor(colour, dialog, QString());
    if (!chosen.isValid())
        return false;
    colour = chosen;
    swatch->setColor(chosen);
    return true;
}
