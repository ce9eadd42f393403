#include "registration/app/tests/RegTestSupport.h"

#include "platform/kernel/WebPages.h"
#include "registration/app/CRegException.h"
#include "registration/posting/CWebSiteOffer.h"
#include "registration/posting/RegistrationNumber.h"
#include "registration/posting/RegistryUtils.h"
#include "registration/posting/UrlEscape.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// Records the pages asked for; fails those listed.
class RecordingBrowser : public BrowserLauncher {
  public:
    explicit RecordingBrowser(std::set<std::string> failing = {}) : failing_(std::move(failing)) {
        previous_ = install(this);
    }
    ~RecordingBrowser() override { install(previous_); }
    bool launch(const std::string& url) override {
        opened.push_back(url);
        return failing_.count(url) == 0;
    }
    std::vector<std::string> opened;

  private:
    std::set<std::string> failing_;
    BrowserLauncher* previous_;
};

struct Choices : WebSiteChoices {
    bool chosen[4] = {false, false, false, false};
    bool GetWebSiteChoice(int n) const override { return chosen[n]; }
    void SetWebSiteChoice(int n, bool value) override { chosen[n] = value; }
};

} // namespace

TEST(UrlEscape, EscapesAllButLettersDigitsAndUnderscore) {
    struct Case {
        const char *in, *out;
    } cases[] = {{"a b", "a%20b"}, {"x_y-z", "x_y%2dz"}, {"\t", "%09"},          {"", ""},
                 {"\n", "%0a"},    {"\xE9", "%e9"},      {"\x82\xA0", "%82%a0"}, {"Az09", "Az09"}};
    for (const Case& c : cases) {
        CString text = c.in;
        UrlEscape(text);
        EXPECT_EQ(text.str(), c.out) << c.in;
    }
}

TEST(RegistrationNumber, FromAFixedGuid) {
    SetGuidSource([] { return CString("{01234567-89AB-CDEF-0123-456789ABCDEF}"); });
    // The last 15 digits are 3456789ABCDEF with the two before: 123456789ABCDEF.
    EXPECT_EQ(MakeRegistrationNumber("Ann", "Smith").str(), "56789ABCDEF536D");
    EXPECT_EQ(MakeRegistrationNumber("Ann", "O").str(), "56789ABCDEF4F41");
    EXPECT_EQ(MakeRegistrationNumber("", "").str(), "3456789ABCDEF0");
    EXPECT_EQ(MakeRegistrationNumber("", "\xE9").str(), "3456789ABCDEFE9");
    SetGuidSource([] { return CString(); });
    EXPECT_EQ(MakeRegistrationNumber("Ann", "Smith").str(), "");
    SetGuidSource({});
    CString random = MakeRegistrationNumber("Ann", "Smith");
    EXPECT_EQ(random.GetLength(), 15);
    EXPECT_EQ(random.Right(4).str(), "536D");
    EXPECT_EQ(random.str().find_first_not_of("0123456789ABCDEF"), std::string::npos) << random.str();
    EXPECT_NE(random, MakeRegistrationNumber("Ann", "Smith"));
}

TEST(Registry, WizardValuesAreStrings) {
    RegSandbox sandbox;
    EXPECT_EQ(ReadRegistryNumber("General", "q1"), -1);
    EXPECT_EQ(ReadRegistryString("General", "q1").str(), "");
    WriteRegistryNumber("General", "q1", 12345);
    WriteRegistryString("Zentrivo", "q10", "Yes");
    EXPECT_EQ(ReadRegistryNumber("General", "q1"), 12345);
    EXPECT_EQ(ReadRegistryString("General", "q1").str(), "12345");
    EXPECT_EQ(
        RegReadString(HKEY_CURRENT_USER, "Software\\Korvath\\Product Registration\\Zentrivo", "q10")
            .str(),
        "Yes");
    DWORD value = 7;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
    EXPECT_EQ(RegReadNumber(HKEY_CURRENT_USER, "Software\\Other", "n"), 7);
    EXPECT_EQ(RegReadNumber(HKEY_CURRENT_USER, "Software\\Other", "missing"), -1);
}

TEST(OperatingSystem, NameAndVersion) {
    EXPECT_EQ(GetOsName().str(), "Linux");
    int major = -1, minor = -1, build = -1;
    char end = 0;
    EXPECT_EQ(std::sscanf(GetOsVersion(), "V%d.%d (Build %d%c", &major, &minor, &build, &end), 4)
        << GetOsVersion();
    EXPECT_EQ(end, ')');
    EXPECT_GE(major, 1);
}

TEST(WebSiteOffer, OpensEachChosenSiteOncePerRun) {
    RegSandbox sandbox;
    RecordingBrowser browser;
    Choices choices;
    choices.chosen[1] = choices.chosen[3] = true;
    CWebSiteOffer offer(nullptr, choices, 1);
    offer.AddChosenBookmarks();
    offer.AddChosenBookmarks(); // Submit again
    EXPECT_EQ(browser.opened,
              (std::vector<std::string>{LoadRegString(118).str(), LoadRegString(122).str()}));
}

TEST(WebSiteOffer, StopsAtTheFirstFailure) {
    RegSandbox sandbox;
    RecordingBrowser browser({LoadRegString(120).str()});
    ScriptedBoxes boxes;
    Choices choices;
    choices.chosen[2] = choices.chosen[3] = true;
    CWebSiteOffer offer(nullptr, choices, 1);
    offer.AddChosenBookmarks();
    EXPECT_EQ(browser.opened, (std::vector<std::string>{LoadRegString(120).str()}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "The bookmarks you selected could not be added to your browser.");
}
