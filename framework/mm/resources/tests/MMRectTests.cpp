/*
 * Checks rectangle intersection, with touching edges told apart from a real gap, and the building
 * of a rectangle from a corner and a size.
 */
#include "framework/mm/resources/MMRect.h"

#include <gtest/gtest.h>

namespace {

TEST(MMRect, IntersectKeepsTouchingEdgesAndZeroesDisjointOnes) {
    struct Case {
        MMRect a, b, expected;
    };
    Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}}, // touching: zero width
        {{0, 0, 10, 10}, {11, 0, 20, 10}, {0, 0, 0, 0}},    // disjoint
        {{0, 0, 10, 10}, {2, 12, 4, 14}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        MMRect r = c.a;
        r.intersect(c.b);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(MMRect, SetFromOriginAndSize) {
    MMRect r;
    // The far corner is origin plus size: 3 + 10 = 13 and 4 + 20 = 24.
    r.setFromOriginAndSize({3, 4}, {10, 20});
    EXPECT_EQ(r, MMRect(3, 4, 13, 24));
    EXPECT_EQ(r.width(), 10);
}

} // namespace
