// Rows, connectors and the press/drag/release protocol of the pile view, all
// in widget pixels: rows are 24 pixels high, the three channels split the
// 144-pixel width at 40 and 104.
#include "drawing/editor/DPile.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/editor/QPileDisplayWidget.h"
#include "drawing/model/DCircle.h"
#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DPileElement.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DShape.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DVertexHolders.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// Draws the pile's rows and connectors and turns a press, drag and release into a selection or a
// new incidence constraint. DPile makes connectors from the constraint holders and routeConnectors
// gives them lanes; drawing and hit testing of a connector both take their shift from
// laneDisplacement, so what is seen is what can be pressed. click must come first, as it stores
// the widget, the press point and the pressed row or connector; dragTo then moves only the drag
// line, and endDrag acts on the stored press and clears it. Painting goes through DPDE, which is
// set back to black after each item.
bool selected(DShape* shape)
{
    return shape && shape->isInSelection();
}
} // namespace

// ---- drawing aid

DPDE::DPDE(QPainter* painter) : painter_(painter), colour_(Qt::black)
{
    use(Qt::black);
}

void DPDE::use(const QColor& colour)
{
    colour_ = colour;
    painter_->setPen(QPen(colour));
    // The brush follows the pen, so drawDot comes out filled; drawEllipse switches the brush off
    // for an outline.
    painter_->setBrush(QBrush(colour, Qt::SolidPattern));
}

void DPDE::setColor(bool active, bool isSelected)
{
    // Rows are drawn as active, connectors and the drag line as inactive, so that a connector
    // stays fainter than the shapes it joins.
    if (active)
        use(isSelected ? QColor(Qt::red) : QColor(Qt::black));
    else
        use(isSelected ? DDrawingGraphics::kFadedRedColor : DDrawingGraphics::kGrayColor);
}

void DPDE::revertColor()
{
    use(Qt::black);
}

void DPDE::drawDot(int x, int y)
{
    painter_->drawEllipse(QRect(x - 3, y - 3, 6, 6));
}

void DPDE::drawLine(int x1, int y1, int x2, int y2)
{
    painter_->drawLine(x1, y1, x2, y2);
}

void DPDE::drawCircle(int x, int y, int r)
{
    // The right and bottom edges are inclusive, hence the -1: x = 72 with r = 8 gives 64 to 79,
    // which is 16 pixels.
    drawEllipse(x - r, y - r, x + r - 1, y + r - 1);
}

void DPDE::drawEllipse(int left, int top, int right, int bottom)
{
    painter_->save();
    painter_->setBrush(Qt::NoBrush);
    painter_->drawEllipse(QRect(QPoint(left, top), QPoint(right, bottom)));
    painter_->restore();
}

void DPDE::drawPolyline(const QPoint* points, int count)
{
    painter_->drawPolyline(points, count);
}

// ---- rows

bool DPileElement::ownsPoint(int x, int y) const
{
    // The sign is tested first because integer division rounds towards zero and would put y = -5
    // into row 0.
    if (y < 0 || y / kRowHeight != position_ || !centre_)
        return false;
    const int top = kRowHeight * position_;
    // Nine pixels around the row's middle line; row 2 starts at 48, so its band is 56 to 64.
    const bool inBand = y >= top + 8 && y <= top + 16;
    // A side channel takes a press only when it holds a shape. The centre channel covers x from 40
    // to 104.
    if (x <= 39)
        return inBand && left_;
    if (x >= 105)
        return inBand && right_;
    if (centre_->isPlot() || centre_->isSegment())
        return inBand;
    const double dx = x - 72;
    const double dy = y - (top + 12);
    // Distance from the middle of the centre channel. A vertex takes presses on a small disc; a
    // circle takes them on a ring around its drawn radius of 8, so its middle is not part of it.
    const double d = std::sqrt(dx * dx + dy * dy);
    if (centre_->isVertex())
        return d <= 4;
    if (centre_->isCircle())
        return d >= 4 && d <= 12;
    return false; // a curve's arch takes no press
}

