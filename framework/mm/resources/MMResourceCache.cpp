/*
 * Keeps memory blocks for numbered entries and frees old ones to make room for new. Every cache
 * links itself into one process-wide chain and shares the byte total, the budget and the use
 * clock, so a reserve in one cache can evict a block of another. An entry is filled by reserve,
 * then lock and unlock bracket the use of its address. Both reserve and unlock stamp the entry
 * from the clock, and findVictim compares those stamps along the whole chain.
 */
#include "framework/mm/resources/MMResourceCache.h"

#include "framework/al/ALMemory.h"

#include <cstring>

namespace {

struct CacheState {
    MMResourceCache* caches = nullptr; // the newest cache; each links to the one before it
    uint32_t useCounter = 0;
    uint64_t budget = 0;
    uint64_t bytesHeld = 0;
};

CacheState state;

} // namespace

MMResourceCache::MMResourceCache(const char* name, int16_t entryCount)
    : entryCount_(entryCount < 0 ? 0 : entryCount), next_(state.caches) {
    // Rounds up to whole pages; the last one is cut to fit. 600 entries make three pages of 256,
    // 256 and 88.
    pageCount_ = static_cast<int16_t>((entryCount_ + kPageSize - 1) / kPageSize);
    if (pageCount_ > 0)
        pages_ = static_cast<Entry**>(
            ALOperatorNew(sizeof(Entry*) * pageCount_, ALRequiredAllocator, AL_FAIL_IS_FATAL));
    for (int32_t p = 0; p < pageCount_; ++p) {
        int32_t entries = p + 1 < pageCount_ ? kPageSize : entryCount_ - p * kPageSize;
        pages_[p] = static_cast<Entry*>(
            ALOperatorNew(sizeof(Entry) * entries, ALRequiredAllocator, AL_FAIL_IS_FATAL));
        for (int32_t i = 0; i < entries; ++i)
            pages_[p][i] = Entry{0, 0, 0, state.useCounter};
    }
    std::strncpy(name_, name, sizeof name_ - 1);
    // strncpy writes no terminator when the name fills the space it is given.
    name_[sizeof name_ - 1] = 0;
    state.caches = this;
}

// Frees the pages only. A block still held would stay allocated and counted in the shared total,
// and a derived freeBlock can no longer be reached from here, so freeAll must come first.
MMResourceCache::~MMResourceCache() {
    for (MMResourceCache** link = &state.caches; *link; link = &(*link)->next_)
        if (*link == this) {
            *link = next_;
            break;
        }
    for (int32_t p = 0; p < pageCount_; ++p)
        ALOperatorDelete(pages_[p]);
    ALOperatorDelete(pages_);
}

MMResourceCache::Handle MMResourceCache::allocateBlock(int32_t, uint32_t size) {
    return reinterpret_cast<Handle>(
        ALAllocatePrefixed(0, size, ALDefaultAllocator, AL_FAIL_RETURNS_NULL));
}

void MMResourceCache::freeBlock(int32_t, Handle block) {
    ALFreePrefixed(reinterpret_cast<void*>(block));
}

bool MMResourceCache::lockBlock(int32_t, Handle block) {
    return block != 0;
}

void MMResourceCache::unlockBlock(int32_t, Handle) {}

void* MMResourceCache::blockAddress(int32_t, Handle block) {
    return reinterpret_cast<void*>(block);
}

uint32_t MMResourceCache::blockSize(int32_t, Handle block) {
    return static_cast<uint32_t>(ALPrefixedLength(reinterpret_cast<void*>(block)));
}

bool MMResourceCache::reserve(int32_t index, uint32_t size) {
    Entry& e = entry(index);
    // With a budget of 1000, 900 bytes held and 200 asked for, blocks go until at most 800 bytes
    // remain.
    if (state.budget != 0)
        while (state.bytesHeld + size > state.budget)
            if (evictOne() == 0)
                return false;
    Handle block = 0;
    // One evicted block may not give the heap enough room, so the allocation is tried again after
    // each eviction until nothing evictable is left.
    for (;;) {
        block = allocateBlock(index, size);
        if (block) {
            // Adds what blockSize reports, not the size asked for, because free subtracts that
            // same measure.
            state.bytesHeld += blockSize(index, block);
            break;
        }
        if (evictOne() == 0)
            break;
    }
    e.stamp = tick();
    // The new block starts unlocked, so a later reserve in any cache may evict it unless it is
    // locked or pinned first.
    e.lockCount = 0;
    if (!block)
        return false;
    e.block = block;
    return true;
}

