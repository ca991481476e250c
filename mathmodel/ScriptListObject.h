// A list written in mathematics: its elements are its arguments. It is also the
// value of the "args" attribute of every composite object, sharing that
// object's argument cells, and the row of a matrix or a table.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptListObject : public ScriptCompositeObject {
public:
    ScriptListObject();
    ScriptListObject(ScriptList* list, bool mover, bool target);
    explicit ScriptListObject(const std::vector<ScriptNode*>& nodes);
    ScriptListObject(ScriptPosition* position, ScriptList* list);
    ScriptListObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes);

    ScriptNode* clone() override;
    bool hasAttribute(const std::string& name) override;
    ScriptNode* getAttribute(const std::string& name) override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;

    static const std::string scriptListObjectClass_;
};
