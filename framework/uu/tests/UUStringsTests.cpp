#include "framework/uu/UUStrings.h"

#include <gtest/gtest.h>

namespace {

int sign(int32_t value) {
    return (value > 0) - (value < 0);
}

// Letters fold to lower case, so '_' (between the upper and the lower letters) sorts before
// every letter; bytes above ASCII keep their order and never fold.
TEST(UUStrings, ComparesIgnoringAsciiCase) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    for (Case c :
         {Case{"Anna", "aNNA", 0}, Case{"", "", 0}, Case{"anna", "Anne", -1},
          Case{"Ann", "anna", -1}, Case{"anna", "", 1}, Case{"_", "A", -1}, Case{"_", "a", -1},
          Case{"\xC9mile", "\xE9mile", -1}, Case{"Zoe", "\xC9mile", -1}}) {
        EXPECT_EQ(sign(UUCompareIgnoringCase(c.a, c.b)), c.order) << c.a << " " << c.b;
        EXPECT_EQ(sign(UUCompareIgnoringCase(c.b, c.a)), -c.order) << c.b << " " << c.a;
    }
}

} // namespace