void DPileElement::draw(DPDE* de) const
{
    if (!centre_)
        return;
    const int top = kRowHeight * position_;
    const int b = top + 12;
    if (left_) {
        de->setColor(true, selected(left_));
        de->drawLine(0, b, 40, b);
        de->revertColor();
    }
    if (right_) {
        de->setColor(true, selected(right_));
        de->drawLine(104, b, 144, b);
        de->revertColor();
    }
    de->setColor(true, selected(centre_));
    constexpr double kStep = 0.41887902;
    constexpr double kTwoPi = 6.2831853;
    constexpr double kFourPi = 12.5663706;
    if (centre_->isPlot()) {
        QPoint points[32];
        points[0] = QPoint(40, b);
        // The 31 samples run from -15 to 15 steps, about -2 pi to 2 pi, and are spread over x from
        // 40 to 104: two full sine waves, 8 pixels high each way. They fill indices 1 to 31, since
        // index 0 is the fixed start on the row line.
        for (int k = 0; k <= 30; ++k) {
            const double t = (k - 15) * kStep;
            points[k + 1] = QPoint(40 + int((t + kTwoPi) * 64 / kFourPi), b + int(8 * std::sin(t)));
        }
        de->drawPolyline(points, 32);
    } else if (centre_->isVertex()) {
        de->drawDot(72, b);
    } else if (centre_->isCurve()) {
        QPoint points[32];
        points[0] = QPoint(40, b);
        for (int k = 1; k <= 30; ++k) {
            // The cosine of t / 4 is 0 at both ends of the range and 1 in the middle, which makes
            // one arch. k = 16 gives t = 0 and the top, 8 pixels above the row line. The loop
            // stops one step short, so the right end is set by hand below.
            const double t = (k - 16) * kStep;
            points[k] = QPoint(40 + int((t + kTwoPi) * 64 / kFourPi), b + int(-8 * std::cos(t / 4)));
        }
        points[31] = QPoint(104, b);
        de->drawPolyline(points, 32);
    } else if (centre_->isSegment()) {
        de->drawLine(40, b, 104, b);
    } else if (centre_->isCircle()) {
        de->drawEllipse(64, top + 4, 79, top + 19);
    }
    de->revertColor();
}

// ---- connectors

const short DPileConnector::sideBands[15] = {0, -1, 1, -2, 2, -3, 3, -4, 4, -5, 5, -6, 6, -7, 7};

// The two elements come in drag order, so the first may lie below the second. A vertex counts only
// in the centre channel, and the first element is tried before the second: a drag from vertex to
// vertex glues the start vertex to the other one. The kind of the target then decides the class of
// the holder.
DPileConnector::DPileConnector(DPileElement* top, int topChannel, DPileElement* bottom, int bottomChannel)
    : top_(top), bottom_(bottom), topChannel_(topChannel), bottomChannel_(bottomChannel)
{
    DVertex* vertex = nullptr;
    DShape* target = nullptr;
    if (topChannel == 0 && top->getCentre() && top->getCentre()->isVertex()) {
        vertex = static_cast<DVertex*>(top->getCentre());
        target = bottom->getShape(bottomChannel);
    } else if (bottomChannel == 0 && bottom->getCentre() && bottom->getCentre()->isVertex()) {
        vertex = static_cast<DVertex*>(bottom->getCentre());
        target = top->getShape(topChannel);
    }
    // The target is null when the channel at the other end is empty, and equals the vertex when
    // the same vertex also shows in another row. In both cases holder_ stays null, which endDrag
    // takes as no constraint.
    if (!vertex || !target || target == vertex)
        return;
    if (target->isVertex()) {
        holder_ = new DAttachedVertexCH(vertex, static_cast<DVertex*>(target), true);
    } else if (target->isSegment()) {
        auto* s = static_cast<DSegment*>(target);
        holder_ = new DOnSegmentCH(vertex, s->getStart(), s->getEnd(), true);
    } else if (target->isCurve()) {
        holder_ = new DOnCurveCH(static_cast<DCurve*>(target), vertex);
    } else if (target->isCircle()) {
        auto* c = static_cast<DCircle*>(target);
        holder_ = new DOnCircleCH(c->getCentre(), c->getRadius(), vertex, true);
    } else if (target->isPlot()) {
        holder_ = new DOnPlotCH(static_cast<DPlot*>(target), vertex, true);
    }
}

