// The base of every geometric object of a drawing: vertices, sides,
// composites, circles and plots. It adds the parent link of parts owned by a
// composite, the type predicates, and what dragging, rubber-band selection,
// filling, deletion and copying ask of a shape.
#pragma once

#include "drawing/model/DDrawingElement.h"
#include "drawing/model/DLineProperties.h"

#include <vector>

class DPileElement;
class DPolySide;
class DSplitElementUndo;
class DSegment;
class DShapeMap;
class DVariable;
class DVertex;
class DVertexModel;

class DShape : public DDrawingElement {
public:
    DShape() = default;
    explicit DShape(DShape* parent) : parent_(parent) {}

    bool isShape() const override { return true; }
    // Selecting a composite selects its parts.
    bool isInSelection() const override;

    virtual DShape* clone(DShapeMap* map) = 0;
    // Gives the drawing to the variables and labels the shape owns.
    virtual void registerIn(DDrawingEnvironment*) {}
    virtual bool isVertex() const { return false; }
    virtual bool isPolySide() const { return false; }
    virtual bool isSegment() const { return false; }
    virtual bool isCurve() const { return false; }
    virtual bool isCircle() const { return false; }
    virtual bool isPolygon() const { return false; }
    virtual bool isPlot() const { return false; }
    virtual bool canFill() const { return false; }
    virtual DDrawingProperties getDrawingProperties() const = 0;
    virtual void setDrawingProperties(const DDrawingProperties&) = 0;
    // Adds to a drag what dragging this shape from the point moves.
    virtual void makeAttachment(const DPoint&, DVertexModel*) {}
    virtual DPileElement* makePileElement();
    virtual void setParent(DShape* parent) { parent_ = parent; }
    virtual void disownStrangers(DShape*) {}
    virtual void reclaimStrangers() {}
    // Each returns a new set that the caller owns.
    virtual DSet<DShape*>* isInRectangle(const DPoint& topLeft, const DPoint& bottomRight);
    virtual DSet<DVertex*>* getVertices();
    virtual int getSegmentCount() const { return 0; }
    virtual DSet<DSegment*>* getSegments() { return nullptr; }
    virtual void getPerimeterPoints(DSet<DPoint>*) {}
    virtual DSet<DVariable*>* getVariables();
    // Deleting a part splits the shape: the record replaces it by what
    // remains (performed by the drawing at once). Null when nothing splits.
    virtual DSplitElementUndo* removeElement(DShape*) { return nullptr; }
    virtual DPolySide* getLeftSegment(DVertex*) { return nullptr; }
    virtual DPolySide* getRightSegment(DVertex*) { return nullptr; }
    virtual DPolySide* getSegmentContaining(DVertex*, DVertex*) { return nullptr; }
    // The sides a composite owns (the record reader checks that every side
    // has exactly one owner).
    virtual void gatherOwnedParts(std::vector<DShape*>&) const {}

    DShape* getParent() const { return parent_; }
    // Parents are top-level shapes, so one step is enough.
    DShape* getTopLevel() { return parent_ ? parent_ : this; }
    // C strictly counter-clockwise of B seen from A, with two shortcuts on x.
    static bool onTheLeft(DVertex* a, DVertex* b, DVertex* c);

protected:
    DShape* parent_ = nullptr; // the composite that owns this part; not owned
};
