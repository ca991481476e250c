// The drawing code's growable array: element storage, a capacity and a count.
// It starts with room for 8 unless asked otherwise and grows by four elements
// at a time, which suits the short lists of variables, shapes and holders
// that drawings gather. It owns its array, never what pointer elements point to.
#pragma once

#include <cstdlib>
#include <new>
#include <type_traits>

template <class T>
class DSet {
    static_assert(std::is_trivially_copyable<T>::value, "DSet moves its elements as raw bytes");

public:
    static constexpr int kDefaultCapacity = 8;
    static constexpr int kGrowth = 4;

    DSet() : DSet(kDefaultCapacity) {}
    explicit DSet(int capacity)
    {
        if (capacity > 0)
            reserve(capacity);
    }
    DSet(const DSet&) = delete;
    DSet& operator=(const DSet&) = delete;
    ~DSet() { std::free(elements_); }

    int getCount() const { return count_; }
    int getCapacity() const { return capacity_; }
    T& operator[](int i) { return elements_[i]; }
    const T& operator[](int i) const { return elements_[i]; }
    const T& getItem(int i) const { return elements_[i]; }
    T* begin() { return elements_; }
    T* end() { return elements_ + count_; }
    const T* begin() const { return elements_; }
    const T* end() const { return elements_ + count_; }

    bool contains(const T& item) const
    {
        for (int i = 0; i < count_; ++i)
            if (elements_[i] == item)
                return true;
        return false;
    }
    bool containsItem(const T& item) const { return contains(item); }
    int indexOf(const T& item) const
    {
        for (int i = 0; i < count_; ++i)
            if (elements_[i] == item)
                return i;
        return -1;
    }

    void append(const T& item)
    {
        if (count_ == capacity_)
            reserve(capacity_ + kGrowth);
        elements_[count_++] = item;
    }
    void addItem(const T& item) { append(item); }

    // Appends the item unless the set already holds it.
    void appendOnce(const T& item)
    {
        if (!contains(item))
            append(item);
    }

    // Removes the first occurrence; later elements keep their order.
    void removeItem(const T& item)
    {
        const int i = indexOf(item);
        if (i < 0)
            return;
        for (int j = i; j + 1 < count_; ++j)
            elements_[j] = elements_[j + 1];
        --count_;
    }

    void setItem(int i, const T& item) { elements_[i] = item; }

    // Appends what this set lacks of the other, in the other's order, and
    // deletes the other set (whose pointees stay with their owners).
    void absorbSet(DSet* other)
    {
        if (!other)
            return;
        for (int i = 0; i < other->count_; ++i)
            appendOnce(other->elements_[i]);
        delete other;
    }

    void clear() { count_ = 0; }

private:
    void reserve(int capacity)
    {
        void* grown = std::realloc(elements_, sizeof(T) * size_t(capacity));
        if (!grown)
            throw std::bad_alloc();
        elements_ = static_cast<T*>(grown);
        // Value elements exist in every slot, as if default-constructed.
        for (int i = capacity_; i < capacity; ++i)
            new (elements_ + i) T();
        capacity_ = capacity;
    }

    T* elements_ = nullptr;
    int capacity_ = 0;
    int count_ = 0;
};
