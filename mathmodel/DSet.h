// The drawing code's growable array: element storage, a capacity and a count.
// It grows by four elements at a time, which suits the short lists of variables
// and shapes that drawings gather.
#pragma once

#include <cstdlib>
#include <new>
#include <type_traits>

template <class T>
class DSet {
    static_assert(std::is_trivially_copyable<T>::value, "DSet moves its elements as raw bytes");

public:
    DSet() = default;
    DSet(const DSet&) = delete;
    DSet& operator=(const DSet&) = delete;
    ~DSet() { std::free(elements_); }

    int getCount() const { return count_; }
    int getCapacity() const { return capacity_; }
    T& operator[](int i) { return elements_[i]; }
    const T& operator[](int i) const { return elements_[i]; }

    bool contains(const T& item) const
    {
        for (int i = 0; i < count_; ++i)
            if (elements_[i] == item)
                return true;
        return false;
    }

    void append(const T& item)
    {
        if (count_ == capacity_) {
            void* grown = std::realloc(elements_, sizeof(T) * (capacity_ + 4));
            if (!grown)
                throw std::bad_alloc();
            elements_ = static_cast<T*>(grown);
            capacity_ += 4;
        }
        elements_[count_++] = item;
    }

    // Appends the item unless the set already holds it.
    void appendOnce(const T& item)
    {
        if (!contains(item))
            append(item);
    }

    void clear() { count_ = 0; }

private:
    T* elements_ = nullptr;
    int capacity_ = 0;
    int count_ = 0;
};
