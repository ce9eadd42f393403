/*
 * Turns per-index counts into the cache's single referenced mark, calling the cache only on the
 * steps from 0 to 1 and from 1 to 0.
 */
#include "framework/mm/resources/MMStandardReferenceManager.h"

#include "framework/al/ALMemory.h"
#include "framework/mm/resources/MMResourceCache.h"

#include <cstring>

MMStandardReferenceManager::MMStandardReferenceManager(MMResourceCache& cache)
    : count_(cache.entryCount()), cache_(cache) {
    // Room for at least one count keeps the allocation from being zero bytes when the cache is
    // empty.
    counts_ = static_cast<uint16_t*>(ALOperatorNew(sizeof(uint16_t) * (count_ > 0 ? count_ : 1),
                                                   ALRequiredAllocator, AL_FAIL_IS_FATAL));
    std::memset(counts_, 0, sizeof(uint16_t) * count_);
}

MMStandardReferenceManager::~MMStandardReferenceManager() {
    ALOperatorDelete(counts_);
}

void MMStandardReferenceManager::addRef(int32_t index) {
    if (!inRange(index))
        return;
    if (++counts_[index] == 1)
        cache_.markReferenced(static_cast<int16_t>(index));
}

void MMStandardReferenceManager::release(int32_t index) {
    // A release at 0 is ignored; decrementing would wrap the unsigned count to 65535.
    if (!inRange(index) || counts_[index] == 0)
        return;
    if (--counts_[index] == 0)
        cache_.unmarkReferenced(index);
}

int32_t MMStandardReferenceManager::getRefCount(int32_t index) {
    return inRange(index) ? counts_[index] : 0;
}
