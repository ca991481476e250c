// Where a math object came from in the document: a range of components inside
// one text container, from the start index up to, not including, the end index.
// The selection code hit-tests positions to find the sub-expression under the
// mouse or under a selected range.
#pragma once

#include <string>

#include "mathmodel/PComponentIterator.h"
#include "mathmodel/ScriptNode.h"

class QPoint;

class ScriptPosition : public ScriptNode {
public:
    // The one component at the iterator.
    explicit ScriptPosition(const PComponentIterator& at);
    ScriptPosition(const PComponentIterator& start, const PComponentIterator& end);

    ScriptNode* clone() override;
    const std::string& getType() const override;
    void accept(ScriptNodeVisitor* visitor) override;
    ScriptBindingsPtr match(ScriptNode* subject, const ScriptBindingsPtr& bindings) override;

    PComponentIterator getStart() const { return start_; }
    PComponentIterator getEnd() const { return end_; }
    // Whether the view point lies in the selection that the start container
    // makes for this range; false until the document model installs its test.
    bool containsPoint(const QPoint& point) const;
    // The end becomes the other position's end; the start stays.
    void expandTo(ScriptPosition* other);

    // The document model's answer to "does this view point lie in the range
    // start..end of the container", installed once by the document model so
    // that the expression model needs none of its headers.
    typedef bool (*RangeHitTest)(ETextContainer* container, int start, int end, const QPoint& point);
    static void setRangeHitTest(RangeHitTest test);

    static const std::string scriptPositionType_;

private:
    PComponentIterator start_;
    PComponentIterator end_;
};
