// An ordered list of shapes that it does not own: a drawing's top-level
// shapes in painting order (index 0 at the back) and its selected shapes.
// Besides upkeep it gathers vertices, variables and segments over its shapes.
#pragma once

#include "mathmodel/DSet.h"

#include <memory>

class DDrawingGraphics;
class DPoint;
class DSegment;
class DShape;
class DVariable;
class DVertex;

class DShapeSet {
public:
    DShapeSet() : list_(std::make_unique<DSet<DShape*>>()) {}
    explicit DShapeSet(DSet<DShape*>* list) : list_(list) {}

    int getCount() const { return list_->getCount(); }
    DShape* getItem(int i) const { return (*list_)[i]; }
    bool containsItem(DShape* s) const { return list_->contains(s); }
    int addItem(DShape* s)
    {
        list_->append(s);
        return list_->getCount();
    }
    void removeItem(DShape* s) { list_->removeItem(s); }
    void moveToFront(DShape* s);
    void moveToBack(DShape* s);
    DSet<DVertex*>* getVerticesDeep() const;
    DSet<DVariable*>* getAllVariables() const;
    DSet<DSegment*>* getAllSegments() const;
    bool ownsPoint(const DPoint& p, const DDrawingGraphics& g) const;
    DSet<DShape*>* getList() const { return list_.get(); }
    void clear() { list_->clear(); }

private:
    std::unique_ptr<DSet<DShape*>> list_; // owned; the shapes are not
};
