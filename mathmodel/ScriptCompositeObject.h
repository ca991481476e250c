// The base of every mathematical form with arguments: one node that holds its
// arguments as an ordered list, matches a pattern of the same class text
// argument by argument, destructures values in assignments, and hit-tests its
// arguments for the selection code. The argument list handed to a constructor
// becomes the object's own list; it is shared, never copied.
#pragma once

#include <string>
#include <vector>

#include "mathmodel/ScriptList.h"
#include "mathmodel/ScriptNodeVisitor.h"
#include "mathmodel/ScriptObject.h"

class ScriptCompositeObject : public ScriptObject {
public:
    ScriptCompositeObject();
    ScriptCompositeObject(ScriptList* list, bool mover, bool target);
    ScriptCompositeObject(ScriptNode* node, bool mover, bool target);
    explicit ScriptCompositeObject(const std::vector<ScriptNode*>& nodes);
    explicit ScriptCompositeObject(ScriptPosition* position);
    ScriptCompositeObject(ScriptPosition* position, ScriptList* list);
    ScriptCompositeObject(ScriptPosition* position, ScriptNode* node);
    ScriptCompositeObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes);

    void free() override;
    void validate() override;
    bool hasAttribute(const std::string& name) override;
    ScriptNode* getAttribute(const std::string& name) override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;
    ScriptBindingsPtr assign(ScriptNode* value, const ScriptBindingsPtr& bindings) override;
    ScriptObject* childContaining(const QPoint& point) override;

    ScriptList* getArgs() const { return args_; }
    ScriptNode* firstArg() const { return argAt(0); }
    ScriptNode* secondArg() const { return argAt(1); }
    ScriptNode* thirdArg() const { return argAt(2); }
    // The argument at the index, or null when the list is shorter.
    ScriptNode* argAt(int index) const;
    // The number of arguments up to the first cell without one.
    int argCount() const;

protected:
    // Offers the object to its own visitor interface, then to the composite
    // family, then as a plain math object.
    template <class Interface, class Node>
    void acceptAs(ScriptNodeVisitor* visitor, Node* self, void (Interface::*operation)(Node*))
    {
        if (!offerScriptVisitor<Interface>(visitor, self, operation))
            acceptAsComposite(visitor);
    }
    void acceptAsComposite(ScriptNodeVisitor* visitor);

    // A copy of the argument list for clone, and the new argument lists of
    // substitute and eval (nested lists spliced).
    ScriptList* cloneArgs() const;
    ScriptList* substituteArgs(const ScriptBindingsPtr& bindings) const;
    ScriptList* evalArgs(GEvaluator* evaluator) const;
    // The single operand of a one-operand form, substituted or evaluated on its
    // own (a sequence pattern then stays one argument).
    ScriptNode* substituteOperand(const ScriptBindingsPtr& bindings) const;
    ScriptNode* evalOperand(GEvaluator* evaluator) const;

    // The selection tests: whether a child is a math object whose position
    // covers the component range a..b (start at most a, end at least b), and
    // whether its position starts in the same text container as this one's.
    static bool covers(ScriptNode* child, int a, int b);
    bool inSameContainer(ScriptNode* child) const;
    static ScriptObject* asObject(ScriptNode* node);
    // The hit test of the grid forms, whose arguments are rows of entries: the
    // first entry whose position contains the point.
    ScriptObject* childContainingInRows(const QPoint& point) const;

    // Numeric evaluators of arguments: whether the node is a math object that
    // can make one, and the one it makes (null when it cannot).
    static bool canEvaluate(ScriptNode* node);
    static MathEvaluator* evaluatorOf(ScriptNode* node, NamedVariableLookup* drawing);
    // Whether every argument can make an evaluator (false for no arguments).
    bool allArgumentsEvaluable() const;
    // The evaluators of every argument in order; empty when one of them fails,
    // with whatever was built already deleted.
    std::vector<MathEvaluator*> argumentEvaluators(NamedVariableLookup* drawing) const;

    // The operand attaching of operator-only forms: the operand's cell goes in
    // front of the present arguments; the position then either becomes a new
    // one from the operand's start to this object's end (an operand written
    // before the operator) or keeps its start and ends where the operand ends
    // (an operand written after it).
    void prependOperand(ScriptNode* operand);
    void spanFromOperand(ScriptNode* operand);
    void extendToOperand(ScriptNode* operand);

    ScriptList* args_;
};