void DPileConnector::getSpan(int& topRow, int& bottomRow, int& topChannel) const
{
    topRow = top_->getPosition();
    bottomRow = bottom_->getPosition();
    topChannel = topChannel_;
}

int DPileConnector::laneDisplacement() const
{
    // Lanes exist only between equal channels; a connector between different channels is drawn as
    // one slanting line.
    if (topChannel_ != bottomChannel_ || offset_ == 0)
        return 0;
    // Lanes alternate left and right: offset 1 gives -6, 2 gives 6, 3 gives -12 and 14 gives 42.
    // Higher offsets all share 42.
    return offset_ <= 14 ? sideBands[offset_] * 6 : 42;
}

// Tests the same three forms that draw produces: a vertical line, a slanting line, or a bracket
// through a shifted lane. The vertical ranges run from the top row down to the bottom row, so the
// top element must not lie below the bottom one.
bool DPileConnector::ownsPoint(int x, int y) const
{
    int xT = 0, yT = 0, xB = 0, yB = 0;
    top_->getChannelCenter(topChannel_, xT, yT);
    bottom_->getChannelCenter(bottomChannel_, xB, yB);
    const int rowTop = DPileElement::kRowHeight * top_->getPosition();
    const int rowBottom = DPileElement::kRowHeight * bottom_->getPosition();
    const int d = laneDisplacement();
    const auto between = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
    if (d == 0 && xT == xB)
        return x >= xT - 4 && x <= xT + 4 && y >= rowTop + 8 && y <= rowBottom + 16;
    if (d == 0) {
        const double vx = xB - xT, vy = yB - yT;
        const double len2 = vx * vx + vy * vy;
        if (len2 == 0)
            return false;
        // The fraction along the line at which the point projects onto it; a value below 0 or
        // above 1 lies beyond an end.
        const double t = ((x - xT) * vx + (y - yT) * vy) / len2;
        if (t < 0 || t > 1)
            return false;
        const double px = xT + t * vx - x, py = yT + t * vy - y;
        // Compared as squares, so the point must be less than one pixel from the line.
        return px * px + py * py < 1;
    }
    // The bracket has three parts: the jog out to the lane in the top row, the lane itself, and
    // the jog back in the bottom row.
    if (between(x, xT, xT + d) && y >= rowTop + 8 && y <= rowTop + 16)
        return true;
    if (std::abs(x - (xT + d)) <= 4 && y >= rowTop + 8 && y <= rowBottom + 16)
        return true;
    return between(x, xB, xB + d) && y >= rowBottom + 8 && y <= rowBottom + 16;
}

void DPileConnector::draw(DPDE* de) const
{
    int xT = 0, y1 = 0, xB = 0, y2 = 0;
    top_->getChannelCenter(topChannel_, xT, y1);
    bottom_->getChannelCenter(bottomChannel_, xB, y2);
    // A connector without a holder is drawn as not selected.
    de->setColor(false, holder_ && holder_->isSelected());
    const int d = laneDisplacement();
    if (d != 0) {
        de->drawLine(xT, y1, xT + d, y1);
        de->drawLine(xB, y2, xB + d, y2);
        de->drawLine(xT + d, y1, xB + d, y2);
    } else {
        de->drawLine(xT, y1, xB, y2);
    }
    de->revertColor();
}

// ---- the pile

