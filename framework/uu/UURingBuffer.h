// A fixed ring of equal-sized elements over storage its owner supplies (capacity slots
// of elementSize bytes). One slot always stays free, so it holds capacity - 1 elements.
// Not locked: used by one thread (the stage's input events, the network message queues).
#pragma once

#include <cstdint>

class UURingBuffer {
  public:
    UURingBuffer(uint32_t elementSize, int32_t capacity, void* storage);

    // Copies the element into the tail slot; false (nothing stored) when full.
    bool push(const void* element);
    // The oldest element, or null when empty.
    void* front() const;
    // The newest element, or null when empty.
    void* back() const;
    // Drops the oldest element; only after front() returned one.
    void dropFront();

    bool isEmpty() const { return head_ == tail_; }
    int32_t count() const;

  private:
    void* slot(int32_t index) const;

    uint32_t elementSize_;
    int32_t capacity_;
    unsigned char* storage_;
    int32_t head_ = 0;
    int32_t tail_ = 0;
};
