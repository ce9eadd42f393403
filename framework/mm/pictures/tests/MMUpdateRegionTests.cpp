/*
 * Checks the rectangle helpers and the update region built on them, which keeps a bounded list of
 * rectangles that do not overlap. Fixed cases pin down the exact list, its order included, after
 * adding, merging, sorting, clipping and moving. A randomized test then compares the region with a
 * plain pixel map, where only the general rules can be checked.
 */
#include "framework/mm/pictures/MMUpdateRegion.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Adds in the order given, which matters: later rectangles cut earlier ones, and the cases compare
// the resulting order too.
MMUpdateRegion regionOf(std::initializer_list<MMRect> rectangles) {
    MMUpdateRegion region;
    for (const MMRect& r : rectangles)
        region.addRect(r);
    return region;
}

// Copies just the first count entries, since slots beyond count are not part of the region.
std::vector<MMRect> contents(const MMUpdateRegion& region) {
    return std::vector<MMRect>(region.rectangles, region.rectangles + region.count);
}

using Rects = std::vector<MMRect>;

} // namespace

TEST(MMRect, HelpersForRegions) {
    MMRect r(1, 2, 3, 4);
    EXPECT_TRUE(r.isOrdered());
    EXPECT_FALSE(MMRect(3, 0, 1, 1).isOrdered());
    // These share the single pixel (2, 3), which is enough to overlap.
    EXPECT_TRUE(r.overlaps({2, 3, 9, 9}));
    EXPECT_FALSE(r.overlaps({3, 2, 9, 9})); // touching edges do not overlap
    r.unite({0, 0, 0, 9});                  // a null side changes nothing
    EXPECT_EQ(r, MMRect(1, 2, 3, 4));
    MMRect null(5, 5, 5, 10);
    // Uniting into a null rectangle takes the other one whole; its own corner (5, 5) must not
    // stretch the result.
    null.unite(r);
    EXPECT_EQ(null, r);
    r.unite({10, -1, 11, 0});
    EXPECT_EQ(r, MMRect(1, -1, 11, 4));
    r.makeEmpty();
    EXPECT_EQ(r, MMRect());
}

