// An open or closed chain of sides (segments and curves) that share their end
// vertices. The pencil tool grows one stroke by stroke, joins chains and
// closes them; removing a part of a triangle, quadrilateral or polygon leaves
// polygons behind. A closed chain may be filled.
#pragma once

#include "drawing/model/DShape.h"
#include "mathmodel/DSet.h"

#include <QColor>
#include <memory>

class DPolygon : public DShape {
public:
    DPolygon();
    // Adds the sides in order and gives them the default line style; the
    // caller keeps the set.
    explicit DPolygon(DSet<DPolySide*>* sides);
    DPolygon(bool hasFill, const QColor& fillColour);
    ~DPolygon() override;

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void hideConstraints() override;
    void showConstraints() override;
    void draw(DDrawingGraphics& g) override;
    void gatherLabels(DSet<DBaseLabel*>* labels) override;
    void gatherSelectedLabels(DUndoSet* undoSet) override;
    void recenterLabel(const DDrawingGraphics& g) override;
    void forgetOwnedParts() override;
    DShape* clone(DShapeMap* map) override;
    void registerIn(DDrawingEnvironment* drawing) override;
    bool isPolygon() const override { return true; }
    bool canFill() const override { return isClosed(); }
    DDrawingProperties getDrawingProperties() const override;
    void setDrawingProperties(const DDrawingProperties& p) override;
    void disownStrangers(DShape* owner) override;
    void reclaimStrangers() override;
    DSet<DShape*>* isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) override;
    DSet<DVertex*>* getVertices() override;
    int getSegmentCount() const override;
    DSet<DSegment*>* getSegments() override;
    void getPerimeterPoints(DSet<DPoint>* points) override;
    DSet<DVariable*>* getVariables() override;
    DSplitElementUndo* removeElement(DShape* part) override;
    DPolySide* getLeftSegment(DVertex* v) override;
    DPolySide* getRightSegment(DVertex* v) override;
    DPolySide* getSegmentContaining(DVertex* a, DVertex* b) override;
    void gatherOwnedParts(std::vector<DShape*>& parts) const override;

    // Appends the side and lists its ends; counts no attachments.
    void addSegment(DPolySide* side);
    int countSegmentsContaining(DVertex* v) const;
    // Moves the other polygon into this one; drop, a free end of the other,
    // is replaced by keep and deleted, and the other polygon is deleted.
    void joinWith(DPolygon* other, DVertex* keep, DVertex* drop);
    // Closes the chain: drop, the end of the side lying on keep, gives way to keep.
    void closeCurve(DVertex* keep, DPolySide* side, DVertex* drop);
    // Takes the side out; returns what came apart (a side or a polygon), if anything.
    DShape* pullSegment(DPolySide* side);
    // The sides reachable from v; marks what it visits by parenting it to v.
    // The caller owns the set and restores the parents.
    DSet<DPolySide*>* collectSegmentsInComponent(DVertex* v);

    bool isClosed() const;
    int getSideCount() const { return sides_->getCount(); }
    DPolySide* getSide(int i) const { return (*sides_)[i]; }
    int getListedVertexCount() const { return vertices_->getCount(); }
    DVertex* getListedVertex(int i) const { return (*vertices_)[i]; }

private:
    // A component of the parts left after a removal, as the shape that stands
    // for it (null when empty); the caller adds it to the replacements.
    static DShape* replacementFor(DSet<DPolySide*>* component);
    // The new vertex put in the side's place of an end that stays in the chain.
    void freshEnd(DPolySide* side, DVertex* end);
    void unlistEnds(DPolySide* side);

    std::unique_ptr<DSet<DPolySide*>> sides_;  // owned sides, in the order added
    std::unique_ptr<DSet<DVertex*>> vertices_; // each side end once, first seen first; held by the sides
    QColor fillColor_{Qt::white};
    bool hasFill_ = false; // used only while closed
};
