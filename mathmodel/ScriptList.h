// The cons list that holds every sequence of nodes: the arguments of composite
// math objects, clauses and bodies of rule-language functions, condition
// arguments and sequence-pattern results. A list is its first cell; the empty
// list is one cell without element. Cells are shared, not copied, by the
// operations that build lists from lists, and substitution and evaluation splice
// nested lists into the list that holds them.
#pragma once

#include <string>
#include <vector>

#include "mathmodel/ScriptNode.h"

class ScriptInteger;

class ScriptList : public ScriptNode {
public:
    ScriptList();
    explicit ScriptList(ScriptNode* node);
    ScriptList(ScriptNode* node, ScriptList* tail);
    explicit ScriptList(const std::vector<ScriptNode*>& nodes);

    void free() override;
    void shallowFree() override;
    void validate() override;
    ScriptNode* clone() override;
    const std::string& getType() const override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;
    ScriptNode* substitute(const ScriptBindingsPtr& bindings) override;
    ScriptNode* eval(GEvaluator* evaluator) override;

    ScriptNode* getHead() const { return head_; }
    ScriptList* getTail() const { return tail_; }
    // The following cell when it holds an element, else null: the walk that
    // matching makes stops at a cell without element.
    ScriptList* nextElementCell() const { return tail_ && tail_->head_ ? tail_ : nullptr; }
    void setHead(ScriptNode* node) { head_ = node; }
    // Replaces the element and answers the one it replaced.
    ScriptNode* swapHead(ScriptNode* node);

    // A new integer holding the number of cells (cells without element count).
    ScriptInteger* getLength() const;
    int cellCount() const;
    // True when the first cell holds no element: matching, copying and
    // substitution see no elements then.
    bool isEmpty() const { return head_ == nullptr; }
    // The elements up to the first cell without one, the part that copies,
    // substitution and matching see.
    std::vector<ScriptNode*> elements() const;

    void append(ScriptNode* node);
    ScriptList* append(ScriptList* list);

    // The typed forms of substitute and eval: a new, spliced list.
    ScriptList* substituteList(const ScriptBindingsPtr& bindings);
    ScriptList* evalList(GEvaluator* evaluator);

    static const std::string scriptListType_;

private:
    template <class Step>
    ScriptList* rebuildSpliced(Step step);

    ScriptNode* head_;
    ScriptList* tail_;
};
