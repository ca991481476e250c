// Find the document range of the flagged sub-expression of a tree: the mover
// (the part being dragged) or the target (where it is dropped). The last
// flagged object met in depth-first, left-to-right order wins, and a flagged
// composite is not looked into. A recording entry keeps these ranges.
#pragma once

#include "mathmodel/ScriptNodeVisitor.h"

class ScriptPosition;

class FlaggedPositionVisitor : public ScriptNodeVisitor,
                               public ScriptObjectVisitor,
                               public ScriptCompositeVisitor {
public:
    void visitScriptNode(ScriptNode* node) override;
    void visitObject(ScriptObject* object) override;
    void visitComposite(ScriptCompositeObject* object) override;

    ScriptPosition* getPosition() const { return position_; }

protected:
    FlaggedPositionVisitor() = default;
    virtual bool isFlagged(ScriptObject* object) const = 0;

private:
    ScriptPosition* position_ = nullptr;
};

class MoverVisitor : public FlaggedPositionVisitor {
protected:
    bool isFlagged(ScriptObject* object) const override;
};
