// Holders of lengths: a fixed (or label-driven) distance between two
// vertices drawn as a dimension bracket, and a group of segments of one
// common, free length drawn as slash ticks.
#pragma once

#include "drawing/model/DConstraintHolder.h"

#include <vector>

class DConstraintLabel;
class DSegment;

class DDistanceCH : public DConstraintHolder {
public:
    DDistanceCH();
    // A new length holding the current distance, fixed.
    DDistanceCH(DVertex* a, DVertex* b);
    explicit DDistanceCH(DSegment* segment);
    DDistanceCH(DVertex* a, DVertex* b, DVariable* length, bool visible, DConstraintLabel* label);
    ~DDistanceCH() override;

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
    DVariable* getVariable(unsigned i) const override { return i == 0 ? length_ : nullptr; }
    DConstraintPtr getConstraintPtr(unsigned i) const override;
    bool attachedTo(DShape* shape) const override;
    // The middle of the dimension line.
    DPoint getAttachPoint(const DDrawingGraphics& g) const;
    // Takes a new label (the label tool and the tests).
    void setLabel(DConstraintLabel* label) { label_ = label; }

private:
    DPoint normal() const;

    DVertex* a_ = nullptr;
    DVertex* b_ = nullptr;
    DVariable* length_ = nullptr;       // owned
    bool side_ = true;                  // the bracket's side of the line A to B
    DConstraintLabel* label_ = nullptr; // owned
};

class DEqualLengthCH : public DConstraintHolder {
public:
    DEqualLengthCH() = default;
    explicit DEqualLengthCH(const std::vector<DSegment*>& segments);
    DEqualLengthCH(const std::vector<DSegment*>& segments, DVariable* length, bool visible);
    ~DEqualLengthCH() override;

    TTypeDescriptor getDClass() const override;
    void writeTo(DrawingOutStream* out) const override;
    void readFrom(DrawingInStream* in) override;
    DDrawingElement* ownsPoint(const DPoint& p, const DDrawingGraphics& g) override;
    void draw(DDrawingGraphics& g) override;
    void forgetOwnedParts() override { length_ = nullptr; }
    bool canBeCloned(DShapeMap* map) const override;
    int canBeRemoved() const override;
    DConstraintHolder* clone(DShapeMap* map) const override;
    bool isInRectangle(const DPoint& topLeft, const DPoint& bottomRight) const override;
    unsigned getVariableCount() const override { return 1; }
    DVariable* getVariable(unsigned i) const override { return i == 0 ? length_ : nullptr; }
    unsigned getConstraintCount() const override { return unsigned(equations_.size()); }
    DConstraintPtr getConstraintPtr(unsigned i) const override;
    void stampValues() override {}
    bool attachedTo(DShape* shape) const override;
    void setSlashCount(int n) { slashCount_ = n; }
    int getSlashCount() const { return slashCount_; }
    bool constrainsSegment(DSegment* s) const;
    const std::vector<DSegment*>& getSegments() const { return segments_; }
    // Each returns a new set, the caller's, in group order; the group keeps
    // the rest and rebuilds its equations.
    DSet<DSegment*>* removeSelectedSegments();
    DSet<DSegment*>* removeUnselectedSegments();
    DSet<DSegment*>* removeAllSegments();
    // Appends the segments (repeats kept) and deletes the set.
    void insertSegments(DSet<DSegment*>* more);

private:
    void rebuildConstraints();

    std::vector<DSegment*> segments_;                     // referenced, group order
    std::vector<std::unique_ptr<DConstraint>> equations_; // one per segment
    DVariable* length_ = nullptr;                         // owned, never fixed
    int slashCount_ = 0;
};
