// The rule language's reading of a named attribute ("args", "value", "mover" ...)
// of a value; a value without the attribute gives the undefined atom.
#pragma once

#include <string>

#include "mathmodel/ScriptNode.h"

class ScriptAttribute : public ScriptNode {
public:
    ScriptAttribute(ScriptNode* node, ScriptString* name);

    void free() override;
    void validate() override;
    ScriptNode* clone() override;
    const std::string& getType() const override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;

    ScriptNode* getNode() const { return node_; }
    ScriptString* getName() const { return name_; }

    static const std::string scriptAttributeType_;

private:
    ScriptNode* node_;
    ScriptString* name_;
};
