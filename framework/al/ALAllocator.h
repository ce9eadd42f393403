// The allocator object every framework block records in its header: it takes the
// allocation lock and hands out blocks of the run-time heap. Any thread; owns nothing
// but the blocks it hands out, which go back through ALFree and so must be freed while
// the allocator still exists.
#pragma once

#include <cstddef>
#include <cstdint>

// Where an allocation was asked for; the one record used everywhere carries no detail.
struct ALAllocationSite {
    const char* text1;
    const char* text2;
    int32_t line;
};

extern const ALAllocationSite ALNoAllocationSite;

class ALAllocator {
  public:
    ALAllocator();
    virtual ~ALAllocator();

    // A block of size bytes from the run-time heap, or null.
    virtual void* allocate(size_t size, const ALAllocationSite& site);
    // Returns a block made by allocate.
    virtual void free(void* block, const ALAllocationSite& site);

    ALAllocator(const ALAllocator&) = delete;
    ALAllocator& operator=(const ALAllocator&) = delete;
};