bool MMResourceCache::isLoaded(int16_t index) const {
    return entry(index).block != 0;
}

void MMResourceCache::free(int32_t index) {
    Entry& e = entry(index);
    if (!e.block)
        return;
    // The size is read from the block itself, so this must come before freeBlock.
    state.bytesHeld -= blockSize(index, e.block);
    freeBlock(index, e.block);
    e.block = 0;
}

void MMResourceCache::freeAll() {
    for (int32_t i = 0; i < entryCount_; ++i)
        free(i);
}

uint32_t MMResourceCache::evict(int32_t index) {
    Entry& e = entry(index);
    if (!e.block || e.lockCount != 0)
        return 0;
    uint32_t size = blockSize(index, e.block);
    free(index);
    return size;
}

bool MMResourceCache::lock(int32_t index) {
    Entry& e = entry(index);
    if (!e.block)
        return false;
    // Only the first lock reaches lockBlock, and only the last unlock reaches unlockBlock; nested
    // locks just count. If lockBlock refuses, the count stays 0.
    if (e.lockCount == 0 && !lockBlock(index, e.block))
        return false;
    ++e.lockCount;
    return true;
}

// Each call must match a successful lock: the count is unsigned and would wrap from 0 to 65535.
// The stamp marks the end of a use, so a block held for long still counts as recent.
void MMResourceCache::unlock(int32_t index) {
    Entry& e = entry(index);
    --e.lockCount;
    e.stamp = tick();
    if (e.lockCount == 0)
        unlockBlock(index, e.block);
}

int16_t MMResourceCache::lockCount(int16_t index) const {
    return static_cast<int16_t>(entry(index).lockCount);
}

void* MMResourceCache::address(int32_t index) {
    return blockAddress(index, entry(index).block);
}

void MMResourceCache::markReferenced(int16_t index) {
    entry(index).flags |= kReferenced;
}

void MMResourceCache::unmarkReferenced(int32_t index) {
    entry(index).flags &= ~kReferenced;
}

bool MMResourceCache::isReferenced(int16_t index) const {
    return entry(index).flags & kReferenced;
}

void MMResourceCache::pin(int16_t index) {
    entry(index).flags |= kPinned;
}

void MMResourceCache::unpin(int16_t index) {
    entry(index).flags &= ~kPinned;
}

uint32_t MMResourceCache::stamp(int16_t index) const {
    return entry(index).stamp;
}

bool MMResourceCache::findVictim(bool takeReferenced, MMResourceCache*& victimCache,
                                 int32_t& victimIndex) {
    uint32_t best = 0xFFFFFFFF;
    victimCache = nullptr;
    for (MMResourceCache* cache = state.caches; cache; cache = cache->next_)
        for (int32_t i = cache->entryCount_ - 1; i >= 0; --i) {
            const Entry& e = cache->entry(i);
            if (!e.block || e.lockCount != 0 || (e.flags & kPinned))
                continue;
            if (!takeReferenced && (e.flags & kReferenced))
                continue;
            // With equal stamps the first one met wins, which is the highest index in the newest
            // cache. The index is set only when a victim is found.
            if (e.stamp < best) {
                best = e.stamp;
                victimCache = cache;
                victimIndex = i;
            }
        }
    return victimCache != nullptr;
}

uint32_t MMResourceCache::evictOne() {
    MMResourceCache* cache;
    int32_t index;
    if (findVictim(false, cache, index) || findVictim(true, cache, index))
        return cache->evict(index);
    return 0;
}

uint32_t MMResourceCache::tick() {
    // At 0x80000000 the counter drops to 0x8000, and a stamp of 0x7FFF1234 to 0x7FFF. Stamps that
    // differ only in their low 16 bits become equal, and the search order of findVictim then
    // decides between them.
    if (state.useCounter > 0x7FFFFFFF) {
        // Rescale every stamp with the counter so their order is kept.
        for (MMResourceCache* cache = state.caches; cache; cache = cache->next_)
            for (int32_t i = 0; i < cache->entryCount_; ++i)
                cache->entry(i).stamp >>= 16;
        state.useCounter >>= 16;
    }
    return state.useCounter++;
}

uint64_t MMResourceCache::bytesHeld() {
    return state.bytesHeld;
}

void MMResourceCache::setBudget(uint64_t bytes) {
    state.budget = bytes;
}

void MMResourceCache::setUseCounter(uint32_t value) {
    state.useCounter = value;
}
