// Holders of a segment's direction: forced horizontal, forced vertical. Both
// mark the segment with a double dash beside its midpoint and store the two
// vertices only; the equation comes from the concrete class.
#pragma once

#include "drawing/model/DConstraintHolder.h"

class DSlopeCH : public DConstraintHolder {
public:
    DSlopeCH() = default;
    DSlopeCH(DVertex* p, DVertex* q, bool visible) : p_(p), q_(q) { visible_ = visible; }

    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void draw(DDrawingGraphics& g) override;
    bool canBeCloned(DShapeMap* map) const override;
    int canBeRemoved() const override;
    bool isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const override;
    bool attachedTo(DShape* shape) const override;
    virtual void makeConstraint() = 0;

protected:
    DVertex* p_ = nullptr;
    DVertex* q_ = nullptr;
};

class DHorizontalCH : public DSlopeCH {
public:
    DHorizontalCH() = default;
    DHorizontalCH(DVertex* p, DVertex* q, bool visible = true);
    TTypeDescriptor getDClass() const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    void makeConstraint() override;
};

class DVerticalCH : public DSlopeCH {
public:
    DVerticalCH() = default;
    DVerticalCH(DVertex* p, DVertex* q, bool visible = true);
    TTypeDescriptor getDClass() const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    void makeConstraint() override;
};

// Keeps the segment parallel to a fixed direction (dx, dy).
class DFixSlopeCH : public DSlopeCH {
public:
    DFixSlopeCH() = default;
    DFixSlopeCH(DVertex* p, DVertex* q);
    DFixSlopeCH(DVertex* p, DVertex* q, DVariable* dx, DVariable* dy, bool visible);
    ~DFixSlopeCH() override;
    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    void forgetOwnedParts() override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    void makeConstraint() override;

private:
    DVariable* dx_ = nullptr; // owned, fixed
    DVariable* dy_ = nullptr;
};
