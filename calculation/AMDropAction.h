// Applies a drop rule found by dropping one equation onto part of another:
// the target's equation, changed, is shown in a new paragraph below it.
#pragma once

#include "calculation/AMRuleAction.h"

class ETextRange;
class GDropRule;
class ScriptObject;

class AMDropAction final : public AMRuleAction {
public:
    AMDropAction(boost::shared_ptr<ETextRange> range, GDropRule* rule, ScriptObject* targetWhole,
                 ScriptObject* target, ScriptObject* moverWhole);

    void redo() override;
    int id() const override { return 21; }
    void finalize() override;

private:
    GDropRule* rule_;
    ScriptObject* targetWhole_;
    ScriptObject* target_;
    ScriptObject* moverWhole_;
};
