// Applies an evaluate rule to the selected part of an equation: the request
// is the rule's result alone or, for the swap and replace kinds, the whole
// equation with the selected part replaced; the kind decides where the
// answer goes.
#pragma once

#include "calculation/AMRuleAction.h"

class ETextRange;
class GEvalRule;
class ScriptObject;

class AMEvalAction final : public AMRuleAction {
public:
    // Takes over the parsed equation: the command turns it into the request
    // or releases it.
    AMEvalAction(boost::shared_ptr<ETextRange> range, GEvalRule* rule, ScriptObject* whole,
                 ScriptObject* selected);

    void redo() override;
    int id() const override { return 19; }

private:
    GEvalRule* rule_;
    ScriptObject* whole_;
    ScriptObject* selected_;
    boost::shared_ptr<ETextRange> range_;
};
