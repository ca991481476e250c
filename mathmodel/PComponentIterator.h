// A position among the components of a text container: the container (not
// owned) and a component index from 0 to the component count. Document
// positions of expression trees hold two of them; the math parser walks the
// components with it, seeing each as one 8-bit value (the character code up to
// 255, 0 for wider characters and for structures). The expression model only
// stores and compares positions; the members that read the document's
// components are defined with the parser, the one layer that walks them.
#pragma once

#include <cstddef>
#include <iterator>

class ETextComp;
class ETextContainer;

class PComponentIterator {
public:
    typedef std::forward_iterator_tag iterator_category;
    typedef char value_type;
    typedef std::ptrdiff_t difference_type;
    typedef const char* pointer;
    typedef char reference;

    PComponentIterator() : container_(nullptr), index_(0) {}
    PComponentIterator(ETextContainer* container, int index) : container_(container), index_(index) {}

    // The position after the last component of the container.
    static PComponentIterator endOf(ETextContainer* container);

    ETextContainer* getContainer() const { return container_; }
    int getIndex() const { return index_; }

    bool operator==(const PComponentIterator& other) const
    {
        return container_ == other.container_ && index_ == other.index_;
    }
    bool operator!=(const PComponentIterator& other) const { return !(*this == other); }
    // An order for keyed lookups; positions of one container order by index.
    bool operator<(const PComponentIterator& other) const
    {
        return container_ != other.container_ ? container_ < other.container_ : index_ < other.index_;
    }

    // The component at the index; null at the end or outside the container.
    ETextComp* getComponent() const;
    // The 8-bit value of the component at the index: a character's code when
    // it is at most 255, else 0; 0 for a structure; '@' past the end.
    char operator*() const;
    PComponentIterator& operator++()
    {
        ++index_;
        return *this;
    }
    PComponentIterator operator++(int)
    {
        PComponentIterator old = *this;
        ++index_;
        return old;
    }

private:
    ETextContainer* container_;
    int index_;
};
