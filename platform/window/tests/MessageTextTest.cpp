/*
 * Checks where WrappedMessageText puts its line breaks, by comparing whole results from a table of
 * texts and column limits.
 */
#include "platform/window/MessageText.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageText, BreaksAtTheLastSpaceThatFitsOrInsideAWordTooLong) {
    struct Case {
        const char* text;
        // Eleven characters in 11 columns stay whole, while "three four" needs 10 and breaks at 9.
        std::size_t columns;
        const char* wrapped;
    } cases[] = {
        {"short", 10, "short"},
        {"exactly ten", 11, "exactly ten"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"/a/path/far/too/long: it is", 10, "/a/path/fa\nr/too/long\n: it is"},
        {"kept\nbreaks stay", 8, "kept\nbreaks\nstay"},
        {"ends with a space ", 8, "ends\nwith a\nspace "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrappedMessageText(c.text, c.columns), c.wrapped) << c.text;
}

} // namespace
