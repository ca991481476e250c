// Holders that put a vertex on something: at the midpoint of two others, on
// a circle, on the line through two vertices. The on-shape holders draw a
// ring around the vertex they hold and are hit on that ring; a circle's
// radius holder fixes (or lets a label drive) the circle's radius.
#pragma once

#include "drawing/model/DConstraintHolder.h"

// Each holder here ties borrowed shapes to equations that the solvers read through the
// getConstraintPtr interface, and answers the same calls for drawing, hit testing, copying,
// removal and records. A default-constructed holder has only null pointers until readFrom fills
// it, while the other constructors take the shapes directly. Vertices, plots and curves are
// referenced, and so is a circle's radius variable. What a holder owns is narrower: a radius
// label, a curve parameter, or a second equation where one position takes two.
class DCircle;
class DCurve;
class DPlot;
class DConstraintLabel;

// Pinning a vertex to a midpoint fixes both of its coordinates, so this holder reports two
// equations where a plain distance needs one. With a_ at (0, 0) and b_ at (4, 2), m_ has to sit at
// (2, 1).
class DMidpointCH : public DConstraintHolder {
public:
    DMidpointCH() = default;
    // The held vertex is the middle argument. All three have the same type, so the compiler will
    // not catch a swapped order.
    DMidpointCH(DVertex* a, DVertex* m, DVertex* b, bool visible = true);
    ~DMidpointCH() override;

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void draw(DDrawingGraphics& g) override;
    bool canBeCloned(DShapeMap* map) const override;
    int canBeRemoved() const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    bool spansSinglePoint(const DPoint& p, const DDrawingGraphics& g) override;
    bool isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const override;
    unsigned getConstraintCount() const override { return 2; }
    DConstraintPtr getConstraintPtr(unsigned i) const override;
    bool attachedTo(DShape* shape) const override;

private:
    void build();
    DVertex* a_ = nullptr;
    DVertex* m_ = nullptr;
    DVertex* b_ = nullptr;
    // The second of the two equations. The first has its place in the base class, which has room
    // for only one.
    std::unique_ptr<DConstraint> yEquation_;
};

// A vertex at (3, 4) satisfies this for a centre at (0, 0) and a radius of 5. The radius variable
// is shared with the circle, so a change to it moves the condition too, and the holder must not
// delete it or outlive it.
class DOnCircleCH : public DConstraintHolder {
public:
    DOnCircleCH() = default;
    DOnCircleCH(DVertex* centre, DVariable* radius, DVertex* p, bool visible);

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void draw(DDrawingGraphics& g) override;
    bool canBeCloned(DShapeMap* map) const override;
    int canBeRemoved() const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    bool spansSinglePoint(const DPoint& p, const DDrawingGraphics& g) override;
    bool isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const override;
    DShape* getFirstShape() const override;
    DShape* getSecondShape() const override;
    bool attachedTo(DShape* shape) const override;

private:
    DVertex* centre_ = nullptr;
    DVariable* radius_ = nullptr; // the circle's
    DVertex* p_ = nullptr;
};

// The condition concerns the whole line through a_ and b_, not just the stretch between them: with
// a_ at (0, 0) and b_ at (4, 0), p_ may also rest at (6, 0).
class DOnSegmentCH : public DConstraintHolder {
public:
    DOnSegmentCH() = default;
    // The held vertex comes first here, unlike in the midpoint holder, where it comes second.
    DOnSegmentCH(DVertex* p, DVertex* a, DVertex* b, bool visible = true);

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void draw(DDrawingGraphics& g) override;
    bool canBeCloned(DShapeMap* map) const override;
    int canBeRemoved() const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    bool spansSinglePoint(const DPoint& p, const DDrawingGraphics& g) override;
    bool isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const override;
    DShape* getFirstShape() const override;
    DShape* getSecondShape() const override;
    bool attachedTo(DShape* shape) const override;

private:
    DVertex* p_ = nullptr;
    DVertex* a_ = nullptr;
    DVertex* b_ = nullptr;
};

