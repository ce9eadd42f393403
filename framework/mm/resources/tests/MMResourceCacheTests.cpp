/*
 * Exercises the resource cache and the reference manager above it: paging, locking, the choice of
 * block to evict, making room for a reservation, and marks that follow counts. The use counter,
 * the budget and the total of bytes held are static, and evictOne works without naming a cache. A
 * test must therefore put the budget back and free its blocks before it ends, or the evictions and
 * totals of the next test change.
 */
#include "framework/mm/resources/MMResourceCache.h"
#include "framework/mm/resources/MMResourceReference.h"
#include "framework/mm/resources/MMStandardReferenceManager.h"

#include <gtest/gtest.h>

namespace {

// A cache whose memory runs out after a fixed number of bytes.
class LimitedCache : public MMResourceCache {
  public:
    LimitedCache(int16_t entries, uint32_t limit)
        : MMResourceCache("limited cache", entries), limit_(limit) {}
    // Virtual calls made from here still reach the freeBlock below; from the base destructor they
    // would not.
    ~LimitedCache() { freeAll(); }

    Handle allocateBlock(int32_t index, uint32_t size) override {
        // Returning 0 reports that memory ran out: with a limit of 100 and 80 used, a request for
        // 40 is refused.
        if (used_ + size > limit_)
            return 0;
        used_ += size;
        return MMResourceCache::allocateBlock(index, size);
    }
    void freeBlock(int32_t index, Handle block) override {
        // The size has to be asked for while the block still exists, so this comes before the base
        // call.
        used_ -= blockSize(index, block);
        MMResourceCache::freeBlock(index, block);
    }

  private:
    uint32_t limit_;
    uint32_t used_ = 0;
};

} // namespace

TEST(MMResourceCache, PagesHoldTwoHundredFiftySixEntries) {
    MMResourceCache one("one", 256), two("two", 257), none("none", 0);
    EXPECT_EQ(one.pageCount(), 1);
    EXPECT_EQ(two.pageCount(), 2);
    EXPECT_EQ(none.pageCount(), 0);
    // Index 256 is the first entry of the second page and 255 the last of the first, so a wrong
    // page or slot would show.
    ASSERT_TRUE(two.reserve(256, 8));
    EXPECT_TRUE(two.isLoaded(256));
    EXPECT_FALSE(two.isLoaded(255));
    two.freeAll();
}

TEST(MMResourceCache, LockCountsAndAddress) {
    MMResourceCache cache("cache", 4);
    EXPECT_FALSE(cache.lock(0)); // no block
    ASSERT_TRUE(cache.reserve(0, 16));
    EXPECT_EQ(cache.lockCount(0), 0);
    ASSERT_TRUE(cache.lock(0));
    ASSERT_TRUE(cache.lock(0));
    EXPECT_EQ(cache.lockCount(0), 2);
    EXPECT_NE(cache.address(0), nullptr);
    // The result is the number of bytes freed: 0 while a lock is held, 16 once both are gone.
    EXPECT_EQ(cache.evict(0), 0u); // locked
    cache.unlock(0);
    cache.unlock(0);
    EXPECT_EQ(cache.evict(0), 16u);
    EXPECT_FALSE(cache.isLoaded(0));
    EXPECT_EQ(MMResourceCache::bytesHeld(), 0u);
}

TEST(MMResourceCache, EvictionTakesUnreferencedOldestAndNeverLockedOrPinned) {
    MMResourceCache cache("cache", 4);
    // Equal stamps: the higher index goes first.
    MMResourceCache::setUseCounter(100);
    ASSERT_TRUE(cache.reserve(0, 8));
    // Setting the counter back gives entry 1 the same stamp as entry 0.
    MMResourceCache::setUseCounter(100);
    ASSERT_TRUE(cache.reserve(1, 8));
    EXPECT_EQ(MMResourceCache::evictOne(), 8u);
    EXPECT_TRUE(cache.isLoaded(0));
    EXPECT_FALSE(cache.isLoaded(1));

    // A referenced block stays while an unreferenced one, even a newer one, exists.
    cache.markReferenced(0);
    ASSERT_TRUE(cache.reserve(2, 8));
    EXPECT_EQ(MMResourceCache::evictOne(), 8u);
    EXPECT_TRUE(cache.isLoaded(0));
    EXPECT_FALSE(cache.isLoaded(2));

    // Locked and pinned blocks are never taken.
    ASSERT_TRUE(cache.reserve(3, 8));
    ASSERT_TRUE(cache.lock(3));
    cache.pin(0);
    EXPECT_EQ(MMResourceCache::evictOne(), 0u);
    cache.unpin(0);
    EXPECT_EQ(MMResourceCache::evictOne(), 8u); // the referenced one, second pass
    EXPECT_FALSE(cache.isLoaded(0));
    cache.unlock(3);
    cache.freeAll();
}

