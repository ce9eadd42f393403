/*
 * Checks URL escaping, registration numbers, wizard settings, the system's version and desktop
 * bookmarks. Tests that touch settings or the desktop first make a RegSandbox, then name a desktop
 * folder inside it or write its hive file by hand, and at the end read back the files that the
 * calls left. AddBookmark answers 1 for a written entry and 0 for a refused or failed one. The
 * GUID source, the code page and the resource handle outlive a test, so the tests that change them
 * put them back before they end.
 */
#include "registration/testsupport/RegTestSupport.h"

#include "platform/dialog/Mbcs.h"
#include "platform/kernel/Registry.h"
#include "registration/app/CRegException.h"
#include "registration/posting/Bookmarks.h"
#include "registration/posting/CSysInfoRecord.h"
#include "registration/posting/CWebSiteOffer.h"
#include "registration/posting/RegistrationNumber.h"
#include "registration/posting/RegistryUtils.h"
#include "registration/posting/UrlEscape.h"
#include "registration/profiles/CRegLanguage.h"
#include "registration/testsupport/PosterSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A desktop folder of the sandbox's, named by the setting.
fs::path desktopIn(const RegSandbox& sandbox) {
    fs::path folder = sandbox.path() / "desk";
    // AddBookmark fails on a missing folder and does not make it, so the folder has to exist
    // before a bookmark is added.
    fs::create_directories(folder);
    setPosterSetting("DesktopFolder", folder.string());
    return folder;
}

// The keys and values of a desktop entry, unescaped; "!" holds any line
// that is neither the group's heading nor a key.
std::map<std::string, std::string> readEntry(const fs::path& path) {
    std::map<std::string, std::string> entry;
    std::ifstream file(path);
    std::string line;
    for (bool first = true; std::getline(file, line); first = false) {
        std::size_t equals = line.find('=');
        if (first && line == "[Desktop Entry]")
            continue;
        // The key ends at the first equals sign, so one inside a URL stays in the value. A
        // repeated key goes under "!" and its first value stands: a title that broke out of its
        // line and brought a second URL line would show up there.
        if (equals == std::string::npos || entry.count(line.substr(0, equals))) {
            entry["!"] += line;
            continue;
        }
        std::string value;
        for (std::size_t at = equals + 1; at < line.size(); ++at) {
            if (line[at] != '\\' || at + 1 == line.size()) {
                value += line[at];
                continue;
            }
            // The character after the backslash is consumed with it, so an escaped backslash
            // followed by s gives a backslash and an s, not a backslash and a space. A lone
            // backslash at the end of the line is kept by the test above.
            char next = line[++at];
            value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
        }
        entry[line.substr(0, equals)] = value;
    }
    return entry;
}

// Sorted because a directory iterator gives no fixed order and the tests compare whole lists.
// Folders are listed as well as files.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Stands in for the dialog's answers. The number is used as the index with no check, so it must be
// 0 to 3; the tests set 1 to 3.
struct Choices : WebSiteChoices {
    bool chosen[4] = {false, false, false, false};
    bool GetWebSiteChoice(int n) const override { return chosen[n]; }
    void SetWebSiteChoice(int n, bool value) override { chosen[n] = value; }
};

} // namespace

TEST(UrlEscape, EscapesAllButLettersDigitsAndUnderscore) {
    // Escaping goes byte by byte with lower-case hex digits: the hyphen, 0x2D, becomes %2d, and
    // the two bytes of one Japanese character become %82%a0.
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
    // The tail of each number is the hex codes of two name characters: 53 and 6D for the S and m
    // of Smith, or 4F and 41 for O and then the A of Ann when the last name has one letter. The
    // GUID's digits before it lose as many from the front as are needed: 11 remain before 536D, 13
    // before E9.
    SetGuidSource([] { return CString("{01234567-89AB-CDEF-0123-456789ABCDEF}"); });
    // The last 15 digits are 3456789ABCDEF with the two before: 123456789ABCDEF.
    EXPECT_EQ(MakeRegistrationNumber("Ann", "Smith").str(), "56789ABCDEF536D");
    EXPECT_EQ(MakeRegistrationNumber("Ann", "O").str(), "56789ABCDEF4F41");
    EXPECT_EQ(MakeRegistrationNumber("", "").str(), "3456789ABCDEF0");
    EXPECT_EQ(MakeRegistrationNumber("", "\xE9").str(), "3456789ABCDEFE9");
    // Without a GUID there is no number at all, not one made of the name alone.
    SetGuidSource([] { return CString(); });
    EXPECT_EQ(MakeRegistrationNumber("Ann", "Smith").str(), "");
    // An empty source brings back the built-in one. Its digits differ from call to call, so just
    // the length, the name's four digits and the alphabet can be checked, and that two numbers for
    // the same name differ.
    SetGuidSource({});
    CString random = MakeRegistrationNumber("Ann", "Smith");
    EXPECT_EQ(random.GetLength(), 15);
    EXPECT_EQ(random.Right(4).str(), "536D");
    EXPECT_EQ(random.str().find_first_not_of("0123456789ABCDEF"), std::string::npos)
        << random.str();
    EXPECT_NE(random, MakeRegistrationNumber("Ann", "Smith"));
}

