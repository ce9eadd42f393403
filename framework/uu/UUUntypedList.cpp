#include "framework/uu/UUUntypedList.h"

#include "framework/al/ALMemory.h"

namespace {

// Unlinks first up to end (exclusive); the node before first now links to end. Returns
// the last node of the range, whose next still points at end.
UUUntypedListNode* unlinkRange(UUUntypedListNode* first, UUUntypedListNode* end) {
    UUUntypedListNode* last = end->previous;
    first->previous->next = end;
    end->previous = first->previous;
    return last;
}

// Links the chain first..last before the position.
void linkChain(UUUntypedListNode* first, UUUntypedListNode* last, UUUntypedListNode* position) {
    UUUntypedListNode* before = position->previous;
    before->next = first;
    first->previous = before;
    last->next = position;
    position->previous = last;
}

int32_t countRange(UUUntypedListNode* first, UUUntypedListNode* end) {
    int32_t n = 0;
    for (UUUntypedListNode* node = first; node != end; node = node->next)
        ++n;
    return n;
}

} // namespace

UUUntypedList::UUUntypedList()
    : anchor_(new (ALRequiredAllocator, AL_FAIL_IS_FATAL) UUUntypedListNodeAnchor) {}

UUUntypedList::~UUUntypedList() {
    removeRange(anchor_->next, anchor_);
    anchor_->releaseItem();
    delete anchor_;
}

int32_t UUUntypedList::insertBefore(UUUntypedListNode* node, UUUntypedListNode* position) {
    linkChain(node, node, position);
    return ++anchor_->count;
}

void UUUntypedList::removeRange(UUUntypedListNode* first, UUUntypedListNode* end) {
    if (first == end)
        return;
    UUUntypedListNode* last = unlinkRange(first, end);
    UUUntypedListNode* node = first;
    for (;;) {
        UUUntypedListNode* following = node->next;
        node->next = node;
        node->previous = node;
        --anchor_->count;
        node->releaseItem();
        delete node;
        if (node == last)
            break;
        node = following;
    }
}

void UUUntypedList::splice(UUUntypedListNode* position, UUUntypedList& source,
                           UUUntypedListNode* first, UUUntypedListNode* end) {
    // An empty range, or a move next to the range itself, changes nothing.
    if (first == end || position == end || position == first)
        return;
    int32_t moved = 0;
    if (&source != this) {
        moved = (first == source.anchor_->next && end == source.anchor_) ? source.count()
                                                                         : countRange(first, end);
    }
    UUUntypedListNode* last = unlinkRange(first, end);
    linkChain(first, last, position);
    source.anchor_->count -= moved;
    anchor_->count += moved;
}

void UUUntypedList::sort(UUCompareFunction compare) {
    if (anchor_->count < 2)
        return;
    UUUntypedListNode* after = nullptr;
    sortRun(compare, anchor_->next, anchor_->count, &after);
}

// Sorts the n nodes from first on, in place; returns the run's new first node and stores
// the node after the run in after.
UUUntypedListNode* UUUntypedList::sortRun(UUCompareFunction compare, UUUntypedListNode* first,
                                          int32_t n, UUUntypedListNode** after) {
    if (n == 1) {
        *after = first->next;
        return first;
    }
    UUUntypedListNode* middle = nullptr;
    UUUntypedListNode* left = sortRun(compare, first, n / 2, &middle);
    UUUntypedListNode* end = nullptr;
    UUUntypedListNode* right = sortRun(compare, middle, n - n / 2, &end);

    // The left run lies from left up to right; the right run from right up to end.
    UUUntypedListNode* head = left;
    while (left != right && right != end) {
        if (compareNodes(compare, left, right) > 0) {
            UUUntypedListNode* following = right->next;
            unlinkRange(right, following);
            linkChain(right, right, left);
            if (left == head)
                head = right;
            right = following;
        } else {
            left = left->next;
        }
    }
    *after = end;
    return head;
}
