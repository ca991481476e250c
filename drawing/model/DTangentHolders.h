// Holders that make a segment touch a curved shape: a circle, a Bezier side
// or a plotted graph. The segment's line passes through the touch vertex
// along a unit direction the holder owns, and the curved shape passes through
// the touch vertex with its tangent along the same direction.
#pragma once

#include "drawing/model/DConstraintHolder.h"

#include <vector>

class DCircle;
class DCurve;
class DPlot;
class DSegment;

class DTangentCH : public DConstraintHolder {
public:
    ~DTangentCH() override;

    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void draw(DDrawingGraphics& g) override;
    void forgetOwnedParts() override;
    int canBeRemoved() const override;
    bool isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const override;
    DShape* getFirstShape() const override;
    DShape* getSecondShape() const override;
    bool hasThirdShape() const override { return true; }
    unsigned getConstraintCount() const override { return unsigned(3 + own_.size()); }
    DConstraintPtr getConstraintPtr(unsigned i) const override;
    bool attachedTo(DShape* shape) const override;

protected:
    DTangentCH() = default;
    // The tool's: the direction from the segment's ends, not normalised.
    DTangentCH(DSegment* segment, DVertex* touch);
    DTangentCH(DSegment* segment, DVertex* touch, DVariable* dx, DVariable* dy, bool visible);
    // The shape the segment touches, for removal and attachment.
    virtual DShape* touchedShape() const = 0;
    // The class's own equations, after the base's three.
    virtual void buildOwnEquations() = 0;
    void buildEquations();

    DVertex* touch_ = nullptr;
    DSegment* segment_ = nullptr;
    DVariable* dx_ = nullptr; // owned
    DVariable* dy_ = nullptr; // owned
    std::unique_ptr<DConstraint> slope_;
    std::unique_ptr<DConstraint> direction_;
    std::vector<std::unique_ptr<DConstraint>> own_;
};

class DCircleTangentCH : public DTangentCH {
public:
    DCircleTangentCH() = default;
    DCircleTangentCH(DSegment* segment, DVertex* touch, DCircle* circle);
    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    bool canBeCloned(DShapeMap* map) const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    DShape* getThirdShape() const override;

protected:
    DShape* touchedShape() const override;
    void buildOwnEquations() override;

private:
    DVertex* centre_ = nullptr;
    DVariable* radius_ = nullptr; // the circle's
};

class DCurveTangentCH : public DTangentCH {
public:
    DCurveTangentCH() = default;
    DCurveTangentCH(DSegment* segment, DVertex* touch, DCurve* curve);
    ~DCurveTangentCH() override;
    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    void forgetOwnedParts() override;
    bool canBeCloned(DShapeMap* map) const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    DShape* getThirdShape() const override;

protected:
    DShape* touchedShape() const override;
    void buildOwnEquations() override;

private:
    DCurve* curve_ = nullptr;
    DVariable* t_ = nullptr; // owned, 0.5 when made
};

class DPlotTangentCH : public DTangentCH {
public:
    DPlotTangentCH() = default;
    DPlotTangentCH(DSegment* segment, DVertex* touch, DPlot* plot);
    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    bool canBeCloned(DShapeMap* map) const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    DShape* getThirdShape() const override;

protected:
    DShape* touchedShape() const override;
    void buildOwnEquations() override;

private:
    DPlot* plot_ = nullptr;
};
