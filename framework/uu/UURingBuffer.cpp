/*
 * Queues elements between head_, the oldest, and tail_, the next free slot, both wrapping at the
 * capacity. Equal indices mean empty, so push refuses to let the tail catch up with the head.
 */
#include "framework/uu/UURingBuffer.h"

#include "framework/al/ALBytes.h"

#include <cstddef>

UURingBuffer::UURingBuffer(uint32_t elementSize, int32_t capacity, void* storage)
    : elementSize_(elementSize), capacity_(capacity),
      storage_(static_cast<unsigned char*>(storage)) {}

void* UURingBuffer::slot(int32_t index) const {
    return storage_ + static_cast<size_t>(index) * elementSize_;
}

bool UURingBuffer::push(const void* element) {
    // A capacity of 0 would make the modulo below divide by zero.
    if (capacity_ < 2)
        return false;
    int32_t next = (tail_ + 1) % capacity_;
    if (next == head_)
        return false;
    ALCopyBytes(slot(tail_), element, static_cast<int32_t>(elementSize_));
    tail_ = next;
    return true;
}

int32_t UURingBuffer::count() const {
    // Adding the capacity handles a wrapped tail: capacity 8, head 6, tail 1 gives 3.
    return isEmpty() ? 0 : (tail_ - head_ + capacity_) % capacity_;
}

void* UURingBuffer::front() const {
    return isEmpty() ? nullptr : slot(head_);
}

void* UURingBuffer::back() const {
    return isEmpty() ? nullptr : slot((tail_ + capacity_ - 1) % capacity_);
}

void UURingBuffer::dropFront() {
    if (!isEmpty())
        head_ = (head_ + 1) % capacity_;
}
