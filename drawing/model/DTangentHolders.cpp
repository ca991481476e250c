// Tangent holders: the shared on-line, slope and unit-direction equations,
// each kind's own equations, copies and records.
#include "drawing/model/DTangentHolders.h"

#include "drawing/model/DCircle.h"
#include "drawing/model/DCurve.h"
#include "drawing/model/DDrawingGraphics.h"
#include "drawing/model/DFieldConstraint.h"
#include "drawing/model/DGeometricConstraint.h"
#include "drawing/model/DPlot.h"
#include "drawing/model/DRecordCodes.h"
#include "drawing/model/DSegment.h"
#include "drawing/model/DShapeMap.h"
#include "drawing/model/DVertex.h"
#include "drawing/model/DrawingInStream.h"
#include "drawing/model/DrawingOutStream.h"
#include "mathmodel/DVariable.h"

DTangentCH::DTangentCH(DSegment* segment, DVertex* touch)
    : touch_(touch), segment_(segment),
      dx_(new DVariable(segment->getEnd()->getTheXValue() - segment->getStart()->getTheXValue(), false)),
      dy_(new DVariable(segment->getEnd()->getTheYValue() - segment->getStart()->getTheYValue(), false))
{}

DTangentCH::DTangentCH(DSegment* segment, DVertex* touch, DVariable* dx, DVariable* dy, bool visible)
    : touch_(touch), segment_(segment), dx_(dx), dy_(dy)
{
    visible_ = visible;
}

DTangentCH::~DTangentCH()
{
    own_.clear();
    slope_.reset();
    direction_.reset();
    constraint_.reset();
    delete dx_;
    delete dy_;
}

void DTangentCH::forgetOwnedParts()
{
    dx_ = nullptr;
    dy_ = nullptr;
}

void DTangentCH::buildEquations()
{
    DVertex* a = segment_->getStart();
    DVertex* b = segment_->getEnd();
    constraint_ = std::make_unique<DOnSegmentConstraint>(a, touch_, b);
    slope_ = std::make_unique<DSlopeConstraint>(a, b, dx_, dy_);
    direction_ = std::make_unique<DDirectionConstraint>(dx_, dy_);
    own_.clear();
    buildOwnEquations();
}

void DTangentCH::writeTo(DrawingOutStream* out) const
{
    DDrawingElement::writeTo(out);
    out->writeVariable(dx_);
    out->writeVariable(dy_);
    out->writeShape(segment_);
    out->writeShape(touch_);
}

void DTangentCH::readFrom(DrawingInStream* in)
{
    DDrawingElement::readFrom(in);
    dx_ = in->readVariable();
    in->claimVariable(dx_);
    dy_ = in->readVariable();
    in->claimVariable(dy_);
    segment_ = in->readSegment();
    touch_ = in->readVertex();
}

DDrawingElement* DTangentCH::ownsPoint(const DPoint& p, const DDrawingGraphics& g)
{
    return ringHit(touch_, p, g);
}

void DTangentCH::draw(DDrawingGraphics& g)
{
    drawRing(touch_, g);
}

int DTangentCH::canBeRemoved() const
{
    const int c =
        int(touchedShape()->isInSelection()) + int(segment_->isInSelection()) + int(touch_->isInSelection());
    return c == 0 ? kKeep : (c == 3 ? kLeaveAll : kTakeOut);
}

bool DTangentCH::isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const
{
    return touch_->liesInRectangle(topLeft, bottomRight);
}

DShape* DTangentCH::getFirstShape() const
{
    return segment_;
}
DShape* DTangentCH::getSecondShape() const
{
    return touch_;
}

DConstraintPtr DTangentCH::getConstraintPtr(unsigned i) const
{
    DConstraint* c = nullptr;
    if (i == 0)
        c = constraint_.get();
    else if (i == 1)
        c = slope_.get();
    else if (i == 2)
        c = direction_.get();
    else if (!own_.empty())
        c = own_[std::min<size_t>(i - 3, own_.size() - 1)].get();
    return DConstraintPtr(c, nullptr);
}

bool DTangentCH::attachedTo(DShape* shape) const
{
    DShape* touched = touchedShape();
    return shape == (touched->isPlot() ? touched : touched->getTopLevel()) || shape == segment_->getTopLevel()
           || shape == touch_->getTopLevel();
}

DCircleTangentCH::DCircleTangentCH(DSegment* segment, DVertex* touch, DCircle* circle)
    : DTangentCH(segment, touch), centre_(circle->getCentre()), radius_(circle->getRadius())
{
    buildEquations();
}

TTypeDescriptor DCircleTangentCH::getDClass() const
{
    return kCodecrtC;
}

void DCircleTangentCH::buildOwnEquations()
{
    own_.push_back(std::make_unique<DDistanceConstraint>(centre_, touch_, radius_));
    own_.push_back(std::make_unique<DTangentCircleConstraint>(centre_, touch_, dx_, dy_));
}

void DCircleTangentCH::writeTo(DrawingOutStream* out) const
{
    DTangentCH::writeTo(out);
    out->writeShape(centre_);
    out->writeVariable(radius_);
}

void DCircleTangentCH::readFrom(DrawingInStream* in)
{
    DTangentCH::readFrom(in);
    centre_ = in->readVertex();
    radius_ = in->readVariable();
    buildEquations();
}

bool DCircleTangentCH::canBeCloned(DShapeMap* map) const
{
    return map->mapShape(centre_) && map->mapShape(segment_) && map->mapShape(touch_);
}