TEST(MMResourceCache, ReserveEvictsUntilTheAllocationFits) {
    // Two blocks of 40 fit under 100; a third would need 120 and forces an eviction.
    LimitedCache cache(3, 100);
    ASSERT_TRUE(cache.reserve(0, 40));
    ASSERT_TRUE(cache.reserve(1, 40));
    ASSERT_TRUE(cache.lock(1));
    ASSERT_TRUE(cache.reserve(2, 40)); // evicts block 0, the only unlocked one
    EXPECT_FALSE(cache.isLoaded(0));
    EXPECT_TRUE(cache.isLoaded(1));
    EXPECT_TRUE(cache.isLoaded(2));
    ASSERT_TRUE(cache.lock(2));
    EXPECT_FALSE(cache.reserve(0, 40)); // everything else is locked
    EXPECT_FALSE(cache.isLoaded(0));
    EXPECT_EQ(MMResourceCache::bytesHeld(), 80u);
    cache.unlock(1);
    cache.unlock(2);
}

TEST(MMResourceCache, BudgetEvictsBeforeAllocating) {
    MMResourceCache cache("cache", 2);
    MMResourceCache::setBudget(50);
    ASSERT_TRUE(cache.reserve(0, 30));
    // 30 + 30 exceeds the budget of 50, so entry 0 is dropped first, although nothing here makes
    // the allocation itself fail.
    ASSERT_TRUE(cache.reserve(1, 30));
    EXPECT_FALSE(cache.isLoaded(0));
    MMResourceCache::setBudget(0);
    cache.freeAll();
}

TEST(MMResourceCache, UseCounterRescaleKeepsOrder) {
    MMResourceCache cache("cache", 3);
    MMResourceCache::setUseCounter(0x7FFFFFF0);
    ASSERT_TRUE(cache.reserve(0, 4)); // stamp 0x7FFFFFF0
    MMResourceCache::setUseCounter(0x80000005);
    // Rescaling drops the low 16 bits of counter and stamps alike: 0x80000005 becomes 0x8000 and
    // 0x7FFFFFF0 becomes 0x7FFF, so entry 0 stays the oldest.
    ASSERT_TRUE(cache.reserve(1, 4)); // rescaled first: 0x8000, then 0x8000 for entry 1
    ASSERT_TRUE(cache.reserve(2, 4)); // 0x8001
    EXPECT_EQ(cache.stamp(0), 0x7FFFu);
    EXPECT_EQ(cache.stamp(1), 0x8000u);
    EXPECT_EQ(cache.stamp(2), 0x8001u);
    EXPECT_EQ(MMResourceCache::evictOne(), 4u);
    EXPECT_FALSE(cache.isLoaded(0));
    cache.freeAll();
}

TEST(MMStandardReferenceManager, FirstAndLastReferenceMarkAndUnmark) {
    MMResourceCache cache("cache", 2);
    MMStandardReferenceManager manager(cache);
    ASSERT_TRUE(cache.reserve(1, 4));
    {
        MMResourceReference a;
        a.set(&manager, 1);
        EXPECT_TRUE(cache.isReferenced(1));
        MMResourceReference b(a);
        EXPECT_EQ(manager.getRefCount(1), 2);
        b = b; // setting to what it holds never lets the count reach 0
        a.set(&manager, 1);
        EXPECT_EQ(manager.getRefCount(1), 2);
        // One reference is left after this, so the mark stays; the end of the block drops the last
        // one.
        b.clear();
        EXPECT_TRUE(cache.isReferenced(1));
    }
    EXPECT_EQ(manager.getRefCount(1), 0);
    EXPECT_FALSE(cache.isReferenced(1));
    EXPECT_TRUE(cache.isLoaded(1)); // unmarking frees nothing

    // Indexes outside the collection touch nothing.
    manager.addRef(2);
    manager.addRef(-1);
    // The count of index 0 is already 0 and must stay there, not wrap.
    manager.release(0);
    EXPECT_EQ(manager.getRefCount(2), 0);
    EXPECT_EQ(manager.getRefCount(0), 0);
    cache.freeAll();
}
