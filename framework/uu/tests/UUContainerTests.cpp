/*
 * Tries the ring buffer, the growing arrays and the cell pool at their edges: full, wrapped,
 * growing and emptied. Capacities and block counts are checked along with contents, so a change in
 * how memory grows fails here even when the elements stay right.
 */
#include "framework/al/ALMemory.h"
#include "framework/uu/UUCellPool.h"
#include "framework/uu/UUPointerArray.h"
#include "framework/uu/UURingBuffer.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(UURingBuffer, HoldsOneLessThanItsCapacity) {
    int storage[16];
    UURingBuffer ring(sizeof(int), 16, storage);
    EXPECT_EQ(ring.front(), nullptr);
    EXPECT_EQ(ring.back(), nullptr);
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(ring.push(&i));
    int extra = 99;
    // Sixteen slots take the items 0 to 14; a refused push leaves the count and the newest item
    // alone.
    EXPECT_FALSE(ring.push(&extra));
    EXPECT_EQ(ring.count(), 15);
    EXPECT_EQ(*static_cast<int*>(ring.back()), 14);
    for (int i = 0; i < 15; ++i) {
        ASSERT_EQ(*static_cast<int*>(ring.front()), i);
        ring.dropFront();
    }
    EXPECT_EQ(ring.front(), nullptr);
}

TEST(UURingBuffer, BackAfterWrappingIsTheSlotBeforeTheTail) {
    int storage[4];
    UURingBuffer ring(sizeof(int), 4, storage);
    for (int i = 0; i < 3; ++i)
        ring.push(&i);
    // 0, 1 and 2 sit in slots 0 to 2. Dropping 0 makes room for one more, which goes into slot 3,
    // the last.
    ring.dropFront();
    int three = 3;
    ring.push(&three); // tail wraps to 0
    EXPECT_EQ(ring.back(), &storage[3]);
    EXPECT_EQ(*static_cast<int*>(ring.back()), 3);
    EXPECT_EQ(*static_cast<int*>(ring.front()), 1);
}

TEST(UUArray, GrowsByDoublingOrByWhatIsNeeded) {
    UUPointerArray array;
    // Doubling an empty array would not reach 10, so the capacity becomes just what is needed.
    array.insert(0, 10, nullptr);
    EXPECT_EQ(array.capacity(), 10);
    // The block's recorded length is in bytes, not in elements.
    EXPECT_EQ(ALPrefixedLength(array.elements()), 10 * sizeof(void*));

    UUPointerArray four;
    for (int i = 0; i < 4; ++i)
        four.append(reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    EXPECT_EQ(four.capacity(), 4);
    // The fifth item finds all 4 places taken, so the capacity doubles to 8.
    four.insert(1, 1, reinterpret_cast<void*>(intptr_t{9}));
    EXPECT_EQ(four.capacity(), 8);
    std::vector<intptr_t> values;
    for (void* v : four)
        values.push_back(reinterpret_cast<intptr_t>(v));
    EXPECT_EQ(values, (std::vector<intptr_t>{0, 9, 1, 2, 3}));
    four.insert(0, 0, nullptr);
    EXPECT_EQ(four.count(), 5);
}

TEST(UUArray, AppendsItsOwnElementWhileGrowing) {
    UURecordArray<int64_t> array;
    for (int64_t i = 1; i <= 4; ++i)
        array.append(i * 11);
    // With the array full, the next append must grow it while its argument still refers into the
    // old block.
    ASSERT_EQ(array.count(), array.capacity());
    array.append(array[0]);
    // The array is 11, 22, 33, 44, 11 before this. Five copies of the last go in front, so the old
    // elements move to 5 through 9 and 44 lands at 8.
    array.insert(0, 5, array[4]);
    ASSERT_EQ(array.count(), 10);
    EXPECT_EQ(array[0], 11);
    EXPECT_EQ(array[4], 11);
    EXPECT_EQ(array[9], 11);
    EXPECT_EQ(array[8], 44);
}

TEST(UUArray, EraseRangeKeepsTheBlock) {
    struct Segment {
        int32_t a, b, c, d;
    };
    UURecordArray<Segment> array;
    for (int i = 0; i < 6; ++i)
        array.append({i, 0, 0, 0});
    // The end is exclusive: items 1 and 2 go, and 0, 3, 4, 5 stay.
    array.eraseRange(1, 3);
    ASSERT_EQ(array.count(), 4);
    EXPECT_EQ(array[1].a, 3);
    array.eraseRange(2, 4);
    EXPECT_EQ(array.count(), 2);
    array.eraseRange(1, 1);
    EXPECT_EQ(array.count(), 2);
    // Six items had grown the block to 8, and erasing does not shrink it.
    EXPECT_EQ(array.capacity(), 8);
}

TEST(UUArray, OwnedInsertMovesOwnership) {
    struct Item {
        explicit Item(int& c) : deletions(c) {}
        ~Item() { ++deletions; }
        int& deletions;
    };
    int deletions = 0;
    {
        UUOwnedPointerArray<Item> array;
        Item* source = new Item(deletions);
        // Only the first of the three new slots gets the item, the others are null; source is
        // cleared so that the item has one owner.
        array.insert(0, 3, source);
        EXPECT_EQ(source, nullptr);
        EXPECT_NE(array[0], nullptr);
        EXPECT_EQ(array[1], nullptr);
        array.append(new Item(deletions));
        array.eraseRange(0, 1);
        EXPECT_EQ(deletions, 1);
        // The slots are now null, null and the second item. release gives that item up without
        // deleting it, so the test has to.
        Item* kept = array.release(2);
        delete kept;
        EXPECT_EQ(deletions, 2);
        array.append(new Item(deletions));
    }
    // The last item was still in the array and is deleted with it.
    EXPECT_EQ(deletions, 3);
}

TEST(UUCellPool, EachBlockYields255Cells) {
    UUCellPool pool;
    std::vector<void*> cells;
    for (int i = 0; i < 255; ++i)
        cells.push_back(pool.take());
    EXPECT_EQ(pool.blockCount(), 1);
    // The 256th cell no longer fits in the first block.
    cells.push_back(pool.take());
    EXPECT_EQ(pool.blockCount(), 2);
    // The set drops duplicates, so equal sizes show that no cell was handed out twice.
    EXPECT_EQ(std::set<void*>(cells.begin(), cells.end()).size(), cells.size());
    for (void* c : cells)
        pool.giveBack(c);
    EXPECT_EQ(pool.cellsInUse(), 0u);
    EXPECT_EQ(pool.blockCount(), 0);
}

} // namespace
