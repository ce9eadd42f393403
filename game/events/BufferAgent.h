// Holds one raw byte block (with its length in the word before it). The owner's thread.
#pragma once

#include "game/events/Agent.h"

#include <cstddef>
#include <cstdint>

class BufferAgent : public Agent {
  public:
    BufferAgent() = default;
    ~BufferAgent() override { BufferAgent::release(); }

    // A new block of that many bytes; null for 0 bytes, when a block is already held (it
    // stays) or when memory is short.
    uint8_t* allocate(size_t bytes);
    // Frees the block.
    void release() override;

    uint8_t* getBuffer() const { return buffer_; }

  private:
    uint8_t* buffer_ = nullptr;
};