DConstraintHolder* DCircleTangentCH::clone(DShapeMap* map) const
{
    auto* copy = new DCircleTangentCH();
    copy->segment_ = static_cast<DSegment*>(map->mapShape(segment_));
    copy->touch_ = static_cast<DVertex*>(map->mapShape(touch_));
    copy->dx_ = map->cloneVariable(dx_);
    copy->dy_ = map->cloneVariable(dy_);
    copy->centre_ = static_cast<DVertex*>(map->mapShape(centre_));
    copy->radius_ = map->cloneVariable(radius_);
    copy->visible_ = visible_;
    copy->buildEquations();
    return copy;
}

DShape* DCircleTangentCH::getThirdShape() const
{
    return centre_->getParent();
}
DShape* DCircleTangentCH::touchedShape() const
{
    return centre_;
}

DCurveTangentCH::DCurveTangentCH(DSegment* segment, DVertex* touch, DCurve* curve)
    : DTangentCH(segment, touch), curve_(curve), t_(new DVariable(0.5, false))
{
    buildEquations();
}

DCurveTangentCH::~DCurveTangentCH()
{
    own_.clear();
    delete t_;
}

void DCurveTangentCH::forgetOwnedParts()
{
    DTangentCH::forgetOwnedParts();
    t_ = nullptr;
}

TTypeDescriptor DCurveTangentCH::getDClass() const
{
    return kCodecutC;
}

void DCurveTangentCH::buildOwnEquations()
{
    DVertex* c[4] = {curve_->getControlPoint(0), curve_->getControlPoint(1), curve_->getControlPoint(2),
                     curve_->getControlPoint(3)};
    own_.push_back(std::make_unique<DCubicInterpolationConstraint>(touch_->getX(), c[0]->getX(), c[1]->getX(),
                                                                   c[2]->getX(), c[3]->getX(), t_));
    own_.push_back(std::make_unique<DCubicInterpolationConstraint>(touch_->getY(), c[0]->getY(), c[1]->getY(),
                                                                   c[2]->getY(), c[3]->getY(), t_));
    own_.push_back(std::make_unique<DTangentCurveConstraint>(curve_, t_, dx_, dy_));
}

void DCurveTangentCH::writeTo(DrawingOutStream* out) const
{
    DTangentCH::writeTo(out);
    out->writeShape(curve_);
    out->writeVariable(t_);
}

void DCurveTangentCH::readFrom(DrawingInStream* in)
{
    DTangentCH::readFrom(in);
    curve_ = in->readCurve();
    t_ = in->readVariable();
    in->claimVariable(t_);
    buildEquations();
}

bool DCurveTangentCH::canBeCloned(DShapeMap* map) const
{
    return map->mapShape(curve_) && map->mapShape(segment_) && map->mapShape(touch_);
}

DConstraintHolder* DCurveTangentCH::clone(DShapeMap* map) const
{
    auto* copy = new DCurveTangentCH();
    copy->segment_ = static_cast<DSegment*>(map->mapShape(segment_));
    copy->touch_ = static_cast<DVertex*>(map->mapShape(touch_));
    copy->dx_ = map->cloneVariable(dx_);
    copy->dy_ = map->cloneVariable(dy_);
    copy->curve_ = static_cast<DCurve*>(map->mapShape(curve_));
    copy->t_ = map->cloneVariable(t_);
    copy->visible_ = visible_;
    copy->buildEquations();
    return copy;
}

DShape* DCurveTangentCH::getThirdShape() const
{
    return curve_;
}
DShape* DCurveTangentCH::touchedShape() const
{
    return curve_;
}

DPlotTangentCH::DPlotTangentCH(DSegment* segment, DVertex* touch, DPlot* plot)
    : DTangentCH(segment, touch), plot_(plot)
{
    buildEquations();
}

TTypeDescriptor DPlotTangentCH::getDClass() const
{
    return kCodepltC;
}

void DPlotTangentCH::buildOwnEquations()
{
    own_.push_back(std::make_unique<DOnPlotConstraint>(plot_, touch_));
    own_.push_back(std::make_unique<DTangentPlotConstraint>(plot_, touch_, dx_, dy_));
}

void DPlotTangentCH::writeTo(DrawingOutStream* out) const
{
    DTangentCH::writeTo(out);
    out->writeShape(plot_);
}

void DPlotTangentCH::readFrom(DrawingInStream* in)
{
    DTangentCH::readFrom(in);
    plot_ = in->readPlot();
    buildEquations();
}

bool DPlotTangentCH::canBeCloned(DShapeMap* map) const
{
    return map->mapShape(plot_) && map->mapShape(segment_) && map->mapShape(touch_);
}

DConstraintHolder* DPlotTangentCH::clone(DShapeMap* map) const
{
    auto* copy = new DPlotTangentCH();
    copy->segment_ = static_cast<DSegment*>(map->mapShape(segment_));
    copy->touch_ = static_cast<DVertex*>(map->mapShape(touch_));
    copy->dx_ = map->cloneVariable(dx_);
    copy->dy_ = map->cloneVariable(dy_);
    copy->plot_ = static_cast<DPlot*>(map->mapShape(plot_));
    copy->visible_ = visible_;
    copy->buildEquations();
    return copy;
}

DShape* DPlotTangentCH::getThirdShape() const
{
    return plot_;
}
DShape* DPlotTangentCH::touchedShape() const
{
    return plot_;
}
