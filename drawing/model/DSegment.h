// Sides of drawings. DPolySide joins two vertices, keeps them alive by
// attachment counts and may carry a text label; DSegment is the straight
// side, alone or as a side of a composite. A dragged segment is grabbed by
// temporary vertices tied to it by ray holders.
#pragma once

#include "drawing/model/DShape.h"

class DShapeLabel;

class DPolySide : public DShape {
public:
    DPolySide() = default;
    DPolySide(DVertex* start, DVertex* end, DShape* parent);
    DPolySide(DVertex* start, DVertex* end, DShapeLabel* label, const DLineProperties& line, DShape* parent);
    ~DPolySide() override;

    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    bool canMakeLabel() const override { return !label_; }
    DBaseLabel* generateLabel(DDrawingEnvironment* drawing) override;
    bool hasLabel() const override { return label_ != nullptr; }
    void gatherLabels(DSet<DBaseLabel*>* labels) override;
    void gatherSelectedLabels(DUndoSet* undoSet) override;
    DBaseLabel* getLabel() const override;
    void removeLabel() override { label_ = nullptr; }
    void restoreLabel(DBaseLabel* label) override;
    void recenterLabel(const DDrawingGraphics& g) override;
    void forgetOwnedParts() override;
    bool isPolySide() const override { return true; }
    DDrawingProperties getDrawingProperties() const override { return DDrawingProperties(line_); }
    void setDrawingProperties(const DDrawingProperties& p) override;
    DPolySide* getLeftSegment(DVertex* v) override;
    DPolySide* getRightSegment(DVertex* v) override;
    DPolySide* getSegmentContaining(DVertex* a, DVertex* b) override;
    // Each head, when the line style asks for it, points at its own end.
    virtual void drawLeftArrowHead(DDrawingGraphics& g) = 0;
    virtual void drawRightArrowHead(DDrawingGraphics& g) = 0;

    DVertex* getStart() const { return start_; }
    DVertex* getEnd() const { return end_; }
    bool connectedTo(DVertex* v) const { return v == start_ || v == end_; }
    DVertex* otherSide(DVertex* v) const;
    void replaceVertex(DVertex* old, DVertex* replacement, bool deleteOld);

protected:
    // Takes one attachment off the vertex and deletes it at zero.
    static void release(DVertex* v);
    // A filled triangle with its apex at tip, pointing away from toward; a
    // side whose ends coincide has no direction and gets no head.
    void drawArrowHead(const DPoint& tip, const DPoint& toward, DDrawingGraphics& g) const;

    DVertex* start_ = nullptr;
    DVertex* end_ = nullptr;
    DShapeLabel* label_ = nullptr; // owned
    DLineProperties line_;
};

class DSegment : public DPolySide {
public:
    DSegment() = default;
    DSegment(DVertex* start, DVertex* end, DShape* parent = nullptr) : DPolySide(start, end, parent) {}
    DSegment(DVertex* start, DVertex* end, DShapeLabel* label, const DLineProperties& line, DShape* parent)
        : DPolySide(start, end, label, line, parent)
    {}

    TTypeDescriptor getDClass() const override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void select() override;
    void deselect() override;
    void draw(DDrawingGraphics& g) override;
    void drawLeftArrowHead(DDrawingGraphics& g) override;
    void drawRightArrowHead(DDrawingGraphics& g) override;
    DShape* clone(DShapeMap* map) override;
    void registerIn(DDrawingEnvironment* drawing) override;
    bool isSegment() const override { return true; }
    void makeAttachment(const DPoint& p, DVertexModel* model) override;
    void setParent(DShape* parent) override;
    void disownStrangers(DShape* owner) override;
    void reclaimStrangers() override;
    DSet<DShape*>* isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) override;
    DSet<DVertex*>* getVertices() override;
    int getSegmentCount() const override { return 1; }
    DSet<DSegment*>* getSegments() override;
    void getPerimeterPoints(DSet<DPoint>* points) override;
    DSet<DVariable*>* getVariables() override;
    bool liesInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const;
    DVertex* generateMidpoint() const;
    // Deleting one end of a top-level segment leaves the other end alone.
    DSplitElementUndo* removeElement(DShape* part) override;
};
