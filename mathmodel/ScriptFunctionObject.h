// The application of a function: the head (the function's name or an operator
// object standing for it) followed by the arguments. The math parser builds it
// from a position and a head and attaches the arguments once it has read them.
#pragma once

#include "mathmodel/ScriptCompositeObject.h"

class ScriptFunctionObject : public ScriptCompositeObject {
public:
    ScriptFunctionObject(ScriptList* list, bool mover, bool target);
    explicit ScriptFunctionObject(ScriptNode* head);
    ScriptFunctionObject(ScriptNode* head, ScriptNode* argument);
    ScriptFunctionObject(ScriptNode* head, const std::vector<ScriptNode*>& arguments);
    ScriptFunctionObject(ScriptPosition* position, ScriptNode* head);

    ScriptNode* clone() override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;
    bool canMakeEvaluator() override;
    MathEvaluator* makeEvaluator(NamedVariableLookup* drawing) override;
    const std::string& getClass() const override;
    ScriptObject* childContainingRange(int start, int end) override;

    ScriptNode* getHead() const { return firstArg(); }
    // Appends the arguments after the present ones; a position then ends where
    // the last argument ends. An empty vector changes nothing.
    void attachArguments(const std::vector<ScriptNode*>& arguments);
    // The object takes the current head as its operand and becomes the head (a
    // power written on a function name).
    void attachToHead(ScriptObject* object);

    static const std::string scriptFunctionClass_;
};
