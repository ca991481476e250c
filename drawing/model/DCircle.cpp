// Circles: hit tests on the outline and inside a filled disc, the drag
// attachment, the copy and the record.
#include "drawing/model/DCircle.h"

#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DIncidenceHolders.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DVertexModel.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "framework/TInStream.h"
#include "framework/TOutStream.h"
#include "mathmodel/DSet.h"
#include "mathmodel/DVariable.h"

#include <cmath>

// Implements a circle whose geometry is read afresh from a centre vertex and a radius variable on
// each call, so a solver's changes show in the next draw or hit test. The centre is shared through
// counted attachments, while the radius belongs to the circle alone. Both this constructor and
// readFrom take one attachment, which the destructor gives back. A default-constructed circle has
// null parts and must go through readFrom before its geometry is used.
DCircle::DCircle(DVertex* centre, DVariable* radius, const DDrawingProperties& properties)
    : centre_(centre), radius_(radius), properties_(properties)
{
    centre_->attachToClient();
    centre_->setParent(this);
}

DCircle::~DCircle()
{
    // The vertex is deleted only when no attachment remains, since another shape may still hold
    // it. The null test covers a circle that has forgotten its parts.
    if (centre_ && centre_->detachFromClient() <= 0)
        delete centre_;
    delete radius_;
}

void DCircle::forgetOwnedParts()
{
    // Nulling both pointers turns the destructor into a no-op for them. The centre is not
    // detached, so its attachment count stays as it was.
    centre_ = nullptr;
    radius_ = nullptr;
}

TTypeDescriptor DCircle::getDClass() const
{
    return kCodeCirc;
}

void DCircle::writeTo(DrawingOutStream* out) const
{
    TOutStream* s = out->getStream();
    // The sequence of writes is the record's layout, and readFrom must consume the fields in the
    // same order.
    s->writeBoolean(visible_);
    out->writeShape(centre_);
    out->writeVariable(radius_);
    s->writeInt(properties_.getLineProperties().getRawStyle());
    s->writeColor(properties_.getLineProperties().getLineColor());
    s->writeBoolean(properties_.hasFill());
    s->writeColor(properties_.getFillColor());
}

void DCircle::readFrom(DrawingInStream* in)
{
    selected_ = false;
    visible_ = in->readBoolean();
    centre_ = in->readVertex();
    // A circle read from a stream bypasses the main constructor, so the attachment and the parent
    // link are set up here.
    centre_->attachToClient();
    centre_->setParent(this);
    radius_ = in->readVariable();
    in->claimVariable(radius_);
    DLineProperties line;
    line.setRawStyle(in->readRawStyle());
    line.setLineColor(in->readColor());
    // Read in a statement of its own because C++ does not fix the order in which arguments are
    // evaluated; two reads inside the call below could swap fill flag and colour.
    const bool fill = in->readBoolean();
    properties_ = DDrawingProperties(line, fill, in->readColor());
}

DDrawingElement* DCircle::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    // The centre is asked first, so on a small circle, where centre and outline lie close
    // together, the vertex wins.
    if (DDrawingElement* hit = centre_->ownsPoint(p, g))
        return hit;
    const double d = centre_->getPoint().distance(p);
    // Scaling turns the click tolerance into model units. With radius 5 and a scaled tolerance of
    // 0.5, a distance of 4.6 hits and 5.5 does not.
    return std::fabs(d - radius_->getValue()) < DDrawingGraphics::kDClickTolerance * g.getScale() ? this
                                                                                                  : nullptr;
}

DDrawingElement* DCircle::containsPoint(const DPoint& p, const DDrawingGraphics&)
{
    if (!properties_.hasFill())
        return nullptr;
    // The rim itself counts as inside, and the scale plays no part.
    return centre_->getPoint().distance(p) <= radius_->getValue() ? this : nullptr;
}

void DCircle::draw(DDrawingGraphics& g)
{
    if (!visible_)
        return;
    const DPoint c = centre_->getPoint();
    const double r = radius_->getValue();
    if (properties_.hasFill())
        g.fillCircle(c, r, properties_.getFillColor());
    // Kept in a local so that push and pop stay paired. The fill is painted before the push, so
    // the selection level affects only the outline and the centre.
    const bool selected = isInSelection();
    if (selected)
        g.pushSelectLevel();
    g.drawCircle(c, r, properties_.getLineProperties());
    centre_->draw(g);
    if (selected)
        g.popSelectLevel();
}

void DCircle::gatherLabels(DSet<DBaseLabel*>* labels)
{
    centre_->gatherLabels(labels);
}

void DCircle::recenterLabel(const DDrawingGraphics& g)
{
    centre_->recenterLabel(g);
}

DShape* DCircle::clone(DShapeMap* map)
{
    auto* centre = static_cast<DVertex*>(map->cloneShape(centre_));
    auto* copy = new DCircle(centre, map->cloneVariable(radius_), properties_);
    copy->visible_ = visible_;
    map->addShapePair(this, copy);
    return copy;
}

void DCircle::registerIn(DDrawingEnvironment* drawing)
{
    centre_->registerIn(drawing);
    radius_->registerIn(drawing);
}

void DCircle::makeAttachment(const DPoint& p, DVertexModel* model)
{
    auto* grab = new DVertex(p.x, p.y);
    model->addVertex(grab, true, true, true);
    model->addConstraint(new DOnCircleCH(centre_, radius_, grab, true));
}

DSet<DShape*>* DCircle::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight)
{
    auto* set = new DSet<DShape*>();
    const DPoint c = centre_->getPoint();
    const double r = radius_->getValue();
    // Model y grows upwards, so the top edge has the larger y. A circle at (0, 0) with radius 2
    // needs a rectangle reaching at least from (-2, 2) to (2, -2). If the circle does not fit, its
    // centre may still be picked alone.
    if (topLeft.x <= c.x - r && bottomRight.x >= c.x + r && topLeft.y >= c.y + r && bottomRight.y <= c.y - r)
        set->append(this);
    else if (centre_->liesInRectangle(topLeft, bottomRight))
        set->append(centre_);
    return set;
}

DSet<DVertex*>* DCircle::getVertices()
{
    auto* set = new DSet<DVertex*>();
    set->append(centre_);
    return set;
}

DSet<DVariable*>* DCircle::getVariables()
{
    // The set is new on each call, but its entries are the circle's live variables, so writing to
    // them changes the circle.
    auto* set = new DSet<DVariable*>();
    set->append(radius_);
    set->append(centre_->getX());
    set->append(centre_->getY());
    return set;
}

void DCircle::gatherSelectedLabels(DUndoSet* undoSet)
{
    centre_->gatherSelectedLabels(undoSet);
}
