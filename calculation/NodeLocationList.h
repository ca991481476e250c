// A path of script objects from an equation's root (the top) down to the
// object under a point or to a dragged selection (the bottom), with a cursor
// the drag tracker moves up and down while it looks for a target.
#pragma once

#include <boost/shared_ptr.hpp>

#include <QPoint>

class ETextRange;
class ScriptObject;

class NodeLocationList {
public:
    NodeLocationList() = default;
    // The mover path: down from the root to the selection, whose object (or
    // the group made of its selected operands) gets the mover flag.
    NodeLocationList(ScriptObject* root, const boost::shared_ptr<ETextRange>& range);
    // A target path in the same equation: the upper part of the old path that
    // still contains the point, then down to the deepest object under it.
    NodeLocationList(NodeLocationList* old, const QPoint& point);
    // Down from the root to the deepest object under the point.
    NodeLocationList(ScriptObject* root, const QPoint& point);
    ~NodeLocationList();
    NodeLocationList(const NodeLocationList&) = delete;
    NodeLocationList& operator=(const NodeLocationList&) = delete;

    ScriptObject* topNode();
    ScriptObject* bottomNode();
    ScriptObject* nodeBelow(ScriptObject* node);
    ScriptObject* nodeAbove(ScriptObject* node);
    bool containsNode(ScriptObject* node) const;
    // The deepest object of the other path that is in this one while every
    // object above it is too; null when the other's top is not in this path.
    ScriptObject* commonRoot(NodeLocationList* other);
    bool isEmpty() const { return top_ == nullptr; }

private:
    struct Entry {
        explicit Entry(ScriptObject* object) : node(object) {}
        ScriptObject* node;
        Entry* below = nullptr;
        Entry* above = nullptr;
    };

    void append(ScriptObject* node);
    // Appends, from the bottom, the child under the point as long as there is one.
    void descend(const QPoint& point);

    Entry* current_ = nullptr;
    Entry* top_ = nullptr;
    Entry* bottom_ = nullptr;
};