TEST(MMUpdateRegion, AddsCutsAndJoins) {
    // In the corner case the areas add up: 50 + 75 + 50 is 175, the same as 100 + 100 less the
    // shared 25. In the band case the old rectangle is split above and below the new one, which
    // stays whole and comes last.
    struct Case {
        const char* what;
        MMUpdateRegion region;
        Rects expected;
    } cases[] = {
        {"corner overlap",
         regionOf({{0, 0, 10, 10}, {5, 5, 15, 15}}),
         {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        {"neighbours joined", regionOf({{0, 0, 10, 10}, {10, 0, 20, 10}}), {{0, 0, 20, 10}}},
        {"vertical neighbours joined",
         regionOf({{0, 10, 10, 20}, {0, 0, 10, 10}}),
         {{0, 0, 10, 20}}},
        {"inside one present", regionOf({{0, 0, 10, 10}, {2, 2, 5, 5}}), {{0, 0, 10, 10}}},
        {"covers one present", regionOf({{2, 2, 5, 5}, {0, 0, 10, 10}}), {{0, 0, 10, 10}}},
        {"band across",
         regionOf({{0, 0, 10, 10}, {-5, 3, 15, 6}}),
         {{0, 0, 10, 3}, {0, 6, 10, 10}, {-5, 3, 15, 6}}},
        {"null rectangle", regionOf({{5, 5, 5, 10}}), {}},
        {"inverted rectangle", regionOf({{5, 5, 1, 10}}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contents(c.region), c.expected) << c.what;
}

TEST(MMUpdateRegion, MergesWithTheCheapestRectangleWhenFull) {
    // Append stores rectangles as they are, without cutting or joining. The gaps of 5 between them
    // keep the setup at exactly 20 entries.
    MMUpdateRegion full;
    for (int32_t i = 0; i < 20; ++i)
        full.append({10 * i, 0, 10 * i + 5, 5});

    MMUpdateRegion region = full;
    // Merging with the last entry spans x 190 to 305, less than with any entry further left.
    EXPECT_EQ(region.findMergeTarget({300, 0, 305, 5}), 19);
    region.addRect({300, 0, 305, 5});
    EXPECT_EQ(region.count, 20);
    EXPECT_EQ(region.rectangles[19], MMRect(190, 0, 305, 5));

    region = full;
    // Both candidates give a box 9 wide and 5 high: 0 to 9 with index 0, and 6 to 15 with index 1.
    EXPECT_EQ(region.findMergeTarget({6, 0, 9, 5}), 1); // ties with index 0, examined later
    region.addRect({6, 0, 9, 5});
    EXPECT_EQ(region.count, 20);
    // The target leaves its slot, the last entry moves into the gap, and the merged rectangle goes
    // to the end. Indexes held across a merge can therefore point to other rectangles.
    EXPECT_EQ(region.rectangles[1], MMRect(190, 0, 195, 5));
    EXPECT_EQ(region.rectangles[19], MMRect(6, 0, 15, 5));
    EXPECT_EQ(MMUpdateRegion().findMergeTarget({0, 0, 1, 1}), -1);
}

TEST(MMUpdateRegion, SortBoundingBoxClipAndOffset) {
    MMUpdateRegion region;
    region.append({5, 0, 6, 1});
    region.append({0, 0, 1, 1});
    region.append({0, -1, 1, 0});
    region.sort();
    EXPECT_EQ(contents(region), (Rects{{0, -1, 1, 0}, {0, 0, 1, 1}, {5, 0, 6, 1}}));

    MMUpdateRegion box;
    // Append lets a null rectangle in, and the bounding box must skip it; otherwise the box would
    // start at (0, 0).
    box.append({0, 0, 0, 5});
    box.append({2, 2, 4, 4});
    EXPECT_EQ(box.getBoundingBox(), MMRect(2, 2, 4, 4));
    EXPECT_EQ(MMUpdateRegion().getBoundingBox(), MMRect());

    MMUpdateRegion clipped = regionOf({{0, 0, 10, 10}, {20, 20, 30, 30}});
    // The second rectangle lies wholly outside the clip and is dropped, not kept as an empty
    // entry.
    clipped.clipTo({0, 0, 5, 5});
    EXPECT_EQ(contents(clipped), (Rects{{0, 0, 5, 5}}));
    clipped.offset({3, -2});
    EXPECT_EQ(contents(clipped), (Rects{{3, -2, 8, 3}}));
}

// Random rectangles: never more than 20, never an overlap, and every pixel added stays
// covered.
TEST(MMUpdateRegion, RandomAddsKeepTheInvariants) {
    // A fixed seed gives the same number sequence on each run.
    std::mt19937 random(7);
    constexpr int32_t size = 64;
    for (int32_t trial = 0; trial < 300; ++trial) {
        MMUpdateRegion region;
        std::vector<uint8_t> added(size * size);
        // Up to 60 adds against a limit of 20 makes many trials reach the merging path.
        const int32_t adds = 1 + static_cast<int32_t>(random() % 60);
        for (int32_t n = 0; n < adds; ++n) {
            const int32_t left = static_cast<int32_t>(random() % size),
                          top = static_cast<int32_t>(random() % size);
            // About a quarter of the rectangles may be large, the others stay under 12 on a side.
            // A remainder of 0 gives a null rectangle, so these are tried as well.
            const int32_t limit = random() % 4 == 0 ? size : 12;
            const MMRect r(left, top, std::min(size, left + static_cast<int32_t>(random() % limit)),
                           std::min(size, top + static_cast<int32_t>(random() % limit)));
            // About one add in five goes through addRegion, which must keep the same rules as
            // addRect.
            if (random() % 5 == 0) {
                MMUpdateRegion other;
                other.addRect(r);
                region.addRegion(other);
            } else {
                region.addRect(r);
            }
            for (int32_t y = r.top; y < r.bottom; ++y)
                for (int32_t x = r.left; x < r.right; ++x)
                    added[y * size + x] = 1;
            // Checked after every add, so a failure stops at the step that caused it and not at
            // the end of the trial.
            ASSERT_LE(region.count, MMUpdateRegion::MAX_RECTANGLES);
            for (int32_t i = 0; i < region.count; ++i) {
                ASSERT_FALSE(region.rectangles[i].isEmpty()) << "trial " << trial;
                for (int32_t j = 0; j < i; ++j)
                    ASSERT_FALSE(region.rectangles[i].overlaps(region.rectangles[j]))
                        << "trial " << trial;
            }
        }
        // Coverage is compared once per trial, since later cuts and merges must not lose pixels
        // added earlier.
        std::vector<uint8_t> covered(size * size);
        for (int32_t i = 0; i < region.count; ++i) {
            const MMRect& c = region.rectangles[i];
            for (int32_t y = std::max(0, c.top); y < std::min(size, c.bottom); ++y)
                for (int32_t x = std::max(0, c.left); x < std::min(size, c.right); ++x)
                    covered[y * size + x] = 1;
        }
        // The test goes one way: merging may cover pixels that were never added, but an added
        // pixel must not be missing.
        for (int32_t p = 0; p < size * size; ++p)
            ASSERT_TRUE(!added[p] || covered[p]) << "trial " << trial << " pixel " << p;
    }
}
