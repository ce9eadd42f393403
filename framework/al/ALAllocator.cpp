/*
 * Wraps malloc and free in the allocation lock; ALOperatorNew already holds that lock when it gets
 * here, which works because the lock is recursive.
 */
#include "framework/al/ALAllocator.h"

#include "framework/al/ALAllocationLock.h"

#include <cstdlib>

const ALAllocationSite ALNoAllocationSite = {"at", "no_memtools_debug_info", -1};

ALAllocator::ALAllocator() {
    ALAllocationLock lock(false);
}

ALAllocator::~ALAllocator() {
    ALAllocationLock lock(false);
}

void* ALAllocator::allocate(size_t size, const ALAllocationSite&) {
    ALAllocationLock lock(false);
    return std::malloc(size);
}

void ALAllocator::free(void* block, const ALAllocationSite&) {
    ALAllocationLock lock(false);
    std::free(block);
}
