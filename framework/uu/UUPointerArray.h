// The framework's growable arrays. Elements live in a prefixed block (ALAllocatePrefixed,
// the word before the elements holds the block's byte length); growth doubles the
// capacity or takes exactly what is needed when that is more; arrays never shrink.
// UUPointerArray holds pointer-sized values, UURecordArray<R> small records,
// UUOwnedPointerArray<T> owned pointers. Not locked; owns its block (and, owning, its items).
#pragma once

#include "framework/al/ALMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

template <class E> class UUArray {
    static_assert(std::is_trivially_copyable_v<E>, "array elements are moved as bytes");

  public:
    UUArray() = default;
    ~UUArray() { clear(); }

    int32_t count() const { return count_; }
    int32_t capacity() const { return capacity_; }
    E* elements() const { return block_; }
    E& operator[](int32_t index) const { return block_[index]; }
    E* begin() const { return block_; }
    E* end() const { return block_ + count_; }

    // Inserts n copies of the value before the position.
    void insert(int32_t position, int32_t n, const E& value) {
        if (n <= 0)
            return;
        // The value may be an element of this array, whose block growth frees.
        const E copy = value;
        openGap(position, n);
        for (int32_t i = 0; i < n; ++i)
            block_[position + i] = copy;
        count_ += n;
    }
    void append(const E& value) { insert(count_, 1, value); }

    // Drops the elements from first up to end (exclusive); the block is kept.
    void eraseRange(int32_t first, int32_t end) {
        if (first == end)
            return;
        if (end != count_)
            std::memmove(block_ + first, block_ + end, sizeof(E) * (count_ - end));
        count_ -= end - first;
    }
    void erase(int32_t index) { eraseRange(index, index + 1); }

    // Makes a new block of max(needed, 2 x capacity) elements and returns the old one,
    // which the caller empties and frees with ALFreePrefixed.
    E* reserveStorage(int32_t needed) {
        E* old = block_;
        capacity_ = std::max(needed, 2 * capacity_);
        block_ = static_cast<E*>(ALAllocatePrefixed(0, sizeof(E) * static_cast<size_t>(capacity_),
                                                    ALApplicationAllocators[0], AL_FAIL_IS_FATAL));
        return old;
    }

    // Copies the value into uninitialised storage; nothing when the place is null.
    static void constructElement(const E& value, E* place) {
        if (place)
            std::memcpy(static_cast<void*>(place), &value, sizeof(E));
    }

    // Count 0 and the block freed.
    void clear() {
        ALFreePrefixed(block_);
        block_ = nullptr;
        count_ = 0;
        capacity_ = 0;
    }

    UUArray(const UUArray&) = delete;
    UUArray& operator=(const UUArray&) = delete;

  protected:
    // Makes room for n elements at the position; the count is not changed.
    void openGap(int32_t position, int32_t n) {
        if (count_ + n <= capacity_) {
            std::memmove(block_ + position + n, block_ + position, sizeof(E) * (count_ - position));
            return;
        }
        E* old = reserveStorage(count_ + n);
        if (old) {
            std::memcpy(block_, old, sizeof(E) * position);
            std::memcpy(block_ + position + n, old + position, sizeof(E) * (count_ - position));
            ALFreePrefixed(old);
        }
    }

    int32_t count_ = 0;
    int32_t capacity_ = 0;
    E* block_ = nullptr;
};

using UUPointerArray = UUArray<void*>;

template <class Record> using UURecordArray = UUArray<Record>;

// An array of owned pointers: the array deletes its items; moving an element in moves
// ownership, leaving the source null.
template <class T> class UUOwnedPointerArray : public UUArray<T*> {
    using Base = UUArray<T*>;

  public:
    UUOwnedPointerArray() = default;
    ~UUOwnedPointerArray() { clear(); }

    // Inserts n slots before the position; the first takes source's pointer (source
    // becomes null), the others are null.
    void insert(int32_t position, int32_t n, T*& source) {
        if (n <= 0)
            return;
        this->openGap(position, n);
        this->block_[position] = source;
        source = nullptr;
        for (int32_t i = 1; i < n; ++i)
            this->block_[position + i] = nullptr;
        this->count_ += n;
    }
    void append(T* item) { insert(this->count_, 1, item); }

    // Deletes the items from first up to end and drops their slots.
    void eraseRange(int32_t first, int32_t end) {
        for (int32_t i = first; i < end; ++i)
            delete this->block_[i];
        Base::eraseRange(first, end);
    }
    void erase(int32_t index) { eraseRange(index, index + 1); }

    // Takes the item out of its slot; the slot becomes null.
    T* release(int32_t index) {
        T* item = this->block_[index];
        this->block_[index] = nullptr;
        return item;
    }

    // Deletes every item and frees the block.
    void clear() {
        for (int32_t i = 0; i < this->count_; ++i)
            delete this->block_[i];
        Base::clear();
    }
};
