// Holders of angles between sides: a fixed (or label-driven) angle at an
// apex drawn as an arc, two parallel segments joined by a barred connector,
// and a right angle drawn as a square corner.
#pragma once

#include "drawing/model/DConstraintHolder.h"

// Declares three constraint holders that share one base interface for drawing, hit testing,
// storing, cloning and removal. A holder comes to life either from its vertices or from the
// default constructor followed by readFrom, and it has no constraint until one of these has run.
// The vertices are referred to and not deleted here. The angle holder alone adds a variable and a
// label, and with them the label and registration overrides.
class DConstraintLabel;

// Without a label the angle is held fixed; with one, the label's evaluator is passed along with
// the constraint. The label can be detached and put back, so its ownership moves between this
// holder and the caller.
class DAngleCH : public DConstraintHolder {
public:
    // Leaves every pointer null, so readFrom must run before the holder is used.
    DAngleCH() = default;
    // A new angle variable holding the current angle at the apex, fixed.
    DAngleCH(DVertex* a, DVertex* apex, DVertex* c);
    // Takes ownership of the angle and the label, and the destructor deletes both. A null label
    // makes the angle fixed.
    DAngleCH(DVertex* a, DVertex* apex, DVertex* c, DVariable* angle, bool visible, DConstraintLabel* label);
    ~DAngleCH() override;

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
    void forgetOwnedParts() override;
    bool canBeCloned(DShapeMap* map) const override;
    int canBeRemoved() const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    void registerIn(DDrawingEnvironment* drawing) override;
    bool isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const override;
    unsigned getVariableCount() const override { return 1; }
    DVariable* getVariable(unsigned i) const override { return i == 0 ? angle_ : nullptr; }
    DConstraintPtr getConstraintPtr(unsigned i) const override;
    bool attachedTo(DShape* shape) const override;
    // The point on the bisector of the two sides at the arc's radius; recenterLabel passes it to
    // the label.
    DPoint getAttachPoint(const DDrawingGraphics& g) const;
    // Only stores the pointer: an earlier label isn't deleted and the angle's fixed flag doesn't
    // change.
    void setLabel(DConstraintLabel* label) { label_ = label; }

    // The angle at the apex by the law of cosines, in [0, pi].
    static double measure(const DPoint& a, const DPoint& apex, const DPoint& c);

private:
    DVertex* a_ = nullptr;
    DVertex* apex_ = nullptr;
    DVertex* c_ = nullptr;
    DVariable* angle_ = nullptr;        // owned, radians
    DConstraintLabel* label_ = nullptr; // owned
};

// Its mark joins the midpoints of the two segments, so it moves with all four vertices.
class DParallelCH : public DConstraintHolder {
public:
    DParallelCH() = default;
    DParallelCH(DVertex* a1, DVertex* b1, DVertex* a2, DVertex* b2, bool visible = true);

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void draw(DDrawingGraphics& g) override;
    bool canBeCloned(DShapeMap* map) const override;
    int canBeRemoved() const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    bool isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const override;
    bool attachedTo(DShape* shape) const override;

private:
    void build();
    // The order matters: the first two form one segment and the last two the other, in the
    // constraint, the mark and the record alike.
    DVertex* v_[4] = {nullptr, nullptr, nullptr, nullptr}; // A1, B1, A2, B2
};

// The middle vertex is where the right angle sits; the outer two only give the directions of the
// sides.
class DPerpendicularCH : public DConstraintHolder {
public:
    DPerpendicularCH() = default;
    DPerpendicularCH(DVertex* a, DVertex* corner, DVertex* b, bool visible = true);

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void draw(DDrawingGraphics& g) override;
    bool canBeCloned(DShapeMap* map) const override;
    int canBeRemoved() const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    bool isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const override;
    bool attachedTo(DShape* shape) const override;

private:
    void build();
    // Shared by draw and ownsPoint, so the clickable square matches the painted one.
    void corners(const DDrawingGraphics& g, DPoint& u, DPoint& w) const;
    DVertex* a_ = nullptr;
    DVertex* corner_ = nullptr;
    DVertex* b_ = nullptr;
};
