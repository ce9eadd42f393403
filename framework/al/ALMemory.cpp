#include "framework/al/ALMemory.h"

#include "framework/al/ALAllocationLock.h"
#include "framework/al/ALThread.h"

#include <cstdlib>
#include <limits>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define AL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define AL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define AL_POISON(address, size) ((void)(address), (void)(size))
#define AL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

ALAllocator* ALDefaultAllocator = nullptr;
ALAllocator* ALRequiredAllocator = nullptr;
ALAllocator* ALApplicationAllocators[AL_APPLICATION_ALLOCATOR_COUNT] = {};
void (*ALOutOfMemoryHook)() = nullptr;

namespace {

// Prefix of a prefixed block: the byte length sits in the word just before the elements;
// the prefix is padded to the heap's alignment like the block header.
constexpr size_t kPrefixSize = alignof(std::max_align_t);
constexpr size_t kOverhead = AL_BLOCK_HEADER_SIZE + AL_BLOCK_TRAILER_SIZE;

// Block layout (64-bit): a header of two pointer-sized words {allocator, object size},
// the object, 16 spare bytes. The header keeps the object at the heap's alignment.
struct BlockHeader {
    ALAllocator* allocator;
    size_t size;
};
static_assert(sizeof(BlockHeader) == AL_BLOCK_HEADER_SIZE);

BlockHeader* headerOf(void* pointer) {
    return reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(pointer) -
                                          AL_BLOCK_HEADER_SIZE);
}

} // namespace

void ALInstallApplicationAllocator(ALAllocator* allocator) {
    for (ALAllocator*& slot : ALApplicationAllocators)
        if (!slot)
            slot = allocator;
}

void ALRemoveApplicationAllocator(ALAllocator* allocator) {
    for (ALAllocator*& slot : ALApplicationAllocators)
        if (slot == allocator)
            slot = nullptr;
}

void* ALAllocate(ALAllocator* allocator, size_t size, int32_t, int32_t failMode,
                 const ALAllocationSite& site) {
    void* raw = nullptr;
    if (size <= std::numeric_limits<size_t>::max() - kOverhead) {
        size_t total = size + kOverhead;
        raw = allocator ? allocator->allocate(total, site) : std::malloc(total);
    }
    if (!raw) {
        if (failMode == AL_FAIL_IS_FATAL)
            ALOutOfMemory();
        return nullptr;
    }
    auto* header = static_cast<BlockHeader*>(raw);
    header->allocator = allocator;
    header->size = size;
    auto* object = static_cast<unsigned char*>(raw) + AL_BLOCK_HEADER_SIZE;
    // The trailer is never used: let the address sanitizer catch a write into it.
    AL_POISON(object + size, AL_BLOCK_TRAILER_SIZE);
    return object;
}

void ALFree(void* pointer) {
    if (!pointer)
        return;
    BlockHeader* header = headerOf(pointer);
    AL_UNPOISON(static_cast<unsigned char*>(pointer) + header->size, AL_BLOCK_TRAILER_SIZE);
    ALAllocator* allocator = header->allocator;
    if (allocator) {
        ALAllocationSite site = ALNoAllocationSite;
        allocator->free(header, site);
    } else {
        std::free(header);
    }
}

void ALOutOfMemory() {
    if (ALOutOfMemoryHook)
        ALOutOfMemoryHook();
    std::_Exit(-1);
}

void* ALOperatorNew(size_t size, ALAllocator* allocator, int32_t failMode) {
    ALAllocationLock lock(false);
    return ALAllocate(allocator, size, 0, failMode, ALNoAllocationSite);
}

void* ALOperatorNewDefault(size_t size) {
    return ALOperatorNew(size, ALDefaultAllocator, AL_FAIL_RETURNS_NULL);
}

void ALOperatorDelete(void* pointer) {
    ALAllocationLock lock(false);
    ALFree(pointer);
}

void* ALAllocatePrefixed(int32_t, size_t byteLength, ALAllocator* allocator, int32_t failMode) {
    if (byteLength > std::numeric_limits<size_t>::max() - kPrefixSize) {
        if (failMode == AL_FAIL_IS_FATAL)
            ALOutOfMemory();
        return nullptr;
    }
    auto* block =
        static_cast<unsigned char*>(ALOperatorNew(byteLength + kPrefixSize, allocator, failMode));
    if (!block)
        return nullptr;
    unsigned char* elements = block + kPrefixSize;
    reinterpret_cast<size_t*>(elements)[-1] = byteLength;
    return elements;
}

void ALFreePrefixed(void* pointer) {
    if (pointer)
        ALOperatorDelete(static_cast<unsigned char*>(pointer) - kPrefixSize);
}

size_t ALPrefixedLength(const void* pointer) {
    return reinterpret_cast<const size_t*>(pointer)[-1];
}

void* operator new(size_t size, ALAllocator* allocator, ALFailMode failMode) noexcept {
    return ALOperatorNew(size, allocator, failMode);
}

void* operator new[](size_t size, ALAllocator* allocator, ALFailMode failMode) noexcept {
    return ALOperatorNew(size, allocator, failMode);
}

void operator delete(void* pointer, ALAllocator*, ALFailMode) noexcept {
    ALOperatorDelete(pointer);
}

void operator delete[](void* pointer, ALAllocator*, ALFailMode) noexcept {
    ALOperatorDelete(pointer);
}

// Static start-up. This file holds the global new and delete, so it is part of every
// program that allocates; its start-up objects are made in this order before main and
// destroyed in reverse at exit: the switch-on guard (makes the allocation lock and turns
// locking on; at exit it turns locking off), then the main thread's object.
namespace {

ALAllocationLock switchOnGuard(true);
ALMainThread mainThread;

} // namespace

ALMainThread& ALTheMainThread() {
    return mainThread;
}

// Plain new is assumed never to return null, so its failure ends the process; the
// nothrow forms are the ones whose callers test the result.
void* operator new(size_t size) {
    return ALOperatorNew(size, ALDefaultAllocator, AL_FAIL_IS_FATAL);
}

void* operator new[](size_t size) {
    return ALOperatorNew(size, ALDefaultAllocator, AL_FAIL_IS_FATAL);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return ALOperatorNewDefault(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return ALOperatorNewDefault(size);
}

void operator delete(void* pointer) noexcept {
    ALOperatorDelete(pointer);
}
void operator delete[](void* pointer) noexcept {
    ALOperatorDelete(pointer);
}
void operator delete(void* pointer, size_t) noexcept {
    ALOperatorDelete(pointer);
}
void operator delete[](void* pointer, size_t) noexcept {
    ALOperatorDelete(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    ALOperatorDelete(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    ALOperatorDelete(pointer);
}
