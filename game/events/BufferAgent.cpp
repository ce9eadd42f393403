/*
 * Pairs the prefixed allocation with its matching free, and clears the pointer so that allocate()
 * can be used again after release().
 */
#include "game/events/BufferAgent.h"

#include "framework/al/ALMemory.h"

uint8_t* BufferAgent::allocate(size_t bytes) {
    if (bytes < 1 || buffer_ != nullptr)
        return nullptr;
    buffer_ = static_cast<uint8_t*>(
        ALAllocatePrefixed(0, bytes, ALDefaultAllocator, AL_FAIL_RETURNS_NULL));
    return buffer_;
}

void BufferAgent::release() {
    ALFreePrefixed(buffer_);
    buffer_ = nullptr;
}
