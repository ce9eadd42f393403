/*
 * Tests the linked list through insertion, range removal, ownership, sorting and splicing. Ranges
 * are half-open: the second iterator marks the first item left alone. Counts are checked after
 * nodes move, since a splice between lists has to correct both.
 */
#include "framework/uu/UUList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// order is the position at which the item was added, which tells equal keys apart after a sort.
struct Keyed {
    int key;
    int order;
};

// Packs both fields into one number: key 2 with order 6 gives 206. It stays unambiguous while
// order is below 100.
std::vector<int> keysOf(const UUList<Keyed>& list) {
    std::vector<int> out;
    for (const Keyed& k : list)
        out.push_back(k.key * 100 + k.order);
    return out;
}

// Leaves order out, so items with the same key compare as equal and their sequence is up to the
// sort.
int32_t byKey(const Keyed* a, const Keyed* b) {
    return a->key - b->key;
}

// Counts destructor runs in a counter outside the item, which must outlive it.
struct Tracked {
    explicit Tracked(int& counter) : deletions(counter) {}
    ~Tracked() { ++deletions; }
    int& deletions;
};

TEST(UUList, NewListIsEmptyAndInsertBeforeEndAppends) {
    UUList<int> list;
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(list.count(), 0);
    list.insert(list.end(), 1);
    list.insert(list.end(), 2);
    list.insert(list.begin(), 0);
    std::vector<int> seen(list.begin(), list.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.back(), 2);
}

TEST(UUList, RemovingFromFirstToEndEmptiesTheList) {
    UUList<int> list;
    for (int i = 0; i < 5; ++i)
        list.pushBack(i);
    auto second = list.begin().next();
    // The range starts at 1 and stops before 3, so 1 and 2 go.
    list.erase(second, second.next().next());
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{0, 3, 4}));
    list.erase(list.begin(), list.end());
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.begin(), list.end());
}

TEST(UUList, OwningListDeletesItsItems) {
    int deletions = 0;
    {
        UUList<UUOwned<Tracked>> list;
        list.pushBack(new Tracked(deletions));
        list.pushBack(new Tracked(deletions));
        list.pushBack(nullptr);
        list.erase(list.begin());
        EXPECT_EQ(deletions, 1);
    }
    // The null item adds nothing: two objects were made and two were deleted.
    EXPECT_EQ(deletions, 2);
}

TEST(UUList, SortIsStable) {
    UUList<Keyed> list;
    int keys[] = {3, 1, 2, 1, 3, 0, 2, 1};
    for (int i = 0; i < 8; ++i)
        list.pushBack({keys[i], i});
    list.sort(byKey);
    // Key 1 was added at positions 1, 3 and 7 and comes out as 101, 103, 107.
    EXPECT_EQ(keysOf(list), (std::vector<int>{5, 101, 103, 107, 202, 206, 300, 304}));
    EXPECT_EQ(list.count(), 8);
    // The links are whole in both directions.
    std::vector<int> backwards;
    // Stepping back from the first item arrives at end(), which stops the loop.
    for (auto it = --list.end(); it != list.end(); --it)
        backwards.push_back(it->key);
    EXPECT_EQ(backwards, (std::vector<int>{3, 3, 2, 2, 1, 1, 1, 0}));
}

TEST(UUList, SortOfEqualOrFewItemsKeepsTheOrder) {
    // Covers an empty list, a single item, one pair and an odd number.
    for (int n : {0, 1, 2, 7}) {
        UUList<Keyed> list;
        for (int i = 0; i < n; ++i)
            list.pushBack({4, i});
        list.sort(byKey);
        std::vector<int> expected;
        for (int i = 0; i < n; ++i)
            expected.push_back(400 + i);
        EXPECT_EQ(keysOf(list), expected) << n;
    }
}

TEST(UUList, SpliceMovesNodesAndCounts) {
    UUList<int> a, b;
    for (int i = 0; i < 4; ++i) {
        a.pushBack(i);
        b.pushBack(10 + i);
    }
    // Part of b into the middle of a.
    a.splice(a.begin().next(), b, b.begin().next(), b.end());
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{0, 11, 12, 13, 1, 2, 3}));
    // Three nodes changed lists: 4 + 3 = 7 here and 4 - 3 = 1 in b.
    EXPECT_EQ(a.count(), 7);
    EXPECT_EQ(b.count(), 1);
    // All of b.
    a.splice(a.end(), b, b.begin(), b.end());
    EXPECT_EQ(a.count(), 8);
    EXPECT_EQ(b.count(), 0);
    EXPECT_EQ(b.begin(), b.end());
    // Within one list: counts stay; a move before the range's own end changes nothing.
    a.splice(a.begin(), a, --a.end(), a.end());
    // 10 came over last from b, so it was the tail that moved to the front.
    EXPECT_EQ(a.front(), 10);
    auto first = a.begin();
    a.splice(first.next(), a, first, first.next());
    // Here the target is the first node of the range itself, which must change nothing either.
    a.splice(first, a, first, first.next().next());
    EXPECT_EQ(a.front(), 10);
    EXPECT_EQ(a.count(), 8);
    // Erasing at end() removes nothing and returns end().
    EXPECT_EQ(a.erase(a.end()), a.end());
    EXPECT_EQ(a.count(), 8);
}

} // namespace
