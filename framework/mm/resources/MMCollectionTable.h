// The numbered registry of one kind of collection (pictures, sounds, scripts):
// numbers 0 to 7 in inline slots, higher numbers in an overflow array in the
// order added. A number is registered at most once: adding a collection under
// a number already taken is refused, so a game pack cannot replace or clear
// the main file's collection. Same thread rules as the caches; owns the
// overflow array, not the collections.
#pragma once

#include <cstdint>

template <class C> class MMCollectionTable {
  public:
    MMCollectionTable() = default;
    ~MMCollectionTable() { delete[] overflow_; }

    // False when the number is already registered.
    bool add(C* collection, uint16_t number);
    // Removes the collection when it is the one registered under the number.
    void remove(C* collection, uint16_t number);
    C* get(uint16_t number) const;
    bool contains(const C* collection) const;
    // The n-th registered collection: inline slots in order, then the overflow.
    C* nth(uint16_t n) const;

    MMCollectionTable(const MMCollectionTable&) = delete;
    MMCollectionTable& operator=(const MMCollectionTable&) = delete;

  private:
    struct Numbered {
        C* collection;
        uint16_t number;
    };
    static constexpr uint16_t kInlineSlots = 8;

    C* slots_[kInlineSlots] = {};
    Numbered* overflow_ = nullptr;
    uint16_t overflowCount_ = 0;
};

template <class C> bool MMCollectionTable<C>::add(C* collection, uint16_t number) {
    if (!collection || get(number))
        return false;
    if (number < kInlineSlots) {
        slots_[number] = collection;
        return true;
    }
    auto* grown = new Numbered[overflowCount_ + 1];
    for (uint16_t i = 0; i < overflowCount_; ++i)
        grown[i] = overflow_[i];
    grown[overflowCount_] = {collection, number};
    delete[] overflow_;
    overflow_ = grown;
    ++overflowCount_;
    return true;
}

template <class C> void MMCollectionTable<C>::remove(C* collection, uint16_t number) {
    if (number < kInlineSlots) {
        if (slots_[number] == collection)
            slots_[number] = nullptr;
        return;
    }
    for (uint16_t i = 0; i < overflowCount_; ++i) {
        if (overflow_[i].collection != collection || overflow_[i].number != number)
            continue;
        for (uint16_t j = i + 1; j < overflowCount_; ++j)
            overflow_[j - 1] = overflow_[j];
        if (--overflowCount_ == 0) {
            delete[] overflow_;
            overflow_ = nullptr;
        }
        return;
    }
}

template <class C> C* MMCollectionTable<C>::get(uint16_t number) const {
    if (number < kInlineSlots)
        return slots_[number];
    for (uint16_t i = 0; i < overflowCount_; ++i)
        if (overflow_[i].number == number)
            return overflow_[i].collection;
    return nullptr;
}

template <class C> bool MMCollectionTable<C>::contains(const C* collection) const {
    if (!collection)
        return false;
    for (C* slot : slots_)
        if (slot == collection)
            return true;
    for (uint16_t i = 0; i < overflowCount_; ++i)
        if (overflow_[i].collection == collection)
            return true;
    return false;
}

template <class C> C* MMCollectionTable<C>::nth(uint16_t n) const {
    for (C* slot : slots_)
        if (slot && n-- == 0)
            return slot;
    return n < overflowCount_ ? overflow_[n].collection : nullptr;
}
