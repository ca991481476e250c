// Grid and axis primitives and their painting.
#include "drawing/model/DPlotGroup.h"

#include "document/EGraphics.h"
#include "drawing/model/DDrawingGraphics.h"

// Paints the background in model units: a group asks its elements to draw in the order they were
// added, so later ones cover earlier ones, and tick labels measure their text at paint time to
// place it beside the axis.
void DPlotLine::draw(DDrawingGraphics& g) const
{
    g.drawLine(from_, to_);
}

// Two significant digits switch to exponent form early: 1500 becomes 1.5e+03.
DTickLabel::DTickLabel(const DPoint& position, double value, LabelOrientation orientation)
    : position_(position), text_(QString::number(value, 'g', 2)), orientation_(orientation)
{}

double DTickLabel::tickLength(const DDrawingGraphics& g)
{
    EGraphics* eg = g.getGraphics();
    const int pixels = eg && eg->isPrinting() ? eg->scaleFixedPoints(2, true) : 4;
    return g.logicalToModel(pixels);
}

void DHorizAxisLabel::draw(DDrawingGraphics& g) const
{
    const double t = tickLength(g);
    const double x = position_.x, y = position_.y;
    const double w = g.textWidth(text_), h = g.textHeight(text_);
    if (orientation_ == kNormal) {
        g.drawLine(position_, DPoint(x, y + t));
        // The text point acts as the lower left corner with y growing upward, so text below the
        // axis drops by its own height as well as the tick.
        g.drawText(DPoint(x - w / 2, y - t - h), text_);
    } else {
        g.drawLine(position_, DPoint(x, y - t));
        g.drawText(DPoint(x - w / 2, y + t), text_);
    }
}

void DVertAxisLabel::draw(DDrawingGraphics& g) const
{
    const double t = tickLength(g);
    const double x = position_.x, y = position_.y;
    const double w = g.textWidth(text_), h = g.textHeight(text_);
    if (orientation_ == kNormal) {
        g.drawLine(position_, DPoint(x + t, y));
        g.drawText(DPoint(x - t - w, y - h / 2), text_);
    } else {
        g.drawLine(position_, DPoint(x - t, y));
        g.drawText(DPoint(x + t, y - h / 2), text_);
    }
}

void DPlotGroup::draw(DDrawingGraphics& g) const
{
    for (const auto& e : elements_)
        e->draw(g);
}
