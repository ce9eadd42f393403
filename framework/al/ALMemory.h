// The framework's new and delete: every block carries a small header that remembers the
// allocator that made it, so any block can be freed without knowing where it came from.
// Prefixed blocks also carry their byte length (the growable arrays' storage).
// Any thread: every operation runs under the allocation lock.
#pragma once

#include "framework/al/ALAllocator.h"

#include <cstddef>
#include <cstdint>

// What an allocation does when the heap has nothing left.
enum ALFailMode : int32_t {
    AL_FAIL_RETURNS_NULL = 0, // the caller tests the result
    AL_FAIL_IS_FATAL = 1      // ALOutOfMemory ends the process
};

// Allocator slots; null stands for the run-time heap itself.
extern ALAllocator* ALDefaultAllocator;
extern ALAllocator* ALRequiredAllocator;
constexpr int AL_APPLICATION_ALLOCATOR_COUNT = 3;
extern ALAllocator* ALApplicationAllocators[AL_APPLICATION_ALLOCATOR_COUNT];

// The application object's allocator goes into every empty application slot while it
// lives; removing it clears the slots that still hold it.
void ALInstallApplicationAllocator(ALAllocator* allocator);
void ALRemoveApplicationAllocator(ALAllocator* allocator);

// Called by ALOutOfMemory before the process ends, when set.
extern void (*ALOutOfMemoryHook)();

// Header and trailer around every block: the header holds the allocator and the object's
// size and keeps the object at the heap's alignment; the trailer is spare room.
constexpr size_t AL_BLOCK_HEADER_SIZE = alignof(std::max_align_t);
constexpr size_t AL_BLOCK_TRAILER_SIZE = 16;

// The framework's new: ALAllocate under the allocation lock.
void* ALOperatorNew(size_t size, ALAllocator* allocator, int32_t failMode);
// The plain global new of the system: default allocator, null on failure.
void* ALOperatorNewDefault(size_t size);
// The global delete; null does nothing.
void ALOperatorDelete(void* pointer);

// size bytes from the allocator (the heap when null) with the block header in front.
void* ALAllocate(ALAllocator* allocator, size_t size, int32_t ignored, int32_t failMode,
                 const ALAllocationSite& site);
// Gives a block back to the allocator recorded in its header; null does nothing.
void ALFree(void* pointer);
// Calls the hook, then ends the process with exit code -1.
[[noreturn]] void ALOutOfMemory();

// A block whose preceding word holds byteLength; every caller passes 0 first.
void* ALAllocatePrefixed(int32_t ignored, size_t byteLength, ALAllocator* allocator,
                         int32_t failMode);
void ALFreePrefixed(void* pointer);
// The byte length stored before a prefixed block.
size_t ALPrefixedLength(const void* pointer);

// Framework allocation with a chosen allocator and fail mode:
// new (ALApplicationAllocators[0], AL_FAIL_IS_FATAL) T(...). Declared noexcept, so with
// AL_FAIL_RETURNS_NULL the expression yields null instead of constructing.
void* operator new(size_t size, ALAllocator* allocator, ALFailMode failMode) noexcept;
void* operator new[](size_t size, ALAllocator* allocator, ALFailMode failMode) noexcept;
void operator delete(void* pointer, ALAllocator*, ALFailMode) noexcept;
void operator delete[](void* pointer, ALAllocator*, ALFailMode) noexcept;
