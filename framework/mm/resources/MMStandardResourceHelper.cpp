/*
 * Runs a load-all pass in two phases: beginLoadAll locks or reserves each referenced entry before
 * any data is read, and endLoadAll fills the reserved ones, or frees them when they are not to be
 * kept. The status bytes carry what the first phase did over to the second, so each lock taken is
 * given back once. After a failed reservation undo has already released everything, and a later
 * endLoadAll finds no status bytes and does nothing.
 */
#include "framework/mm/resources/MMStandardResourceHelper.h"

#include "framework/al/ALMemory.h"
#include "framework/mm/resources/MMResourceCache.h"
#include "framework/mm/resources/MMResourceCollection.h"

#include <cstring>

MMStandardResourceHelperBase::MMStandardResourceHelperBase(MMResourceCache& cache)
    : count_(cache.entryCount()), cache_(cache) {}

MMStandardResourceHelperBase::~MMStandardResourceHelperBase() {
    ALOperatorDelete(status_);
}

bool MMStandardResourceHelperBase::beginLoadAll() {
    status_ = static_cast<uint8_t*>(
        ALOperatorNew(count_ > 0 ? count_ : 1, ALDefaultAllocator, AL_FAIL_RETURNS_NULL));
    if (!status_)
        return false;
    std::memset(status_, kUntouched, count_);
    for (int16_t i = 0; i < count_; ++i) {
        if (!cache_.isReferenced(i))
            continue;
        // Success means the block is present, and the lock keeps later reservations in this pass
        // from evicting it.
        if (cache_.lock(i)) {
            status_[i] = kWasInMemory;
            continue;
        }
        if (!reserve(i)) {
            undo();
            return false;
        }
        status_[i] = kReserved;
    }
    return true;
}

void MMStandardResourceHelperBase::undo() {
    for (int16_t i = 0; i < count_; ++i) {
        if (status_[i] == kWasInMemory)
            cache_.unlock(i);
        else if (status_[i] == kReserved) {
            cache_.unlock(i);
            cache_.free(i);
        }
    }
    ALOperatorDelete(status_);
    status_ = nullptr;
}

void MMStandardResourceHelperBase::endLoadAll(bool keep) {
    if (!status_)
        return;
    for (int16_t i = 0; i < count_; ++i) {
        if (status_[i] == kWasInMemory) {
            cache_.unlock(i);
        } else if (status_[i] == kReserved) {
            // Without keep the fill is skipped, and the block is freed without being noted as a
            // failure.
            bool filled = keep && fill(i);
            if (keep && !filled)
                MMResourceCollection::noteFillFailure();
            cache_.unlock(i);
            if (!filled)
                cache_.free(i);
        }
    }
    ALOperatorDelete(status_);
    status_ = nullptr;
}

void MMStandardResourceHelperBase::purgeUnused() {
    for (int16_t i = 0; i < count_; ++i)
        if (!cache_.isReferenced(i) && cache_.lockCount(i) == 0)
            cache_.free(i);
}
