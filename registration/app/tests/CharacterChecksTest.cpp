/*
 * Runs five text checks over tables of byte strings, once in a single-byte and once in a
 * double-byte code page, where a trail byte may look like a backslash, pipe or digit. Each test
 * sets its page for its own scope, and each row lists the five results expected.
 */
#include "registration/app/CharacterChecks.h"
#include "platform/dialog/Mbcs.h"

#include <gtest/gtest.h>

namespace {

// The code page is state outside the test, so the old one is read before the new one is set and
// put back at the end of the scope.
class CodePage {
  public:
    explicit CodePage(unsigned page) : saved_(Mbcs::codePage()) { Mbcs::setCodePage(page); }
    ~CodePage() { Mbcs::setCodePage(saved_); }

  private:
    unsigned saved_;
};

// The position bases differ: pipe counts bytes from 0 ("a|b" gives 1), digit from 1 ("Ab3" gives
// 3), and both use -1 for none. A text that is not blank gives -1, while letter and email use 0
// for no.
struct Case {
    const char* text;
    int blank, pipe, digit, letter, email;
};

void check(const Case& c) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsBlank(c.text), c.blank);
    EXPECT_EQ(FindPipeOrBackslash(c.text), c.pipe);
    EXPECT_EQ(FindFirstDigit(c.text), c.digit);
    EXPECT_EQ(ContainsLetter(c.text), c.letter);
    EXPECT_EQ(IsEmailForm(c.text), c.email);
}

} // namespace

TEST(CharacterChecks, SingleByteCodePage) {
    CodePage western(1252);
    const Case cases[] = {
        {"", 1, -1, -1, 0, 1},
        {"   \t", 1, -1, -1, 0, 0},
        {"x", -1, -1, -1, 1, 0},
        {"Ab3", -1, -1, 3, 1, 0},
        {"123 45", -1, -1, 1, 0, 0},
        {"PO Box 1", -1, -1, 8, 1, 0},
        {"a|b", -1, 1, -1, 1, 0},
        {"c:\\x", -1, 2, -1, 1, 0},
        {"ann@example", -1, -1, -1, 1, 0},
        {"ann@example.org", -1, -1, -1, 1, 1},
        {"ann @example.org", -1, -1, -1, 1, 0},
        {"\xE9t\xE9", -1, -1, -1, 1, 0}, // é is a letter
    };
    for (const Case& c : cases)
        check(c);
}

TEST(CharacterChecks, DoubleByteCodePageStepsOverTrailBytes) {
    CodePage japanese(932);
    // In the last row the literal is split because "\xA07" would be read as one hex escape. Its 7
    // is the third byte, hence 3: positions count bytes, not characters.
    const Case cases[] = {
        {"\x95\x5C", -1, -1, -1, 1, 0},  // trail byte "\"
        {"\x83\x7C", -1, -1, -1, 1, 0},  // trail byte "|"
        {"\x82\x31", -1, -1, -1, 1, 0},  // trail byte "1" is no digit
        {"\x95\x5C\\", -1, 2, -1, 1, 0}, // a real backslash after it
        {"\x81\x40", -1, -1, -1, 1, 0},  // a double-byte blank is not white space here
        {"a@b.c\x82", -1, -1, -1, 1, 1}, // a lead byte at the end stands alone
        {"\x82\xA0"
         "7",
         -1, -1, 3, 1, 0},
    };
    for (const Case& c : cases)
        check(c);
}
