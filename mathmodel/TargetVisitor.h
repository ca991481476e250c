// Finds the document range of the drop target of a tree; see MoverVisitor.
#pragma once

#include "mathmodel/MoverVisitor.h"

class TargetVisitor : public FlaggedPositionVisitor {
protected:
    bool isFlagged(ScriptObject* object) const override;
};