TEST(Registry, WizardValuesAreStrings) {
    RegSandbox sandbox;
    EXPECT_EQ(ReadRegistryNumber("General", "q1"), -1);
    EXPECT_EQ(ReadRegistryString("General", "q1").str(), "");
    // The number is stored as text, which is why the string read below gives "12345". A missing
    // value reads as -1 or as an empty string.
    WriteRegistryNumber("General", "q1", 12345);
    WriteRegistryString("Zentrivo", "q10", "Yes");
    EXPECT_EQ(ReadRegistryNumber("General", "q1"), 12345);
    EXPECT_EQ(ReadRegistryString("General", "q1").str(), "12345");
    EXPECT_EQ(
        RegReadString(HKEY_CURRENT_USER, "Software\\Korvath\\Product Registration\\Zentrivo", "q10")
            .str(),
        "Yes");
    // The wizard's own writers store strings, so a real DWORD has to be set through the registry
    // calls to show that RegReadNumber takes both kinds.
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

// Writes kept by a RegistryWrites show only once it saves them, all in one change: a
// process killed at any moment of that save leaves every one of them or none.
TEST(Registry, WritesKeptTogetherAreSavedAllOrNone) {
    RegSandbox sandbox;
    // A large value already in the hive makes each save of it take a while.
    WriteRegistryString("General", "notes", CString(std::string(2 << 20, 'x')));
    constexpr int kValues = 30;
    // Values alternate between two keys, so a save that wrote one key without the other would be
    // caught as a count between 0 and 30. Using the run's number as the value tells its writes
    // from those of earlier runs.
    auto writeAll = [](int run) {
        for (int i = 0; i < kValues; ++i)
            WriteRegistryString(i % 2 ? "General" : "Quiz", CString("q" + std::to_string(i)),
                                CString(std::to_string(run)));
    };
    // The values of that run in the hive as it is, read once.
    auto saved = [&](int run) {
        // Reads the file itself, not the registry calls, which could answer from writes not yet
        // saved. The quotes and the line end in the pattern keep q1 from matching q10, and run 1
        // from matching run 12.
        std::ifstream in(sandbox.path() / "settings" / "HKCU.reg");
        const std::string hive{std::istreambuf_iterator<char>(in), {}};
        int count = 0;
        for (int i = 0; i < kValues; ++i)
            count += hive.find("\"q" + std::to_string(i) + "\"=\"" + std::to_string(run) +
                               "\"\n") != std::string::npos;
        return count;
    };
    {
        RegistryWrites dropped;
        writeAll(0);
        EXPECT_EQ(saved(0), 0) << "kept writes were saved before save()";
    }
    EXPECT_EQ(saved(0), 0) << "writes dropped unsaved were saved";

    const auto start = std::chrono::steady_clock::now();
    {
        RegistryWrites kept;
        writeAll(1);
        ASSERT_EQ(kept.save(), ERROR_SUCCESS);
    }
    const auto oneSave = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(saved(1), kValues);
    // Kills spread from before the save to past its end.
    constexpr int kRuns = 20;
    // The delay grows from nothing at run 2 to 19 * 3 / 40, about 1.4 times the measured save, at
    // run 21. Runs start at 2 because 0 and 1 are already used as values.
    for (int run = 2; run < 2 + kRuns; ++run) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RegistryWrites kept;
            writeAll(run);
            // _exit skips destructors and exit handlers, so the child does not clean up the
            // sandbox or the test run that belong to its parent.
            _exit(kept.save() == ERROR_SUCCESS ? 0 : 1);
        }
        std::this_thread::sleep_for(oneSave * (run - 2) * 3 / (2 * kRuns));
        kill(child, SIGKILL);
        // Waits until the child is gone, so that nothing is still writing when the hive is read.
        // The exit status does not matter: a child that finished and one that was killed must both
        // pass the check below.
        waitpid(child, nullptr, 0);
        const int count = saved(run);
        EXPECT_TRUE(count == 0 || count == kValues) << "run " << run << ": " << count;
    }
}

