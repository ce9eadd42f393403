/*
 * Checks the string, map and application classes without opening a window. Tests that depend on
 * process-wide state, the code page or the current resource module, set it themselves and put it
 * back or clear it before they end. The map tests fix the order of the walk as well as the
 * contents, and the application test overrides ParseParam and InitInstance to record what a
 * command line turns into.
 */
#include "platform/dialog/Mbcs.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/mfc/AfxResources.h"
#include "platform/mfc/CMapStringToString.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CWinApp.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Puts the code page back after each test.
class CodePage {
  public:
    // The old page is saved in the initializer, before the body replaces it; the destructor
    // restores it even when a failed assertion leaves the test early.
    explicit CodePage(unsigned page) : saved_(Mbcs::codePage()) { Mbcs::setCodePage(page); }
    ~CodePage() { Mbcs::setCodePage(saved_); }

  private:
    unsigned saved_;
};

std::vector<std::pair<std::string, std::string>> walk(const CMapStringToString& map) {
    std::vector<std::pair<std::string, std::string>> pairs;
    CString key, value;
    // GetNextAssoc moves the position on through its reference and sets it to null after the last
    // pair, which ends the loop.
    for (POSITION at = map.GetStartPosition(); at != nullptr;) {
        map.GetNextAssoc(at, key, value);
        pairs.emplace_back(key.str(), value.str());
    }
    return pairs;
}

} // namespace

TEST(CString, MidClampsAsMfcDoes) {
    // In {-2, 2} the start is raised to 0 but the count stays 2, giving "ab" and not an empty
    // text. A start of 6 is just past the last byte.
    struct Case {
        int first, count;
        const char* expected;
    } cases[] = {{0, 3, "abc"}, {-2, 2, "ab"}, {4, 10, "ef"}, {6, 1, ""},
                 {9, 1, ""},    {2, -1, ""},   {1, 0, ""}};
    CString text("abcdef");
    for (const Case& c : cases)
        EXPECT_EQ(text.Mid(c.first, c.count).str(), c.expected) << c.first << "," << c.count;
    EXPECT_EQ(text.Mid(-1).str(), "abcdef");
    EXPECT_EQ(text.Right(2).str(), "ef");
    EXPECT_EQ(text.Left(10).str(), "abcdef");
}

TEST(CString, SearchesStepOverDoubleByteCharacters) {
    CodePage japanese(932);
    CString text(
        "\x95\x5C|\\"); // a character whose trail byte is a backslash, then | and backslash
    // Byte 1 is also a backslash but belongs to the character starting at 0; the walk visits 0, 2
    // and 3.
    EXPECT_EQ(text.Find('\\'), 3);
    EXPECT_EQ(text.FindOneOf("|\\"), 2);
    // The trail byte 0x61 is the code of "a"; changing case byte by byte would make it 0x41 and so
    // another character.
    CString upper("a\x82\x61z");
    upper.MakeUpper();
    EXPECT_EQ(upper.str(), "A\x82\x61Z");
    // 0x81 0x40 is the full-width blank of code page 932; the trims take off single-byte white
    // space only and leave it.
    CString trimmed("  x\x81\x40  ");
    trimmed.TrimLeft();
    trimmed.TrimRight();
    EXPECT_EQ(trimmed.str(), "x\x81\x40");
}

TEST(CString, ComparesWithoutCaseAndFormats) {
    EXPECT_EQ(CString("DirectIP").CompareNoCase("directip"), 0);
    EXPECT_NE(CString("yes").CompareNoCase("ye"), 0);
    CString text;
    text.Format("%d-%s", 12, "x");
    EXPECT_EQ(text.str(), "12-x");
}

TEST(CString, LoadsFromTheCurrentResourceModule) {
    ResourceModule own, language;
    StringTableEntry ownStrings[] = {{564, "Own"}, {565, "Only own"}};
    StringTableEntry languageStrings[] = {{564, "Langue"}};
    own.setStrings(ownStrings);
    language.setStrings(languageStrings);
    CString text;
    AfxSetResourceHandle(own.instance());
    EXPECT_TRUE(text.LoadString(565));
    EXPECT_EQ(text.str(), "Only own");
    AfxSetResourceHandle(language.instance());
    EXPECT_TRUE(text.LoadString(564));
    EXPECT_EQ(text.str(), "Langue");
    // The language module lacks 565, and the string found earlier in the other module is not used
    // in its place. The failed load also clears "Langue".
    EXPECT_FALSE(text.LoadString(565));
    EXPECT_TRUE(text.IsEmpty());
    // Both modules are locals, so the handle must not stay selected after they are gone.
    AfxSetResourceHandle(nullptr);
}

TEST(CMapStringToString, WalksInTheBucketOrder) {
    CMapStringToString map;
    map.SetAt("campaign", "056");
    map.SetAt("service", "RegistrationServices.Register");
    map.SetAt("method", "InsertReg");
    map.SetAt("surveyId", "1");
    map.SetAt("numOfQuestions", "26");
    // Neither the order of insertion nor the alphabet: the pairs come as the hash places them in
    // the buckets.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"method", "InsertReg"},
        {"numOfQuestions", "26"},
        {"campaign", "056"},
        {"service", "RegistrationServices.Register"},
        {"surveyId", "1"}};
    EXPECT_EQ(walk(map), expected);
    map.SetAt("campaign", "057"); // setting again keeps its place
    expected[2].second = "057";
    EXPECT_EQ(walk(map), expected);
    CString value;
    EXPECT_TRUE(map.Lookup("service", value));
    EXPECT_TRUE(map.RemoveKey("service"));
    EXPECT_FALSE(map.Lookup("service", value));
    EXPECT_EQ(map.GetCount(), 4);
}

TEST(CMapStringToString, HashesBytesAsSigned) {
    EXPECT_EQ(CMapStringToString::HashKey("a"), 97u);
    // As a signed char 0xE9 is 233 - 256 = -23, which the cast wraps to a large unsigned value;
    // hashing unsigned bytes would give 233.
    EXPECT_EQ(CMapStringToString::HashKey("\xE9"), static_cast<unsigned>(-23));
    EXPECT_TRUE(CMapStringToString().GetStartPosition() == nullptr);
}

TEST(CWinApp, ParsesSwitchesAndPlainWords) {
    struct Recorder : CCommandLineInfo {
        void ParseParam(const char* param, BOOL isSwitch, BOOL isLast) override {
            // Marks a switch with "/s" and the last argument with "/l", so one string shows the
            // text and both flags: "-x" at the end becomes "x/s/l".
            seen.push_back(std::string(param) + (isSwitch ? "/s" : "") + (isLast ? "/l" : ""));
        }
        std::vector<std::string> seen;
    };
    struct App : CWinApp {
        BOOL InitInstance() override {
            ParseCommandLine(info);
            return FALSE;
        }
        Recorder info;
    } app;
    char program[] = "registration", a[] = "/lang=french", b[] = "ABC", c[] = "-x";
    char* argv[] = {program, a, b, c};
    EXPECT_EQ(app.Run(4, argv), 0);
    EXPECT_EQ(app.info.seen, (std::vector<std::string>{"lang=french/s", "ABC", "x/s/l"}));
    EXPECT_EQ(AfxGetApp(), &app);
}
