// The owning, ordered sequence of a container's children (components of a
// line, blocks of a flow, columns of a section). Every way in goes through
// claimOwnership, which makes the container the child's parent; every way
// out through releaseOwnership.
#pragma once

#include <vector>

template <class T>
class EElementSet {
public:
    virtual ~EElementSet() = default;
    virtual void claimOwnership(T* element) = 0;
    virtual void releaseOwnership(T* element) = 0;

    int getCount() const { return int(elements_.size()); }
    bool isEmpty() const { return elements_.empty(); }
    // Null for an index outside 0 .. count - 1.
    T* getElement(int i) const
    {
        return i >= 0 && i < int(elements_.size()) ? elements_[size_t(i)] : nullptr;
    }
    const std::vector<T*>& getElements() const { return elements_; }

    void appendElement(T* e)
    {
        elements_.push_back(e);
        claimOwnership(e);
    }
    // The position is clamped to 0 .. count.
    void insertElement(int position, T* e)
    {
        position = clampPosition(position);
        elements_.insert(elements_.begin() + position, e);
        claimOwnership(e);
    }
    // Takes the element out (the caller owns it); null for an index outside.
    T* removeElement(int i)
    {
        T* e = getElement(i);
        if (!e)
            return nullptr;
        elements_.erase(elements_.begin() + i);
        releaseOwnership(e);
        return e;
    }
    // Puts e in place of element i and answers the old one (the caller owns it).
    T* replaceElement(int i, T* e)
    {
        T* old = getElement(i);
        if (!old)
            return nullptr;
        elements_[size_t(i)] = e;
        if (old != e) {
            releaseOwnership(old);
            claimOwnership(e);
        }
        return old;
    }
    int indexOf(const T* e) const
    {
        for (size_t i = 0; i < elements_.size(); ++i)
            if (elements_[i] == e)
                return int(i);
        return -1;
    }
    int clampPosition(int p) const
    {
        return p < 0 ? 0 : (p > int(elements_.size()) ? int(elements_.size()) : p);
    }

protected:
    std::vector<T*> elements_;
};
