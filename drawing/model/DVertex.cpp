// The vertex shape: its coordinates, hit test, dot, label placement, copy and
// stored record.
#include "drawing/model/DVertex.h"

#include "drawing/editor/DDrawingEnvironment.h"
#include "drawing/model/DBaseLabel.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DPileElement.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DVertexModel.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DSet.h"
#include "mathmodel/DVariable.h"

// Models a point in the drawing whose position lives in two variables, x_ and y_, that the vertex
// owns and frees together with its label. Hit tests, drawing and label placement read the position
// through these variables, so a value written straight into one of them needs no further update
// here. Moves go through the variables' publishing setter, one coordinate at a time. Cloning and
// reading take the variables from the shape map or the stream instead of making them here. A
// default-constructed vertex must be read before it is fixed, moved or registered.
DVertex::DVertex() = default;

DVertex::DVertex(double x, double y, DShape* parent)
    : DShape(parent), x_(new DVariable(x, false)), y_(new DVariable(y, false))
{}

DVertex::DVertex(DVariable* x, DVariable* y, DShapeLabel* label, const DLineProperties& line, bool visible,
                 DShape* parent)
    : DShape(parent), x_(x), y_(y), label_(label), line_(line)
{
    visible_ = visible;
}

// Only the position and the line style are taken over; the attachment count starts at 0, so the
// users of the other vertex do not count for this one.
DVertex::DVertex(const DVertex& other, DShape* parent)
    : DShape(parent), x_(new DVariable(other.getTheXValue(), false)),
      y_(new DVariable(other.getTheYValue(), false)), line_(other.getDrawingProperties().getLineProperties())
{}

DVertex::~DVertex()
{
    delete x_;
    delete y_;
    delete label_;
}

// With the pointers cleared, the destructor's three deletes do nothing, so the variables and the
// label must be freed by someone else.
void DVertex::forgetOwnedParts()
{
    x_ = nullptr;
    y_ = nullptr;
    label_ = nullptr;
}

TTypeDescriptor DVertex::getDClass() const
{
    return kCodeVert;
}

// Answers 0 while there is no variable, so getPoint still works before readFrom and after
// forgetOwnedParts.
double DVertex::getTheXValue() const
{
    return x_ ? x_->getValue() : 0.0;
}
double DVertex::getTheYValue() const
{
    return y_ ? y_->getValue() : 0.0;
}

void DVertex::fix()
{
    x_->setFixed(true);
    y_->setFixed(true);
}

void DVertex::free()
{
    x_->setFixed(false);
    y_->setFixed(false);
}

// A vertex with just one fixed coordinate answers false, although displaceBy still holds that
// coordinate.
bool DVertex::isFixed() const
{
    return x_->isFixed() && y_->isFixed();
}

void DVertex::displaceBy(const DPoint& delta)
{
    // Each coordinate is tested by itself: at (3, 4) with only x fixed, a delta of (2, 5) leads to
    // (3, 9).
    if (!x_->isFixed())
        x_->setValue(x_->getValue() + delta.x);
    if (!y_->isFixed())
        y_->setValue(y_->getValue() + delta.y);
}

void DVertex::displaceTo(const DPoint& p)
{
    // The notification for x goes out before y is written.
    x_->setValue(p.x);
    y_->setValue(p.y);
}

bool DVertex::isNear(DVertex* other, const DDrawingGraphics& g) const
{
    return getPoint().distance(other->getPoint()) < g.logicalToModel(2);
}

bool DVertex::liesInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    const double x = getTheXValue(), y = getTheYValue();
    // Model y grows upwards, so topLeft has the larger y. Edges count: from (0, 10) to (5, 2), the
    // point (5, 2) is inside and (5, 1) is not.
    return topLeft.x <= x && x <= bottomRight.x && bottomRight.y <= y && y <= topLeft.y;
}

DDrawingElement* DVertex::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    return getPoint().distance(p) <= DDrawingGraphics::kDClickTolerance * g.getScale() ? this : nullptr;
}

DSet<DShape*>* DVertex::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight)
{
    // The caller gets a new set each time, empty rather than null when the vertex lies outside.
    auto* set = new DSet<DShape*>();
    if (liesInRectangle(topLeft, bottomRight))
        set->append(this);
    return set;
}

