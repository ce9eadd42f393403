// Typed views of UUUntypedList. UUList<T> holds items of type T (pointers, enumerations,
// small records); UUList<UUOwned<T>> holds T* items that the list owns and deletes with
// their nodes. Not locked: the owner guards a list that threads share.
#pragma once

#include "framework/al/ALMemory.h"
#include "framework/uu/UUUntypedList.h"

#include <cstddef>
#include <iterator>
#include <utility>

// Marks a list whose items are owned pointers to T.
template <class T> struct UUOwned;

template <class T> struct UUListItemOf { using Type = T; };
template <class T> struct UUListItemOf<UUOwned<T>> { using Type = T*; };

template <class T> class UUListNode : public UUUntypedListNode {
  public:
    using Item = typename UUListItemOf<T>::Type;
    explicit UUListNode(Item value) : item(std::move(value)) {}
    Item item;
};

// An owning node deletes its item with itself.
template <class T> class UUListNode<UUOwned<T>> : public UUUntypedListNode {
  public:
    using Item = T*;
    explicit UUListNode(T* value) : item(value) {}
    ~UUListNode() override { delete item; }
    Item item;
};

// A list position: one node pointer; the anchor is the end.
class UUListIterator {
  public:
    explicit UUListIterator(UUUntypedListNode* node = nullptr) : node_(node) {}
    UUListIterator(const UUListIterator&) = default;
    UUListIterator& operator=(const UUListIterator&) = default;

    UUUntypedListNode* node() const { return node_; }
    bool operator==(const UUListIterator& other) const { return node_ == other.node_; }

  protected:
    UUUntypedListNode* node_;
};

template <class T> class UUList : public UUUntypedList {
  public:
    using Item = typename UUListItemOf<T>::Type;
    using Node = UUListNode<T>;
    using Compare = int32_t (*)(const Item* a, const Item* b);

    class Iterator : public UUListIterator {
      public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Item;
        using difference_type = std::ptrdiff_t;
        using pointer = Item*;
        using reference = Item&;

        explicit Iterator(UUUntypedListNode* node = nullptr) : UUListIterator(node) {}
        Item& operator*() const { return static_cast<Node*>(node_)->item; }
        Item* operator->() const { return &static_cast<Node*>(node_)->item; }
        Iterator& operator++() {
            node_ = node_->next;
            return *this;
        }
        Iterator& operator--() {
            node_ = node_->previous;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            node_ = node_->next;
            return old;
        }
        Iterator operator--(int) {
            Iterator old = *this;
            node_ = node_->previous;
            return old;
        }
        Iterator next() const { return Iterator(node_->next); }
    };

    UUList() = default;

    int32_t compareNodes(UUCompareFunction compare, UUUntypedListNode* a,
                         UUUntypedListNode* b) override {
        auto typed = reinterpret_cast<Compare>(compare);
        return typed(&static_cast<Node*>(a)->item, &static_cast<Node*>(b)->item);
    }

    Iterator begin() const { return Iterator(firstNode()); }
    // front and back need a list that is not empty.
    Iterator end() const { return Iterator(anchor()); }
    Item& front() const { return *begin(); }
    Item& back() const { return static_cast<Node*>(lastNode())->item; }

    // Inserts the item before the position; returns the new item's position.
    Iterator insert(Iterator position, Item item) {
        Node* node = new (ALRequiredAllocator, AL_FAIL_IS_FATAL) Node(std::move(item));
        insertBefore(node, position.node());
        return Iterator(node);
    }
    void pushBack(Item item) { insert(end(), std::move(item)); }

    // Removes the item at the position (an owning list deletes it); returns the next one.
    Iterator erase(Iterator position) {
        if (position == end())
            return position;
        Iterator following = position.next();
        removeRange(position.node(), following.node());
        return following;
    }
    void erase(Iterator first, Iterator last) { removeRange(first.node(), last.node()); }
    void clear() { removeRange(firstNode(), anchor()); }

    // The first position holding the item, or end.
    Iterator find(const Item& item) const {
        for (Iterator it = begin(); it != end(); ++it)
            if (*it == item)
                return it;
        return end();
    }

    // Moves source's items from first up to last before the position.
    void splice(Iterator position, UUList& source, Iterator first, Iterator last) {
        UUUntypedList::splice(position.node(), source, first.node(), last.node());
    }

    // Stable sort by the comparison (above 0: a after b).
    void sort(Compare compare) {
        UUUntypedList::sort(reinterpret_cast<UUCompareFunction>(compare));
    }
};
