// Applies a shuffle rule found by dragging part of an equation within it: the
// changed equation is shown in a new paragraph below, selected as a whole.
#pragma once

#include "calculation/AMRuleAction.h"

class ETextRange;
class GShuffleRule;
class ScriptObject;

class AMShuffleAction final : public AMRuleAction {
public:
    AMShuffleAction(boost::shared_ptr<ETextRange> range, GShuffleRule* rule, ScriptObject* whole,
                    ScriptObject* selected);

    void redo() override;
    int id() const override { return 20; }

private:
    GShuffleRule* rule_;
    ScriptObject* whole_;
    ScriptObject* selected_;
    boost::shared_ptr<ETextRange> range_;
};
