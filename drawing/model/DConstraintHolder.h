// One user-visible constraint of a drawing: refers to the shapes it ties,
// owns the equations that express the tie, its value variables and its
// label, draws a small glyph, answers copying and deletion questions, and is
// one stored record. The solvers read its equations through
// getConstraintCount and getConstraintPtr.
#pragma once

#include "drawing/model/DConstraint.h"
#include "drawing/model/DDrawingElement.h"

#include <memory>

class DShape;
class DShapeMap;
class DVariable;
class DVertex;

class DConstraintHolder : public DDrawingElement {
public:
    // Removal codes asked when a selection of shapes is deleted.
    enum RemovalCode {
        kKeep = 0,
        kSplitGroup = 1,
        kShrinkGroup = 2,
        kLeaveOne = 3,
        kTakeOut = 4,
        kLeaveAll = 5
    };

    DConstraintHolder() = default;
    ~DConstraintHolder() override;

    void hide() override { visible_ = false; }
    void hideConstraints() override { hide(); }
    void show() override { visible_ = true; }
    void showConstraints() override { show(); }

    virtual bool canBeCloned(DShapeMap* map) const = 0;
    virtual int canBeRemoved() const = 0;
    virtual DConstraintHolder* clone(DShapeMap* map) const = 0;
    virtual void registerIn(DDrawingEnvironment*) {}
    virtual void releaseVertices() {}
    virtual void reclaimVertices() {}
    virtual bool spansSinglePoint(const DPoint&, const DDrawingGraphics&) { return false; }
    virtual bool isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const = 0;
    virtual DShape* getFirstShape() const { return nullptr; }
    virtual DShape* getSecondShape() const { return nullptr; }
    virtual bool hasThirdShape() const { return false; }
    virtual DShape* getThirdShape() const { return nullptr; }
    virtual unsigned getVariableCount() const { return 0; }
    virtual DVariable* getVariable(unsigned) const { return nullptr; }
    virtual unsigned getConstraintCount() const { return 1; }
    virtual DConstraintPtr getConstraintPtr(unsigned) const
    {
        return DConstraintPtr(constraint_.get(), nullptr);
    }
    // After a solve the label's values become the equations' stored values.
    virtual void stampValues();
    // Parses the label again and lets every equation adjust its fixed flags.
    virtual void updateLabel();
    virtual bool attachedTo(DShape* shape) const = 0;

protected:
    // Hit test of the ring mark around a vertex.
    DConstraintHolder* ringHit(DVertex* at, const DPoint& p, const DDrawingGraphics& g);
    void drawRing(DVertex* at, DDrawingGraphics& g);

    std::unique_ptr<DConstraint> constraint_; // the first equation
};
