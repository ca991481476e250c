// The undo records that one removal from a drawing leaves behind: a holder
// taken out, an equal-length group shrunk or split, a shape replaced by what
// remains of it, a label taken off or hidden. A record either is undone once
// or, when the removal stands, frees what the removal took out when the set
// is purged.
#pragma once

#include "mathmodel/DSet.h"

#include <memory>

class DBaseLabel;
class DConstraintHolder;
class DDrawingElement;
class DDrawingEnvironment;
class DEqualLengthCH;
class DPlotLabel;
class DSegment;
class DShape;
class DShapeSet;

class DSplitElementUndo {
public:
    DSplitElementUndo() = default;
    DSplitElementUndo(const DSplitElementUndo&) = delete;
    DSplitElementUndo& operator=(const DSplitElementUndo&) = delete;
    virtual ~DSplitElementUndo() = default;

    virtual void restoreResultShapes(DDrawingEnvironment*) {}
    virtual bool restoresShape() const { return false; }
    virtual void undo(DDrawingEnvironment*) {}
    virtual void finalize() {}
    bool isPending() const { return pending_; }

protected:
    bool pending_ = true; // until undone
};

class DSplitConstraintUndo : public DSplitElementUndo {
public:
    explicit DSplitConstraintUndo(DConstraintHolder* holder) : holder_(holder) {}
    void undo(DDrawingEnvironment* drawing) override;
    void finalize() override;

private:
    DConstraintHolder* holder_; // out of the drawing while pending
};

// Segments taken out of an equal-length group; undo gives them back.
class DDiminishEqualityUndo : public DSplitElementUndo {
public:
    DDiminishEqualityUndo(DEqualLengthCH* group, DSet<DSegment*>* segments)
        : group_(group), segments_(segments)
    {}
    void undo(DDrawingEnvironment* drawing) override;
    void finalize() override { segments_.reset(); }

private:
    DEqualLengthCH* group_;
    std::unique_ptr<DSet<DSegment*>> segments_; // the segments are the drawing's
};

// A group split in two: the part that stays and the group that left with the
// removed shapes; undo moves the segments back and frees the split group.
class DSplitEqualityUndo : public DSplitElementUndo {
public:
    DSplitEqualityUndo(DEqualLengthCH* group, DEqualLengthCH* splitGroup)
        : group_(group), splitGroup_(splitGroup)
    {}
    void undo(DDrawingEnvironment* drawing) override;

private:
    DEqualLengthCH* group_;
    DEqualLengthCH* splitGroup_; // the removed drawing's until undone
};

class DSplitShapeUndo : public DSplitElementUndo {
public:
    DSplitShapeUndo(DShape* shape, DShape* replacement);
    DSplitShapeUndo(DShape* shape, DShapeSet* replacements);
    ~DSplitShapeUndo() override;
    void restoreResultShapes(DDrawingEnvironment* drawing) override;
    bool restoresShape() const override { return true; }
    void undo(DDrawingEnvironment* drawing) override;
    void finalize() override;
    DShape* getSplitShape() const { return shape_; }
    DShapeSet* getReplacements() const { return replacements_.get(); }

private:
    DShape* shape_;                           // the shape that was split
    std::unique_ptr<DShapeSet> replacements_; // what remains of it; the shapes are the drawing's
};

class DSplitLabelUndo : public DSplitElementUndo {
public:
    // Detaches the label from the element at once.
    DSplitLabelUndo(DDrawingElement* element, DBaseLabel* label);
    void undo(DDrawingEnvironment* drawing) override;
    void finalize() override;

private:
    DDrawingElement* element_;
    DBaseLabel* label_; // the record's while pending
};

class DHideLabelUndo : public DSplitElementUndo {
public:
    // Hides the plot label at once.
    explicit DHideLabelUndo(DPlotLabel* label);
    void undo(DDrawingEnvironment* drawing) override;

private:
    DPlotLabel* label_;
};

class DUndoSet {
public:
    DUndoSet() = default;
    ~DUndoSet();
    DUndoSet(const DUndoSet&) = delete;
    DUndoSet& operator=(const DUndoSet&) = delete;

    int addUndo(DSplitElementUndo* record);
    int getCount() const { return records_.getCount(); }
    DSplitElementUndo* getUndo(int index) const { return records_[index]; }
    // Finalizes and deletes the records, last first.
    void purge();

private:
    DSet<DSplitElementUndo*> records_;
};
