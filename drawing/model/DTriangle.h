// Triangles and quadrilaterals: three or four vertices joined in a ring by as
// many segments that the shape owns, with an optional fill. The sides hold
// their vertices by attachment counts, and every part names the composite as
// its parent, so a click on a part leads to the whole shape.
#pragma once

#include "drawing/model/DShape.h"

#include <vector>

class DRingShape : public DShape {
public:
    ~DRingShape() override;

    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void draw(DDrawingGraphics& g) override;
    void gatherLabels(DSet<DBaseLabel*>* labels) override;
    void recenterLabel(const DDrawingGraphics& g) override;
    void forgetOwnedParts() override;
    void registerIn(DDrawingEnvironment* drawing) override;
    bool canFill() const override { return true; }
    DDrawingProperties getDrawingProperties() const override;
    void setDrawingProperties(const DDrawingProperties& p) override;
    void disownStrangers(DShape* owner) override;
    void reclaimStrangers() override;
    DSet<DShape*>* isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) override;
    DSet<DVertex*>* getVertices() override;
    int getSegmentCount() const override { return int(sides_.size()); }
    DSet<DSegment*>* getSegments() override;
    void getPerimeterPoints(DSet<DPoint>* points) override;
    DSet<DVariable*>* getVariables() override;
    DPolySide* getLeftSegment(DVertex* v) override;
    DPolySide* getRightSegment(DVertex* v) override;
    DPolySide* getSegmentContaining(DVertex* a, DVertex* b) override;
    void gatherOwnedParts(std::vector<DShape*>& parts) const override;
    void gatherSelectedLabels(DUndoSet* undoSet) override;
    // A vertex taken from a triangle leaves the opposite side standing alone;
    // any other removal leaves an open polygon of the sides that remain.
    DSplitElementUndo* removeElement(DShape* part) override;

    DVertex* getVertex(int i) const { return vertices_[size_t(i)]; }
    DSegment* getSide(int i) const { return sides_[size_t(i)]; }

protected:
    explicit DRingShape(int corners);
    DRingShape(const std::vector<DVertex*>& vertices);
    // Copies the parts through the map into a new shape of the same kind.
    void cloneInto(DRingShape* copy, DShapeMap* map);
    void adoptParts();

    int corners_;
    std::vector<DSegment*> sides_;   // owned; side i runs from vertex i to vertex i + 1
    std::vector<DVertex*> vertices_; // held by the sides
    QColor fillColor_{Qt::white};
    bool hasFill_ = false;
};

class DTriangle : public DRingShape {
public:
    DTriangle() : DRingShape(3) {}
    DTriangle(DVertex* a, DVertex* b, DVertex* c) : DRingShape({a, b, c}) {}
    TTypeDescriptor getDClass() const override;
    DShape* clone(DShapeMap* map) override;
};

class DQuadrilateral : public DRingShape {
public:
    DQuadrilateral() : DRingShape(4) {}
    DQuadrilateral(DVertex* a, DVertex* b, DVertex* c, DVertex* d) : DRingShape({a, b, c, d}) {}
    TTypeDescriptor getDClass() const override;
    DShape* clone(DShapeMap* map) override;
};
