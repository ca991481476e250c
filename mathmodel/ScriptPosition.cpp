// Document positions: copies, widening and the hit test through the document
// model's range selections.
#include "mathmodel/ScriptPosition.h"

#include <atomic>

#include "mathmodel/ScriptBindings.h"
#include "mathmodel/ScriptNodeVisitor.h"

// Holds a half-open range of components as two iterators and answers hit tests by passing the
// start container and both indexes to one function pointer shared by the whole process.
// setRangeHitTest stores that pointer and containsPoint reads it. expandTo changes a position in
// place, whereas clone gives a separate one.
const std::string ScriptPosition::scriptPositionType_("range");

namespace {
std::atomic<ScriptPosition::RangeHitTest> gRangeHitTest(nullptr);
}

// The end is one past the component, so an iterator at index 4 gives the range 4 to 5.
ScriptPosition::ScriptPosition(const PComponentIterator& at)
    : start_(at), end_(at.getContainer(), at.getIndex() + 1)
{}

ScriptPosition::ScriptPosition(const PComponentIterator& start, const PComponentIterator& end)
    : start_(start), end_(end)
{}

ScriptNode* ScriptPosition::clone()
{
    return new ScriptPosition(start_, end_);
}

const std::string& ScriptPosition::getType() const
{
    return scriptPositionType_;
}

void ScriptPosition::accept(ScriptNodeVisitor* visitor)
{
    if (!offerScriptVisitor(visitor, this, &ScriptPositionVisitor::visitPosition))
        visitor->visitScriptNode(this);
}

// Fails for every subject, even an equal position.
ScriptBindingsPtr ScriptPosition::match(ScriptNode*, const ScriptBindingsPtr&)
{
    return ScriptBindings::fail;
}

bool ScriptPosition::containsPoint(const QPoint& point) const
{
    // Read once into a local, so the null test and the call use the same pointer even if another
    // thread stores a new one in between.
    RangeHitTest test = gRangeHitTest.load();
    if (!test || !start_.getContainer())
        return false;
    // A position always lies within one container: the end's is not consulted.
    return test(start_.getContainer(), start_.getIndex(), end_.getIndex(), point);
}

// The other position must not be null and must lie in the same container, since containsPoint
// pairs this end index with the start's container.
void ScriptPosition::expandTo(ScriptPosition* other)
{
    end_ = other->end_;
}

void ScriptPosition::setRangeHitTest(RangeHitTest test)
{
    gRangeHitTest = test;
}