TEST(Registry, ANameSavedInOneLanguageReadsInTheOther) {
    RegSandbox sandbox;
    std::unique_ptr<CRegLanguage> language(CreateLanguage("english"));
    WriteRegistryString("General", "lastName", "M\xFCller");
    language.reset(CreateLanguage("japanese"));
    // The Japanese code page has no u with umlaut, so reading gives a question mark. The saved
    // text is untouched, as the later read in English shows.
    EXPECT_EQ(ReadRegistryString("General", "lastName").str(), "M?ller");
    WriteRegistryString("General", "city", "\x93\x8C\x8B\x9E"); // 東京
    EXPECT_EQ(ReadRegistryString("General", "city").str(), "\x93\x8C\x8B\x9E");
    language.reset(CreateLanguage("english"));
    EXPECT_EQ(ReadRegistryString("General", "lastName").str(), "M\xFCller");
    EXPECT_EQ(ReadRegistryString("General", "city").str(), "??");
    // Both settings are process-wide and would otherwise carry over into the tests that follow.
    AfxSetResourceHandle(RegOwnResources().instance());
    Mbcs::setCodePage(1252);
}

TEST(OperatingSystem, NameAndVersion) {
    EXPECT_EQ(GetOsName().str(), "Linux");
    int major = -1, minor = -1, build = -1;
    char end = 0;
    // sscanf does not report whether text after its last conversion matched, so the closing
    // bracket is read as a fourth item and compared separately.
    EXPECT_EQ(std::sscanf(GetOsVersion(), "V%d.%d (Build %d%c", &major, &minor, &build, &end), 4)
        << GetOsVersion();
    EXPECT_EQ(end, ')');
    EXPECT_GE(major, 1);
}

TEST(WebSiteOffer, WritesEachChosenSiteAsALinkOnTheDesktop) {
    RegSandbox sandbox;
    ScriptedBoxes boxes;
    fs::path desktop = desktopIn(sandbox);
    Choices choices;
    choices.chosen[1] = choices.chosen[3] = true;
    CWebSiteOffer offer(nullptr, choices, 1);
    offer.AddChosenBookmarks();
    // A second submit must replace the two entries, neither failing nor adding numbered copies.
    offer.AddChosenBookmarks(); // Submit again
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(filesIn(desktop),
              (std::vector<std::string>{"Zentrivo Help for Teachers.desktop", "Zentrivo.desktop"}));
    EXPECT_EQ(readEntry(desktop / "Zentrivo.desktop"),
              (std::map<std::string, std::string>{{"Version", "1.0"},
                                                  {"Type", "Link"},
                                                  {"Name", "Zentrivo"},
                                                  {"URL", "https://zentrivo.example/"},
                                                  {"Icon", "text-html"}}));
    EXPECT_EQ(readEntry(desktop / "Zentrivo Help for Teachers.desktop")["URL"],
              "https://zentrivo.example/teachers/");
}

TEST(WebSiteOffer, StopsAtTheFirstFailure) {
    RegSandbox sandbox;
    setPosterSetting("DesktopFolder", (sandbox.path() / "no such folder").string());
    ScriptedBoxes boxes;
    Choices choices;
    // Two sites are chosen and both would fail, so a single box shows that the second was not
    // tried.
    choices.chosen[2] = choices.chosen[3] = true;
    CWebSiteOffer offer(nullptr, choices, 1);
    offer.AddChosenBookmarks();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "The bookmarks you selected could not be added to your browser.");
    EXPECT_FALSE(fs::exists(sandbox.path() / "no such folder"));
}

