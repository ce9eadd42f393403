/*
 * Serves a memory block as one single run: peek shows everything from position_ to the end, while
 * seek and consume clamp their argument so that position_ stays between 0 and size_.
 */
#include "framework/uu/UUBufferedInputFromMemory.h"

#include <algorithm>

UUBufferedInputFromMemory::UUBufferedInputFromMemory(const void* data, int32_t size)
    : data_(static_cast<const uint8_t*>(data)), size_(std::max(size, 0)) {}

int32_t UUBufferedInputFromMemory::seek(int32_t position) {
    position_ = std::clamp(position, 0, size_);
    return position_;
}

int32_t UUBufferedInputFromMemory::peek(const uint8_t** data) {
    *data = data_ + position_;
    return size_ - position_;
}

void UUBufferedInputFromMemory::consume(int32_t bytes) {
    position_ += std::clamp(bytes, 0, size_ - position_);
}
