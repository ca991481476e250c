// The base of the n-ary operators (sum, product, dot product, logical or), which
// hold all their terms in written order. When the user selects a run of terms,
// markMovers turns the run into a nested object of the same operator and marks
// it as the mover, so that shuffle and drop rules can match the moved part as
// one sub-expression; clearMovers melts the run back into the terms.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptGroupableObject : public ScriptCompositeObject {
public:
    ScriptGroupableObject(ScriptList* list, bool mover, bool target);
    explicit ScriptGroupableObject(const std::vector<ScriptNode*>& nodes);
    ScriptGroupableObject(ScriptPosition* position, ScriptList* list);
    ScriptGroupableObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes);

    ScriptObject* childContainingRange(int start, int end) override;
    bool markMovers(int start, int end) override;
    void clearMovers() override;

    // A new object of this operator around the given run of terms (the list
    // itself becomes its argument list), spanning the run's positions.
    virtual ScriptGroupableObject* makeSubgroup(ScriptList* run) = 0;

    bool isSubgrouped() const { return subgrouped_; }
    // A position from the start of the first term to the end of the last one;
    // null when either has none.
    ScriptPosition* spanSubgroup(ScriptList* run) const;

private:
    bool subgrouped_;
};