TEST(Bookmark, TitleAndAddressStayInTheirFileAndLine) {
    RegSandbox sandbox;
    fs::path desktop = desktopIn(sandbox);
    // The file name is a cleaned form of the title: slashes become hyphens, line breaks become
    // spaces, leading dots and spaces go, and 200 characters are kept before the extension. The
    // Name key still holds the full title, escaped.
    struct Case {
        std::string title, address, file, url;
    } cases[] = {
        {"../../escape", "http://a/", "-..-escape.desktop", "http://a/"},
        {"a/b\\c", "http://a/", "a-b\\c.desktop", "http://a/"},
        {" Two\nType=Application\nExec=rm", "https://b/ x\nExec=rm\xE9",
         "Two Type=Application Exec=rm.desktop", "https://b/%20x%0AExec=rm%E9"},
        {std::string(300, 'x'), "http://c/", std::string(200, 'x') + ".desktop", "http://c/"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(AddBookmark(c.title.c_str(), c.address.c_str()), 1) << c.title;
        // Expects exactly one file, which is why each round ends by removing its own.
        ASSERT_EQ(filesIn(desktop), std::vector<std::string>{c.file}) << c.title;
        std::map<std::string, std::string> entry = readEntry(desktop / c.file);
        EXPECT_EQ(entry["Name"], c.title);
        EXPECT_EQ(entry["URL"], c.url);
        EXPECT_EQ(entry.count("!"), 0u) << entry["!"];
        EXPECT_EQ(entry.count("Exec"), 0u);
        fs::remove(desktop / c.file);
    }
    EXPECT_EQ(filesIn(sandbox.path()), (std::vector<std::string>{"config", "desk", "settings"}));
    // Once leading dots and spaces are dropped, these titles leave nothing to name a file with.
    for (const char* refused : {"", "..", " . "})
        EXPECT_EQ(AddBookmark(refused, "http://a/"), 0) << refused;
    EXPECT_EQ(AddBookmark("Files", "file:///etc/passwd"), 0);
    EXPECT_TRUE(filesIn(desktop).empty());
}

TEST(Bookmark, AnEntryThatCannotTakeItsNameIsAFailure) {
    RegSandbox sandbox;
    fs::path desktop = desktopIn(sandbox);
    // A folder of the entry's name: the written entry cannot be renamed over it.
    fs::create_directories(desktop / "Zentrivo.desktop" / "kept");
    EXPECT_EQ(AddBookmark("Zentrivo", "https://zentrivo.example/"), 0);
    // The one name left is the folder made above, so the entry written under another name was
    // removed after the rename failed.
    EXPECT_EQ(filesIn(desktop), std::vector<std::string>{"Zentrivo.desktop"}) << "no leftovers";
    EXPECT_TRUE(fs::is_directory(desktop / "Zentrivo.desktop" / "kept"));
}

TEST(Bookmark, FolderSettingsWrittenByHandNameTheirFolders) {
    struct Case {
        unsigned codePage;
        const char* folder; // UTF-8, as the hive holds it
    } cases[] = {{1252, "Área de trabalho"}, {932, "デスクトップ"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        RegSandbox sandbox;
        const std::string folder = (sandbox.path() / c.folder).string();
        fs::create_directories(folder);
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before the settings are read.
        std::ofstream(sandbox.path() / "settings" / "HKLM.reg")
            << "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Korvath\\Product Registration\\Posting]\n"
               "\"DesktopFolder\"=\"" +
                   folder + "\"\n\"SmbiosTables\"=\"" + folder + "\"\n";
        Mbcs::setCodePage(c.codePage);
        // Paths must come back in the hive's UTF-8 whatever the code page, unlike the wizard's
        // strings, which are converted to it. A converted path would name a folder that does not
        // exist.
        EXPECT_EQ(DesktopFolder(), folder);
        EXPECT_EQ(AddBookmark("Zentrivo", "https://zentrivo.example/"), 1);
        EXPECT_TRUE(fs::exists(fs::path(folder) / "Zentrivo.desktop"));
        EXPECT_EQ(ConfiguredSmbiosFolders().tables, folder);
        Mbcs::setCodePage(1252);
    }
}

TEST(Bookmark, DesktopFolderOfTheDesktopWithoutTheSetting) {
    RegSandbox sandbox;
    // No user-dirs.dirs in the sandbox: the desktop is $HOME/Desktop.
    EXPECT_EQ(DesktopFolder(), (sandbox.path() / "Desktop").string());
    EXPECT_EQ(AddBookmark("Zentrivo", "https://zentrivo.example/"), 0);
    fs::create_directories(sandbox.path() / "Desktop");
    EXPECT_EQ(AddBookmark("Zentrivo", "https://zentrivo.example/"), 1);
    EXPECT_TRUE(fs::exists(sandbox.path() / "Desktop" / "Zentrivo.desktop"));
}