DSet<DVertex*>* DVertex::getVertices()
{
    auto* set = new DSet<DVertex*>();
    set->append(this);
    return set;
}

DSet<DVariable*>* DVertex::getVariables()
{
    auto* set = new DSet<DVariable*>();
    set->append(x_);
    set->append(y_);
    return set;
}

DDrawingProperties DVertex::getDrawingProperties() const
{
    return DDrawingProperties(line_);
}

void DVertex::setDrawingProperties(const DDrawingProperties& p)
{
    line_ = p.getLineProperties();
}

void DVertex::makeAttachment(const DPoint&, DVertexModel* model)
{
    model->addVertex(this, true, true, false);
}

void DVertex::registerIn(DDrawingEnvironment* drawing)
{
    x_->registerIn(drawing);
    y_->registerIn(drawing);
    if (label_)
        label_->registerIn(drawing);
}

void DVertex::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    const bool selected = isInSelection();
    if (selected)
        g.pushSelectLevel();
    g.drawDot(getPoint(), line_);
    if (selected)
        g.popSelectLevel();
}

DBaseLabel* DVertex::generateLabel(DDrawingEnvironment* drawing)
{
    // Expects that there is no label yet, which canMakeLabel tells: the old pointer is
    // overwritten, not freed.
    label_ = new DShapeLabel();
    label_->registerIn(drawing);
    return label_;
}

DBaseLabel* DVertex::getLabel() const
{
    return label_;
}

void DVertex::restoreLabel(DBaseLabel* label)
{
    // The cast is unchecked, so the label must be a DShapeLabel.
    label_ = static_cast<DShapeLabel*>(label);
}

void DVertex::recenterLabel(const DDrawingGraphics& g)
{
    if (!label_)
        return;
    const double s = g.getScale();
    // The gap follows the scale: at scale 0.5 a vertex at (10, 20) gets its label centre at (14,
    // 24).
    label_->setCenter(DPoint(getTheXValue() + 8 * s, getTheYValue() + 8 * s));
    label_->setAttachPoint(getPoint());
}

DShape* DVertex::clone(DShapeMap* map)
{
    DVariable* x = map->cloneVariable(x_);
    DVariable* y = map->cloneVariable(y_);
    DShapeLabel* label = label_ ? label_->clone(map) : nullptr;
    auto* copy = new DVertex(x, y, label, line_, visible_, nullptr);
    // Holders cloned with the same map find the copy through this pair.
    map->addShapePair(this, copy);
    return copy;
}

void DVertex::writeTo(DrawingOutStream* out) const
{
    // The order of the fields is the format and readFrom must follow it; the boolean before the
    // label tells whether a label body comes next.
    TOutStream* s = out->getStream();
    s->writeBoolean(visible_);
    s->writeBoolean(reserved_);
    out->writeVariable(x_);
    out->writeVariable(y_);
    s->writeBoolean(label_ != nullptr);
    if (label_)
        label_->writeTo(out);
    s->writeInt(line_.getRawStyle());
    s->writeColor(line_.getLineColor());
}

void DVertex::readFrom(DrawingInStream* in)
{
    selected_ = false;
    visible_ = in->readBoolean();
    reserved_ = in->readBoolean();
    // Legacy vertices hold one more 16-bit value, not used.
    if (in->isLegacy())
        in->readShort();
    x_ = in->readVariable();
    y_ = in->readVariable();
    in->claimVariable(x_);
    in->claimVariable(y_);
    if (in->readBoolean()) {
        label_ = new DShapeLabel();
        in->noteLabel(label_);
        label_->registerIn(in->getDrawing());
        label_->readFrom(in);
    }
    line_.setRawStyle(in->readRawStyle());
    line_.setLineColor(in->readColor());
}

DPileElement* DVertex::makePileElement()
{
    // A vertex without a parent has no neighbouring sides, so both segment places stay null.
    if (!parent_)
        return new DPileElement(nullptr, this, nullptr);
    return new DPileElement(parent_->getLeftSegment(this), this, parent_->getRightSegment(this));
}
