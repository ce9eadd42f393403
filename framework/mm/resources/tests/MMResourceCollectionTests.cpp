/*
 * Covers the load-all and purge passes over one and several collections, the table that finds
 * collections by number, and shared values with their holders. TestCollection routes the passes
 * through the standard helper back to its own reserve and fill, and counts the fills. The static
 * passes reach every live collection without being handed one, so a collection that outlived its
 * test would take part in the next one.
 */
#include "framework/mm/resources/MMCollectionTable.h"
#include "framework/mm/resources/MMResourceCache.h"
#include "framework/mm/resources/MMResourceCollection.h"
#include "framework/mm/resources/MMSharedStuff.h"
#include "framework/mm/resources/MMSharedStuffHolder.h"
#include "framework/mm/resources/MMStandardResourceHelper.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A collection of byte blocks whose reservations may be made to fail.
class TestCollection : public MMResourceCollection {
  public:
    TestCollection(int16_t count, bool failReserve = false)
        : cache_("test cache", count),
          helper_(cache_, *this, &TestCollection::reserve, &TestCollection::fill),
          failReserve_(failReserve) {}
    ~TestCollection() override { cache_.freeAll(); }

    bool beginLoadAll() override { return helper_.beginLoadAll(); }
    void endLoadAll(bool keep) override { helper_.endLoadAll(keep); }
    void purgeUnused() override { helper_.purgeUnused(); }

    // Leaves the block locked, because the helper unlocks each reserved entry once when the pass
    // ends; a test calling this directly must unlock it itself.
    bool reserve(int32_t index) {
        if (failReserve_ || !cache_.reserve(index, 4))
            return false;
        return cache_.lock(index);
    }
    bool fill(int32_t index) {
        std::memset(cache_.address(index), 0xAB, 4);
        ++fills;
        return true;
    }

    // Must stay declared before helper_, whose constructor asks the cache for its entry count.
    MMResourceCache cache_;
    MMStandardResourceHelper<TestCollection> helper_;
    bool failReserve_;
    int fills = 0;
};

} // namespace

TEST(MMResourceCollection, LoadAllFillsReferencedAndPurgeDropsTheRest) {
    TestCollection collection(3);
    collection.cache_.markReferenced(0);
    ASSERT_TRUE(collection.reserve(2)); // in memory, unreferenced
    collection.cache_.unlock(2);

    EXPECT_TRUE(MMResourceCollection::loadAll());
    EXPECT_TRUE(collection.cache_.isLoaded(0));
    EXPECT_EQ(collection.cache_.lockCount(0), 0);
    EXPECT_EQ(static_cast<uint8_t*>(collection.cache_.address(0))[0], 0xAB);
    EXPECT_FALSE(collection.cache_.isLoaded(1));
    // Only entry 0 is referenced and not yet in memory, so there is exactly one fill.
    EXPECT_EQ(collection.fills, 1);

    MMResourceCollection::purgeAll();
    EXPECT_TRUE(collection.cache_.isLoaded(0));
    EXPECT_FALSE(collection.cache_.isLoaded(2));
}

TEST(MMResourceCollection, LoadAllIsAllOrNothing) {
    // The second collection refuses its reservation, so the other two must end the pass without
    // their entry 1, whichever is visited first.
    TestCollection first(2), second(2, true), third(2);
    for (TestCollection* c : {&first, &second, &third})
        c->cache_.markReferenced(1);
    ASSERT_TRUE(first.reserve(0)); // in memory and referenced: locked once more during the pass
    first.cache_.markReferenced(0);
    first.cache_.unlock(0);

    EXPECT_FALSE(MMResourceCollection::loadAll());
    EXPECT_TRUE(first.cache_.isLoaded(0));
    EXPECT_EQ(first.cache_.lockCount(0), 0);
    for (TestCollection* c : {&first, &second, &third}) {
        EXPECT_FALSE(c->cache_.isLoaded(1));
        // No fills at all shows that data is read only after every reservation has succeeded.
        EXPECT_EQ(c->fills, 0);
    }
}

TEST(MMCollectionTable, NumbersInlineAndInOverflow) {
    MMCollectionTable<int> table;
    int three = 3, five = 5, ninetyNine = 99, other = 0;
    EXPECT_EQ(table.nth(0), nullptr);
    ASSERT_TRUE(table.add(&five, 5));
    ASSERT_TRUE(table.add(&ninetyNine, 99));
    EXPECT_EQ(table.nth(0), &five);
    // Number 3 is added last but takes position 0 ahead of 5: positions follow the numbers, not
    // the order of adding.
    ASSERT_TRUE(table.add(&three, 3));
    EXPECT_EQ(table.get(3), &three);
    EXPECT_EQ(table.get(99), &ninetyNine);
    EXPECT_EQ(table.get(98), nullptr);
    EXPECT_EQ(table.nth(0), &three);
    EXPECT_EQ(table.nth(2), &ninetyNine);
    EXPECT_EQ(table.nth(3), nullptr);

    // A number already taken is refused, inline or not, and removing the
    // refused collection leaves the registered one in place.
    EXPECT_FALSE(table.add(&other, 3));
    EXPECT_FALSE(table.add(&other, 99));
    table.remove(&other, 3);
    table.remove(&other, 99);
    EXPECT_EQ(table.get(3), &three);
    EXPECT_EQ(table.get(99), &ninetyNine);
    EXPECT_FALSE(table.contains(&other));

    table.remove(&ninetyNine, 99);
    table.remove(&three, 3);
    EXPECT_EQ(table.get(99), nullptr);
    EXPECT_TRUE(table.contains(&five));
    EXPECT_EQ(table.nth(0), &five);
}

namespace {

struct Counter : MMSharedStuffCallback {
    explicit Counter(int& count) : count(count) {}
    void notify() override { ++count; }
    int& count;
};

struct Tracked : MMSharedStuff<int> {
    explicit Tracked(bool& deleted) : deleted(deleted) {}
    // The flag belongs to the test, so it can still be read once this object is gone.
    ~Tracked() override { deleted = true; }
    bool& deleted;
};

} // namespace

TEST(MMSharedStuffHolder, LastDetachDeletesAndChangesAreNotified) {
    bool deleted = false;
    int notified = 0;
    auto* shared = new Tracked(deleted);
    {
        // Both objects are handed over here: the holder deletes its callback, and the last holder
        // deletes the shared object.
        MMSharedStuffHolder a(shared, new Counter(notified));
        MMSharedStuffHolder b(shared);
        EXPECT_EQ(shared->holderCount(), 2);
        b.lock();
        EXPECT_TRUE(shared->isLocked());
        shared->value = 7;
        // This holder has no callback, yet its unlock reaches the one of the other holder.
        b.unlockAndNotify();
        EXPECT_FALSE(shared->isLocked());
        EXPECT_EQ(notified, 1);
        // The count falls from 2 to 1, so the object lives until the remaining holder is destroyed
        // at the end of the block; after that only the flag may be read, not the pointer.
        b.detach();
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);
}
