// Building the paths by descending through the objects' positions, and the
// cursor moves the target search makes along them.
#include "calculation/NodeLocationList.h"

#include "document/EEditorSelection.h"
#include "document/ETextContainer.h"
#include "document/ETextRange.h"
#include "mathmodel/PComponentIterator.h"
#include "mathmodel/ScriptObject.h"
#include "mathmodel/ScriptPosition.h"

namespace {
ETextContainer* containerOf(ScriptObject* object)
{
    ScriptPosition* position = object ? object->getPosition() : nullptr;
    return position ? position->getStart().getContainer() : nullptr;
}

// Paths follow positions, and a position can in principle repeat: bound the
// descent so that a malformed tree cannot loop.
const int kMaxPathLength = 10000;
} // namespace

// Deletes the entries only. The nodes belong to the tree, which may already be gone when a path is
// destroyed.
NodeLocationList::~NodeLocationList()
{
    Entry* entry = top_;
    while (entry) {
        Entry* next = entry->below;
        delete entry;
        entry = next;
    }
}

// Keeps top_ and bottom_ either both null or both set, and leaves the cursor on the new bottom
// entry.
void NodeLocationList::append(ScriptObject* node)
{
    auto* entry = new Entry(node);
    entry->above = bottom_;
    if (bottom_)
        bottom_->below = entry;
    else
        top_ = entry;
    bottom_ = entry;
    current_ = entry;
}

void NodeLocationList::descend(const QPoint& point)
{
    for (int steps = 0; bottom_ && steps < kMaxPathLength; ++steps) {
        ScriptObject* child = bottom_->node->childContaining(point);
        // An object may answer itself as the child at a point; stopping there keeps the path from
        // repeating it up to the length bound.
        if (!child || child == bottom_->node)
            return;
        append(child);
    }
}

NodeLocationList::NodeLocationList(ScriptObject* root, const QPoint& point)
{
    append(root);
    descend(point);
}

NodeLocationList::NodeLocationList(ScriptObject* root, const boost::shared_ptr<ETextRange>& range)
{
    // The retracted selection is held to the end of the constructor, because narrowed points into
    // it. If it is not a text range, the original range is used.
    EEditorSelectionPtr retracted = range->retractPastWhitespace();
    auto* narrowed = dynamic_cast<ETextRange*>(retracted.get());
    ETextRange* selection = narrowed ? narrowed : range.get();
    ETextContainer* container = selection->getContainer();
    const QPoint inside = selection->interiorPoint();
    const int from = selection->getFrom();
    const int to = selection->getTo();

    append(root);
    // The indices from and to mean something only within the selection's own list, so the path
    // first follows the point until it reaches an object of that list.
    ScriptObject* reached = containerOf(root) == container ? root : nullptr;
    for (int steps = 0; !reached && steps < kMaxPathLength; ++steps) {
        ScriptObject* child = bottom_->node->childContaining(inside);
        if (!child || child == bottom_->node)
            break;
        append(child);
        if (containerOf(child) == container)
            reached = child;
    }
    if (!reached) {
        // No object of that list was found, so the deepest object under the point becomes the
        // mover.
        bottom_->node->setMover(true);
        return;
    }
    for (int steps = 0; steps < kMaxPathLength; ++steps) {
        ScriptObject* child = bottom_->node->childContainingRange(from, to);
        if (!child || child == bottom_->node)
            break;
        append(child);
    }
    // After a true answer the child at the inner point is added, which makes it the bottom node
    // that the target search treats as the mover.
    if (bottom_->node->markMovers(from, to)) {
        if (ScriptObject* group = bottom_->node->childContaining(inside))
            append(group);
    }
}

// For an old path R, A, B and a point in A but outside B, R and A are kept and the descent goes on
// from A. The root is kept without a test, so a point outside the equation still gives a path of
// one node. An empty old path gives an empty one.
NodeLocationList::NodeLocationList(NodeLocationList* old, const QPoint& point)
{
    Entry* entry = old->top_;
    if (!entry)
        return;
    append(entry->node);
    for (entry = entry->below; entry && entry->node->containsPoint(point); entry = entry->below)
        append(entry->node);
    descend(point);
}

ScriptObject* NodeLocationList::topNode()
{
    current_ = top_;
    return top_ ? top_->node : nullptr;
}

ScriptObject* NodeLocationList::bottomNode()
{
    current_ = bottom_;
    return bottom_ ? bottom_->node : nullptr;
}

// The cursor saves a search when it already stands on the node, as in a step-by-step walk;
// otherwise the list is scanned from the top. A node that is not in the path, or is its last,
// gives null, which ends the callers' loops.
ScriptObject* NodeLocationList::nodeBelow(ScriptObject* node)
{
    Entry* from = (current_ && current_->node == node) ? current_ : nullptr;
    if (!from) {
        for (Entry* e = top_; e; e = e->below)
            if (e->node == node) {
                from = e;
                break;
            }
        if (!from || !from->below)
            return nullptr;
    }
    if (!from->below) {
        current_ = bottom_;
        return nullptr;
    }
    current_ = from->below;
    return current_->node;
}

// Mirrors nodeBelow, scanning from the bottom; the top node gives null.
ScriptObject* NodeLocationList::nodeAbove(ScriptObject* node)
{
    Entry* from = (current_ && current_->node == node) ? current_ : nullptr;
    if (!from) {
        for (Entry* e = bottom_; e; e = e->above)
            if (e->node == node) {
                from = e;
                break;
            }
        if (!from || !from->above)
            return nullptr;
    }
    if (!from->above) {
        current_ = top_;
        return nullptr;
    }
    current_ = from->above;
    return current_->node;
}

bool NodeLocationList::containsNode(ScriptObject* node) const
{
    for (Entry* e = top_; e; e = e->below)
        if (e->node == node)
            return true;
    return false;
}

// Walks the other path from its top while its nodes are also in this one. R, C, M against R, A, B
// gives R, and paths of different trees give null, as nodes are compared by pointer. The walk
// moves the other path's cursor.
ScriptObject* NodeLocationList::commonRoot(NodeLocationList* other)
{
    ScriptObject* deepest = nullptr;
    for (ScriptObject* node = other->topNode(); node && containsNode(node); node = other->nodeBelow(node))
        deepest = node;
    return deepest;
}
