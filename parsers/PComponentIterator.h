// A position among the components of a text container: the container (not
// owned) and a component index from 0 to the component count. Document
// positions of expression trees hold two of them; the math parser walks the
// components with it.
#pragma once

class ETextContainer;

class PComponentIterator {
public:
    PComponentIterator() : container_(nullptr), index_(0) {}
    PComponentIterator(ETextContainer* container, int index) : container_(container), index_(index) {}

    ETextContainer* getContainer() const { return container_; }
    int getIndex() const { return index_; }

    bool operator==(const PComponentIterator& other) const
    {
        return container_ == other.container_ && index_ == other.index_;
    }
    bool operator!=(const PComponentIterator& other) const { return !(*this == other); }

private:
    ETextContainer* container_;
    int index_;
};
