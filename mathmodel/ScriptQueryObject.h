// A question the engine asks the user: evaluating it asks through the engine's
// evaluator, which waits for the user's answer on the GUI thread; the answer
// replaces the query.
#pragma once

#include "mathmodel/ScriptObject.h"

class ScriptQueryObject : public ScriptObject {
public:
    ScriptQueryObject(ScriptNode* prompt, ScriptNode* defaultValue, bool mover, bool target);
    // A query from the document; its default is the symbol "Error".
    ScriptQueryObject(ScriptPosition* position, ScriptNode* prompt);

    void free() override;
    void validate() override;
    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    const std::string& getClass() const override;

    ScriptNode* getPrompt() const { return prompt_; }
    ScriptNode* getDefault() const { return default_; }

    static const std::string scriptQueryClass_;

private:
    ScriptNode* prompt_;
    ScriptNode* default_;
};