DPile::DPile(DSet<DPileElement*>* elements, DSet<DConstraintHolder*>* holders, DDrawingEnvironment* drawing)
    : drawing_(drawing)
{
    if (elements) {
        for (DPileElement* e : *elements)
            elements_.append(e);
        delete elements;
    }
    // Positions must equal the indices: rowAt computes an index from a pixel, while the rows and
    // connectors place themselves by position.
    for (int i = 0; i < elements_.getCount(); ++i)
        elements_[i]->setPosition(i);
    if (holders) {
        for (DConstraintHolder* h : *holders) {
            // A constraint on three shapes gets two connectors that share one holder, both ending
            // at the second shape, so pressing either one selects the same constraint.
            addConnector(h, h->getFirstShape(), h->getSecondShape());
            if (h->hasThirdShape())
                addConnector(h, h->getThirdShape(), h->getSecondShape());
        }
        delete holders;
    }
    // Connectors that share a channel over common rows would lie on one
    // line and could not be told apart or pressed one by one.
    routeConnectors();
}

// Frees the connectors and the rows but not the holders, which belong to the drawing.
DPile::~DPile()
{
    for (DPileConnector* c : connectors_)
        delete c;
    for (DPileElement* e : elements_)
        delete e;
}

// Walks the rows downwards and takes the first two matches as top and bottom, so the top never
// lies below the bottom, as getSpan and the hit test need. The centre channel is tried before the
// sides. Both ends can fall into two channels of one row.
void DPile::addConnector(DConstraintHolder* holder, DShape* a, DShape* b)
{
    auto connector = std::make_unique<DPileConnector>(holder);
    bool top = false, bottom = false;
    static const int kChannels[3] = {0, -1, 1};
    for (DPileElement* row : elements_) {
        for (int channel : kChannels) {
            DShape* shape = row->getShape(channel);
            if (!shape || (shape != a && shape != b))
                continue;
            if (!top) {
                connector->setTopElement(row, channel);
                top = true;
            } else if (!bottom) {
                connector->setBottomElement(row, channel);
                bottom = true;
            }
            if (top && bottom)
                break;
        }
        if (top && bottom)
            break;
    }
    // With fewer than two matches the connector is not added, and the unique_ptr frees it.
    if (top && bottom)
        connectors_.append(connector.release());
}

void DPile::draw(QPainter* painter) const
{
    DPDE de(painter);
    // Connectors are painted over the rows, and the drag line over both.
    for (DPileElement* row : elements_)
        row->draw(&de);
    for (DPileConnector* c : connectors_)
        c->draw(&de);
    if (dragLineShown_) {
        de.setColor(false, true);
        painter->drawLine(dragLine_);
        de.revertColor();
    }
}

void DPile::repaint()
{
    // widget_ is null until the first click, and there is nothing to refresh before that.
    if (widget_)
        widget_->update(widget_->contentsRect());
}

void DPile::click(QPileDisplayWidget* widget, int x, int y)
{
    widget_ = widget;
    // Both points start out equal, so a dragTo at the press position does nothing.
    pressPoint_ = currentPoint_ = QPoint(x, y);
    elementDrag_ = connectorDrag_ = false;
    dragElement_ = nullptr;
    dragConnector_ = nullptr;
    // Rows are tried before connectors, so where they overlap the shape wins the press.
    for (DPileElement* row : elements_) {
        if (row->ownsPoint(x, y)) {
            elementDrag_ = true;
            dragElement_ = row;
            dragChannel_ = DPileElement::getChannel(x);
            return;
        }
    }
    for (DPileConnector* c : connectors_) {
        if (c->ownsPoint(x, y)) {
            connectorDrag_ = true;
            dragConnector_ = c;
            return;
        }
    }
    repaint();
}

