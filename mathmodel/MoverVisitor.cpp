// The flagged-position visitors.
#include "mathmodel/MoverVisitor.h"

#include "mathmodel/ScriptCompositeObject.h"
#include "mathmodel/ScriptList.h"
#include "mathmodel/TargetVisitor.h"

// Each hit overwrites position_, which stays null if nothing is flagged, while the subclasses
// decide through isFlagged which flag counts.
void FlaggedPositionVisitor::visitScriptNode(ScriptNode*) {}

void FlaggedPositionVisitor::visitObject(ScriptObject* object)
{
    if (isFlagged(object))
        position_ = object->getPosition();
}

void FlaggedPositionVisitor::visitComposite(ScriptCompositeObject* object)
{
    if (isFlagged(object)) {
        position_ = object->getPosition();
        return;
    }
    // Cells without a head are skipped; the same visitor goes down, so nested hits land in the
    // same position_.
    for (ScriptList* cell = object->getArgs(); cell; cell = cell->getTail())
        if (cell->getHead())
            cell->getHead()->accept(this);
}

bool MoverVisitor::isFlagged(ScriptObject* object) const
{
    return object->isMover();
}

bool TargetVisitor::isFlagged(ScriptObject* object) const
{
    return object->isTarget();
}
