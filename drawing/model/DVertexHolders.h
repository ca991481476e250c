// Holders on single vertices: a vertex fixed where it is (a cross), and a
// vertex glued to another (a ring), plus the temporary ray holder that ties a
// grab point to a dragged segment.
#pragma once

#include "drawing/model/DConstraintHolder.h"
#include "drawing/model/DVertexLabel.h"

class DFixedVertexCH : public DConstraintHolder {
public:
    DFixedVertexCH();
    // Fixes the vertex; each equation keeps the coordinate's current value.
    DFixedVertexCH(DVertex* vertex, bool visible);
    // With a coordinate label the label decides which coordinates are fixed;
    // without one the vertex is fixed (copies).
    DFixedVertexCH(DVertex* vertex, bool visible, DVertexLabel* label);
    ~DFixedVertexCH() override;

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    void readFromLegacy(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void draw(DDrawingGraphics& g) override;
    bool canMakeLabel() const override { return !label_; }
    // Two displays of the vertex's coordinates become the label's lists.
    DBaseLabel* generateLabel(DDrawingEnvironment* drawing) override;
    bool hasLabel() const override { return label_ != nullptr; }
    DBaseLabel* getLabel() const override;
    // Forgets the label (its new owner keeps it) and fixes the vertex again.
    void removeLabel() override;
    void restoreLabel(DBaseLabel* label) override;
    void recenterLabel(const DDrawingGraphics& g) override;
    void forgetOwnedParts() override;
    bool canBeCloned(DShapeMap* map) const override;
    int canBeRemoved() const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    void registerIn(DDrawingEnvironment* drawing) override;
    void releaseVertices() override;
    void reclaimVertices() override;
    bool isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const override;
    unsigned getConstraintCount() const override { return 2; }
    DConstraintPtr getConstraintPtr(unsigned i) const override;
    // Both equations take the label's values: the vertical one too, so that
    // a label removed later leaves the vertex where the label had put it.
    void stampValues() override;
    bool attachedTo(DShape* shape) const override;
    DVertex* getVertex() const { return vertex_; }
    DPoint getAttachPoint(const DDrawingGraphics& g) const;

private:
    void build();

    DVertex* vertex_ = nullptr;             // referenced
    std::unique_ptr<DConstraint> vertical_; // y keeps its value
    std::unique_ptr<DVertexLabel> label_;   // optional coordinate label
};

class DAttachedVertexCH : public DConstraintHolder {
public:
    DAttachedVertexCH() = default;
    DAttachedVertexCH(DVertex* a, DVertex* b, bool visible);
    ~DAttachedVertexCH() override;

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
    unsigned getConstraintCount() const override { return 2; }
    DConstraintPtr getConstraintPtr(unsigned i) const override;
    bool attachedTo(DShape* shape) const override;

private:
    void build();

    DVertex* a_ = nullptr; // carries the mark
    DVertex* b_ = nullptr; // glued to
    std::unique_ptr<DConstraint> yEquation_;
};

// Ties a temporary grab vertex P to the ray from A toward B; made only for a
// drag and never read back.
class DRayCH : public DConstraintHolder {
public:
    DRayCH(DVertex* a, DVertex* b, DVertex* p);
    ~DRayCH() override;

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    bool canBeCloned(DShapeMap*) const override { return false; }
    int canBeRemoved() const override { return kKeep; }
    DConstraintHolder* clone(DShapeMap*) const override { return nullptr; }
    bool isInRectangle(const DPoint&, const DPoint&) const override { return false; }
    unsigned getConstraintCount() const override { return 2; }
    DConstraintPtr getConstraintPtr(unsigned i) const override;
    bool attachedTo(DShape* shape) const override;

private:
    DVertex* a_;
    DVertex* b_;
    DVertex* p_;
    std::unique_ptr<DConstraint> yEquation_;
};