void DPile::dragTo(int x, int y)
{
    const QPoint p(x, y);
    if (p == currentPoint_)
        return;
    dragLineShown_ = false;
    currentPoint_ = p;
    // No line is shown while the pointer is still on the pressed row's own area; a release there
    // counts as a click.
    if (elementDrag_ && !dragElement_->ownsPoint(x, y)) {
        dragLine_ = QLine(pressPoint_, p);
        dragLineShown_ = true;
    }
    if (dragLineShown_)
        repaint();
}

int DPile::rowAt(int y) const
{
    const int last = elements_.getCount() - 1;
    // A release outside the pile counts for the nearest row: with 3 rows, y = -5 gives row 0, and
    // y = 100 gives 4, which is cut to 2. An empty pile would also give 0, so endDrag checks the
    // count first.
    const int row = y < 0 ? -1 : y / DPileElement::kRowHeight;
    return std::max(0, std::min(last, row));
}

void DPile::endDrag(int x, int y, bool extend)
{
    if (elementDrag_ && elements_.getCount() > 0) {
        const int startRow = rowAt(pressPoint_.y());
        const int endRow = rowAt(y);
        const int startChannel = DPileElement::getChannel(pressPoint_.x());
        const int endChannel = DPileElement::getChannel(x);
        // Different rows ask for a constraint; within one row, a release in the channel of the
        // press selects the shape there.
        if (startRow != endRow) {
            auto connector = std::make_unique<DPileConnector>(elements_[startRow], startChannel,
                                                              elements_[endRow], endChannel);
            // When the ends allow no constraint, the unique_ptr drops the connector and the
            // drawing stays as it was.
            if (DConstraintHolder* holder = connector->getHolder()) {
                drawing_->addConstraintHolder(holder);
                // The ends are swapped only now because the constructor needs the drag order to
                // choose its vertex. After a drag from row 3 up to row 1, row 1 becomes the top.
                if (endRow < startRow) {
                    connector->setTopElement(elements_[endRow], endChannel);
                    connector->setBottomElement(elements_[startRow], startChannel);
                }
                connectors_.append(connector.release());
                routeConnectors();
                drawing_->selectConstraint(holder, false, false);
            }
        } else if (startChannel == endChannel) {
            if (DShape* shape = elements_[startRow]->getShape(startChannel))
                drawing_->selectShape(shape, extend, false);
        }
    } else if (connectorDrag_ && dragConnector_->ownsPoint(x, y) && dragConnector_->getHolder()) {
        // The release must still be on the pressed connector; dragging off it before letting go
        // selects nothing.
        drawing_->selectConstraint(dragConnector_->getHolder(), extend, false);
    }
    // Cleared so that a further endDrag without a new click does nothing.
    elementDrag_ = connectorDrag_ = false;
    dragLineShown_ = false;
    repaint();
}

// Assigns all lanes anew on each run. Each connector is compared only with earlier ones, whose
// lanes are settled, and takes the lowest free lane; with i earlier connectors one of the lanes 0
// to i is free, so the search ends. Rows 0-2, 1-3 and 2-4 in one channel get lanes 0, 1 and 0.
void DPile::routeConnectors()
{
    for (int i = 0; i < connectors_.getCount(); ++i) {
        DPileConnector* c = connectors_[i];
        c->setOffset(0);
        if (c->getTopChannel() != c->getBottomChannel())
            continue;
        int top = 0, bottom = 0, channel = 0;
        c->getSpan(top, bottom, channel);
        for (int lane = 0;; ++lane) {
            bool used = false;
            for (int j = 0; j < i && !used; ++j) {
                DPileConnector* e = connectors_[j];
                int eTop = 0, eBottom = 0, eChannel = 0;
                e->getSpan(eTop, eBottom, eChannel);
                // The strict comparisons let two connectors that only meet at a row share a lane:
                // 0-2 and 2-4 do not overlap.
                used = e->getTopChannel() == e->getBottomChannel() && eChannel == channel
                       && e->getOffset() == lane && eTop < bottom && eBottom > top;
            }
            if (!used) {
                c->setOffset(lane);
                break;
            }
        }
    }
}
