// Cons lists: construction, keep marks, copies, matching and the splicing
// substitution and evaluation. The walks along the cells are loops rather than
// recursions, so that long argument lists (a sum of many terms) cost no stack.
#include "mathmodel/ScriptList.h"

#include "mathmodel/NodeCollectionVisitor.h"
#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptInteger.h"
#include "mathmodel/ScriptNodeVisitor.h"

// Stores a sequence as linked cells, each with an element and a pointer to the next. Copying,
// matching and rewriting stop at the first cell without element, whereas keep marks and counting
// go through every cell. Substitution and evaluation share one rebuilding loop that collects each
// result into a fresh list, and matching hands control to the first pattern element. The joining
// append links cells instead of copying them, so lists can have a common tail.
const std::string ScriptList::scriptListType_("list");

ScriptList::ScriptList() : head_(nullptr), tail_(nullptr) {}

ScriptList::ScriptList(ScriptNode* node) : head_(node), tail_(nullptr) {}

ScriptList::ScriptList(ScriptNode* node, ScriptList* tail) : head_(node), tail_(tail) {}

// An empty vector gives the empty list. Three nodes give three cells, the first of them this
// object. A null node still takes a cell, and the walks that stop at a cell without element will
// not see what follows it.
ScriptList::ScriptList(const std::vector<ScriptNode*>& nodes) : head_(nullptr), tail_(nullptr)
{
    ScriptList* last = this;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i == 0) {
            head_ = nodes[0];
        } else {
            last->tail_ = new ScriptList(nodes[i]);
            last = last->tail_;
        }
    }
}

// Clears the keep mark of each cell and, through each element's own free, of what the elements
// hold. Nothing is unlinked, so validate can mark the same structure again.
void ScriptList::free()
{
    for (ScriptList* cell = this; cell; cell = cell->tail_) {
        cell->setKept(false);
        if (cell->head_)
            cell->head_->free();
    }
}

void ScriptList::validate()
{
    for (ScriptList* cell = this; cell; cell = cell->tail_) {
        cell->setKept(true);
        if (cell->head_)
            cell->head_->validate();
    }
}

// Unlike free, this also takes the list apart: elements and links are set to null, so the cells
// cannot be walked afterwards. Use it only on cells whose elements have been taken over elsewhere.
void ScriptList::shallowFree()
{
    ScriptList* cell = this;
    while (cell) {
        cell->setKept(false);
        if (cell->head_) {
            cell->head_->shallowFree();
            cell->head_ = nullptr;
        }
        // Read the link before it is cleared, or the walk would end after one cell.
        ScriptList* next = cell->tail_;
        cell->tail_ = nullptr;
        cell = next;
    }
}

ScriptNode* ScriptList::clone()
{
    auto* result = new ScriptList();
    ScriptList* last = nullptr;
    for (ScriptList* cell = this; cell; cell = cell->tail_) {
        // The first round fills the result cell itself; later rounds make a cell and hang it on
        // the last one.
        ScriptList* copy = last ? new ScriptList() : result;
        if (last)
            last->tail_ = copy;
        last = copy;
        // The copy of the cell without element is already linked when the loop ends. A list of a,
        // nothing, b is therefore copied as a, nothing: b is lost, but the empty cell remains.
        if (!cell->head_)
            break;
        copy->head_ = cell->head_->clone();
    }
    return result;
}

const std::string& ScriptList::getType() const
{
    return scriptListType_;
}

void ScriptList::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptListVisitor::visitList))
        visitor->visitScriptNode(this);
}

ScriptBindingsPtr ScriptList::match(ScriptNode* subject, const ScriptBindingsPtr& bindings)
{
    auto* other = subject ? dynamic_cast<ScriptList*>(subject->getMatchContent()) : nullptr;
    if (!other)
        return ScriptBindings::fail;
    // A pattern without elements matches only a subject without elements, and adds no bindings.
    if (isEmpty())
        return other->isEmpty() ? bindings : ScriptBindings::fail;
    // The first pattern element drives the match, since it receives both the subject cells and the
    // rest of the pattern. An empty subject is passed as null, so its bare cell is not taken for
    // an element.
    return head_->listMatch(other->isEmpty() ? nullptr : other, nextElementCell(), bindings);
}

// Applies step to each element up to the first empty cell and gathers the results in order. A null
// result drops the element. If a, b, c give a, a list of d and e, and null, the new list is a, d,
// e.
template <class Step>
ScriptList* ScriptList::rebuildSpliced(Step step)
{
    NodeCollectionVisitor collector;
    for (ScriptList* cell = this; cell && cell->head_; cell = cell->tail_) {
        ScriptNode* result = step(cell->head_);
        if (!result)
            continue;
        // Collect before the shallowFree below, which empties the very cells the collector reads.
        result->accept(&collector);
        // A list result has given its elements to the collector; its own cells
        // (and those of lists nested in it) are spent.
        if (dynamic_cast<ScriptList*>(result))
            result->shallowFree();
    }
    return collector.getNodes();
}

ScriptList* ScriptList::substituteList(const ScriptBindingsPtr& bindings)
{
    return rebuildSpliced([&bindings](ScriptNode* node) { return node->substitute(bindings); });
}

ScriptList* ScriptList::evalList(GEvaluator* evaluator)
{
    return rebuildSpliced([evaluator](ScriptNode* node) { return node->eval(evaluator); });
}

ScriptNode* ScriptList::substitute(const ScriptBindingsPtr& bindings)
{
    return substituteList(bindings);
}

ScriptNode* ScriptList::eval(GEvaluator* evaluator)
{
    return evalList(evaluator);
}

ScriptNode* ScriptList::swapHead(ScriptNode* node)
{
    ScriptNode* old = head_;
    head_ = node;
    return old;
}

int ScriptList::cellCount() const
{
    // The empty list is one bare cell but has length 0. Once there is a tail, bare cells count
    // too, so this can exceed the size of elements().
    if (!head_ && !tail_)
        return 0;
    int count = 0;
    for (const ScriptList* cell = this; cell; cell = cell->tail_)
        ++count;
    return count;
}

ScriptInteger* ScriptList::getLength() const
{
    return new ScriptInteger(cellCount());
}

std::vector<ScriptNode*> ScriptList::elements() const
{
    std::vector<ScriptNode*> result;
    for (const ScriptList* cell = this; cell && cell->head_; cell = cell->tail_)
        result.push_back(cell->head_);
    return result;
}

void ScriptList::append(ScriptNode* node)
{
    // Fills the bare cell of an empty list; adding a cell instead would leave the new element
    // behind an empty one, where the walks do not reach it.
    if (!head_ && !tail_) {
        head_ = node;
        return;
    }
    ScriptList* last = this;
    while (last->tail_)
        last = last->tail_;
    last->tail_ = new ScriptList(node);
}

// Links the given cells themselves, so later changes to them show through both lists. The answer
// is the cell that was last before the join, whose tail is now the added list.
ScriptList* ScriptList::append(ScriptList* list)
{
    ScriptList* last = this;
    while (last->tail_)
        last = last->tail_;
    last->tail_ = list;
    return last;
}
