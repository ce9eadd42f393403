/*
 * Pins the generator's arithmetic to a known value, then checks seeding, repeatability and the
 * bounds of range(). Seeds are fixed, so each run draws the same numbers.
 */
#include "framework/uu/UURandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

TEST(UURandom, IsTheMinimalStandardGenerator) {
    int32_t state = 1;
    for (int i = 0; i < 10000; ++i)
        state = UURandom::step(state);
    // Multiplying by 16807 modulo 2^31 - 1 takes 1 to this value in 10000 steps, so a single wrong
    // product or reduction shows here.
    EXPECT_EQ(state, 1043618065);
}

TEST(UURandom, SeedsAreReducedIntoTheGeneratorsRange) {
    struct Case {
        int32_t value;
        int32_t seed;
    };
    // Seeds count modulo 2^31 - 1, with 0 replaced by 1 because a multiplying generator never
    // leaves 0. Both -1 and INT32_MIN, which is -(2^31 - 1) - 1, therefore give 2^31 - 2.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{-(INT32_MAX), 1}, Case{-1, INT32_MAX - 1},
                   Case{INT32_MAX, 1}, Case{INT32_MIN, INT32_MAX - 1}, Case{12345, 12345}}) {
        UURandom random(c.value);
        EXPECT_EQ(random.seedValue(), c.seed) << c.value;
        // The generator never sticks and never leaves 1 to 2^31 - 2.
        std::set<int32_t> seen;
        for (int i = 0; i < 100; ++i) {
            int32_t v = random.draw();
            EXPECT_GE(v, 1);
            EXPECT_LE(v, INT32_MAX - 1);
            seen.insert(v);
        }
        EXPECT_GT(seen.size(), 90u) << c.value;
    }
}

TEST(UURandom, SameSeedSameSequence) {
    UURandom a(777), b(777), c(778);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        int32_t x = a.draw();
        EXPECT_EQ(x, b.draw());
        differs |= x != c.draw();
    }
    EXPECT_TRUE(differs);
    a.seed(777);
    UURandom fresh(777);
    EXPECT_EQ(a.draw(), fresh.draw());
}

TEST(UURandom, RangesIncludeBothBounds) {
    UURandom random(42);
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(random.range(5, 5), 5);
        int32_t v = random.range(0, 1);
        EXPECT_TRUE(v == 0 || v == 1);
        seen.insert(v);
        int32_t d = random.range(-3, 3);
        EXPECT_GE(d, -3);
        EXPECT_LE(d, 3);
    }
    EXPECT_EQ(seen.size(), 2u);
    // From 0 to INT32_MAX there are 2^31 values, one more than int32_t can count, so a signed
    // width would overflow.
    int32_t wide = random.range(0, INT32_MAX);
    EXPECT_GE(wide, 1);
}

} // namespace
