// Regrouping a selected run of terms and undoing it. Term positions are signed
// component indices in one container: a term ending exactly at the selection's
// start stays before it, a term starting exactly at its end stays after it, and
// a term the selection cuts into is selected whole.
#include "mathmodel/ScriptGroupableObject.h"

#include "mathmodel/ScriptPosition.h"

namespace {

ScriptPosition* positionOf(ScriptNode* node)
{
    auto* object = dynamic_cast<ScriptObject*>(node);
    return object ? object->getPosition() : nullptr;
}

} // namespace

ScriptGroupableObject::ScriptGroupableObject(ScriptList* list, bool mover, bool target)
    : ScriptCompositeObject(list, mover, target), subgrouped_(false)
{}
ScriptGroupableObject::ScriptGroupableObject(const std::vector<ScriptNode*>& nodes)
    : ScriptCompositeObject(nodes), subgrouped_(false)
{}
ScriptGroupableObject::ScriptGroupableObject(ScriptPosition* position, ScriptList* list)
    : ScriptCompositeObject(position, list), subgrouped_(false)
{}
ScriptGroupableObject::ScriptGroupableObject(ScriptPosition* position, const std::vector<ScriptNode*>& nodes)
    : ScriptCompositeObject(position, nodes), subgrouped_(false)
{}

ScriptObject* ScriptGroupableObject::childContainingRange(int start, int end)
{
    for (ScriptNode* term : args_->elements())
        if (covers(term, start, end))
            return asObject(term);
    return nullptr;
}

bool ScriptGroupableObject::markMovers(int start, int end)
{
    std::vector<ScriptNode*> terms = args_->elements();
    for (ScriptNode* term : terms) {
        // Without positions there is nothing to split by: the selection is
        // taken to be the whole expression.
        if (!positionOf(term))
            return ScriptCompositeObject::markMovers(start, end);
    }
    std::size_t first = 0;
    while (first < terms.size() && positionOf(terms[first])->getEnd().getIndex() <= start)
        ++first;
    if (first == terms.size())
        return ScriptCompositeObject::markMovers(start, end);
    std::size_t last = first + 1;
    while (last < terms.size() && positionOf(terms[last])->getStart().getIndex() < end)
        ++last;

    if (first == 0 && last == terms.size()) {
        setMover(true);
        return false;
    }
    if (last - first == 1) {
        asObject(terms[first])->setMover(true);
        return false;
    }

    subgrouped_ = true;
    ScriptGroupableObject* subgroup =
        makeSubgroup(new ScriptList(std::vector<ScriptNode*>(terms.begin() + first, terms.begin() + last)));
    subgroup->setMover(true);
    std::vector<ScriptNode*> regrouped(terms.begin(), terms.begin() + first);
    regrouped.push_back(subgroup);
    regrouped.insert(regrouped.end(), terms.begin() + last, terms.end());
    ScriptList* old = args_;
    args_ = new ScriptList(regrouped);
    old->shallowFree();
    args_->validate();
    return true;
}

void ScriptGroupableObject::clearMovers()
{
    std::vector<ScriptNode*> terms = args_->elements();
    std::size_t marked = 0;
    while (marked < terms.size() && !(asObject(terms[marked]) && asObject(terms[marked])->isMover()))
        ++marked;
    if (marked == terms.size()) {
        // No term is marked: the selection was the whole expression.
        ScriptCompositeObject::clearMovers();
        return;
    }
    auto* subgroup = dynamic_cast<ScriptCompositeObject*>(terms[marked]);
    if (!subgrouped_ || !subgroup) {
        asObject(terms[marked])->setMover(false);
        return;
    }
    std::vector<ScriptNode*> melted(terms.begin(), terms.begin() + marked);
    std::vector<ScriptNode*> inner = subgroup->getArgs()->elements();
    melted.insert(melted.end(), inner.begin(), inner.end());
    melted.insert(melted.end(), terms.begin() + marked + 1, terms.end());
    subgroup->getArgs()->shallowFree();
    subgroup->free();
    ScriptList* old = args_;
    args_ = new ScriptList(melted);
    old->shallowFree();
    validate();
    subgrouped_ = false;
}

ScriptPosition* ScriptGroupableObject::spanSubgroup(ScriptList* run) const
{
    std::vector<ScriptNode*> terms = run->elements();
    if (terms.empty())
        return nullptr;
    ScriptPosition* first = positionOf(terms.front());
    ScriptPosition* last = positionOf(terms.back());
    if (!first || !last)
        return nullptr;
    return new ScriptPosition(first->getStart(), last->getEnd());
}
