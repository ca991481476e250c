// A marked box of the document around one content. Its class text is "mark".
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

// A composite with a single operand that stays in the tree as a visible wrapper: rewriting gives a
// marker again, not the bare content. Evaluator and range queries are overridden to refer to that
// operand.
class ScriptMarkerObject : public ScriptCompositeObject {
public:
    ScriptMarkerObject(ScriptNode* operand, bool mover, bool target);
    ScriptMarkerObject(ScriptPosition* position, ScriptNode* operand);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;
    bool canMakeEvaluator() override;
    MathEvaluator* makeEvaluator(NamedVariableLookup* drawing) override;
    // Never answers the marker itself; null means nothing was found.
    ScriptObject* childContainingRange(int start, int end) override;

    static const std::string scriptMarkerClass_;
};
