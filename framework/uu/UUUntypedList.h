// The framework's one list: a circular doubly linked list of nodes around a sentinel
// (the anchor) that keeps the element count. Typed lists (UUList<T>) are views of it.
// Not locked: the owner guards a list that threads share. Owns its anchor and nodes.
#pragma once

#include <cstdint>

class UUUntypedListNode {
  public:
    // A new node links to itself.
    UUUntypedListNode() : next(this), previous(this) {}
    virtual ~UUUntypedListNode() = default;
    // Called just before the list deletes the node.
    virtual void releaseItem() {}

    UUUntypedListNode* next;
    UUUntypedListNode* previous;

    UUUntypedListNode(const UUUntypedListNode&) = delete;
    UUUntypedListNode& operator=(const UUUntypedListNode&) = delete;
};

// The position one past the last node; an empty list's anchor links to itself.
class UUUntypedListNodeAnchor : public UUUntypedListNode {
  public:
    int32_t count = 0;
};

// Compares two items; above 0 means a comes after b. Typed lists pass their own
// function type through this one.
using UUCompareFunction = int32_t (*)(const void* a, const void* b);

class UUUntypedList {
  public:
    UUUntypedList();
    // Removes every node, then the anchor.
    virtual ~UUUntypedList();

    // Compares the items of two nodes with the given function.
    virtual int32_t compareNodes(UUCompareFunction compare, UUUntypedListNode* a,
                                 UUUntypedListNode* b) = 0;

    // Links the node before the position (the anchor appends); returns the new count.
    int32_t insertBefore(UUUntypedListNode* node, UUUntypedListNode* position);
    // Unlinks, releases and deletes the nodes from first up to end (exclusive).
    void removeRange(UUUntypedListNode* first, UUUntypedListNode* end);
    // Moves the nodes from first up to end of source before the position.
    void splice(UUUntypedListNode* position, UUUntypedList& source, UUUntypedListNode* first,
                UUUntypedListNode* end);
    // Stable merge sort; allocates nothing.
    void sort(UUCompareFunction compare);

    int32_t count() const { return anchor_->count; }
    bool isEmpty() const { return anchor_->count == 0; }
    UUUntypedListNode* firstNode() const { return anchor_->next; }
    UUUntypedListNode* lastNode() const { return anchor_->previous; }
    UUUntypedListNode* anchor() const { return anchor_; }

    UUUntypedList(const UUUntypedList&) = delete;
    UUUntypedList& operator=(const UUUntypedList&) = delete;

  private:
    UUUntypedListNode* sortRun(UUCompareFunction compare, UUUntypedListNode* first, int32_t n,
                               UUUntypedListNode** after);

    UUUntypedListNodeAnchor* anchor_;
};
