// A set of equations written one under another.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

// A composite node for any number of equations, with no fixed places among its arguments. It
// overrides what must produce or name its own class and inherits the handling of the argument
// list.
class ScriptEqnSetObject : public ScriptCompositeObject {
public:
    // Serves clone, substitute and eval, which hand over a finished list.
    ScriptEqnSetObject(ScriptList* list, bool mover, bool target);
    explicit ScriptEqnSetObject(const std::vector<ScriptNode*>& nodes);
    ScriptEqnSetObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;

    static const std::string scriptEqnSetClass_;
};