// The only holder in this header that can carry a label. It presents the circle's radius as its
// variable without owning it; the label alone is its own.
class DRadiusCH : public DConstraintHolder {
public:
    DRadiusCH() = default;
    DRadiusCH(DVertex* centre, DVariable* radius, bool visible, DConstraintLabel* label);
    ~DRadiusCH() override;

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void draw(DDrawingGraphics& g) override;
    bool canMakeLabel() const override { return !label_; }
    bool hasLabel() const override { return label_ != nullptr; }
    DBaseLabel* generateLabel(DDrawingEnvironment* drawing) override;
    DBaseLabel* getLabel() const override;
    void removeLabel() override;
    void restoreLabel(DBaseLabel* label) override;
    void recenterLabel(const DDrawingGraphics& g) override;
    // Clears only the label, since radius_ belongs to the circle and was never this holder's to
    // delete.
    void forgetOwnedParts() override { label_ = nullptr; }
    bool canBeCloned(DShapeMap* map) const override;
    int canBeRemoved() const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    void registerIn(DDrawingEnvironment* drawing) override;
    void releaseVertices() override;
    void reclaimVertices() override;
    bool isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const override;
    unsigned getVariableCount() const override { return 1; }
    // An index other than 0 yields null, in step with a variable count of 1.
    DVariable* getVariable(unsigned i) const override { return i == 0 ? radius_ : nullptr; }
    DConstraintPtr getConstraintPtr(unsigned i) const override;
    bool attachedTo(DShape* shape) const override;
    DPoint getAttachPoint(const DDrawingGraphics& g) const;
    void setLabel(DConstraintLabel* label);

private:
    DVertex* centre_ = nullptr;
    DVariable* radius_ = nullptr;       // the circle's
    DConstraintLabel* label_ = nullptr; // owned
};

// Both pointers are plain references, and the class declares no destructor because it has nothing
// of its own to free.
class DOnPlotCH : public DConstraintHolder {
public:
    DOnPlotCH() = default;
    DOnPlotCH(DPlot* plot, DVertex* p, bool visible);

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void draw(DDrawingGraphics& g) override;
    bool canBeCloned(DShapeMap* map) const override;
    int canBeRemoved() const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    bool spansSinglePoint(const DPoint& p, const DDrawingGraphics& g) override;
    bool isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const override;
    DShape* getFirstShape() const override;
    DShape* getSecondShape() const override;
    bool attachedTo(DShape* shape) const override;

private:
    DVertex* p_ = nullptr;
    DPlot* plot_ = nullptr;
};

// Keeps a vertex on a Bezier side at a curve parameter t that the solvers
// choose (0.5 when made).
class DOnCurveCH : public DConstraintHolder {
public:
    DOnCurveCH() = default;
    DOnCurveCH(DCurve* curve, DVertex* p);
    // Takes over a parameter that already exists, so the caller must not delete t afterwards.
    DOnCurveCH(DCurve* curve, DVertex* p, DVariable* t, bool visible);
    ~DOnCurveCH() override;

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void draw(DDrawingGraphics& g) override;
    void forgetOwnedParts() override { t_ = nullptr; }
    bool canBeCloned(DShapeMap* map) const override;
    int canBeRemoved() const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    bool spansSinglePoint(const DPoint& p, const DDrawingGraphics& g) override;
    bool isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const override;
    DShape* getFirstShape() const override;
    DShape* getSecondShape() const override;
    // One equation for x and one for y. The vertex brings two unknowns and t_ a third, so three
    // unknowns less two equations leave one freedom: sliding along the curve.
    unsigned getConstraintCount() const override { return 2; }
    DConstraintPtr getConstraintPtr(unsigned i) const override;
    bool attachedTo(DShape* shape) const override;
    DVariable* getParameter() const { return t_; }

private:
    void buildConstraints();

    DVertex* p_ = nullptr;
    DCurve* curve_ = nullptr;
    // Kept beside the base class's equation, as in the midpoint holder, to make up the count of
    // two.
    std::unique_ptr<DConstraint> yEquation_;
    DVariable* t_ = nullptr; // owned
};
