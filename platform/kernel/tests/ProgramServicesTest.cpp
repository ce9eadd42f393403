/*
 * Checks three services a program calls by plain functions: strings by number, message boxes and
 * opening web pages. Each has a replaceable part behind it, a table, a hook or a launcher, which a
 * test installs before the call and takes out again before its local object goes away. The last
 * two tests leave the launcher uninstalled and put a script named xdg-open first on PATH, so they
 * cover the real start of a program.
 */
#include "platform/kernel/MessageBoxHook.h"
#include "platform/kernel/StringTable.h"
#include "platform/kernel/WebPages.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

TEST(StringTables, LoadsByIdAndByGroupIdInSixteenBits) {
    const StringTableEntry entries[] = {
        {425, "Application Error"},
        {16248, "ZentrScr.MMS"},
        {17248, "ZentrPic.MMP"},
    };
    StringTable::install(entries);
    char buffer[256];
    EXPECT_EQ(LoadStringA(nullptr, 425, buffer, sizeof buffer), 17);
    EXPECT_STREQ(buffer, "Application Error");
    // The id is cut to 16 bits: 475000 - 7 * 65536 = 16248, and 476000 in the same way gives
    // 17248. The result is the length without the terminator.
    EXPECT_EQ(LoadStringA(nullptr, 475 * 1000 + 0, buffer, sizeof buffer), 12);
    EXPECT_STREQ(buffer, "ZentrScr.MMS");
    EXPECT_EQ(LoadStringA(nullptr, 476 * 1000, buffer, sizeof buffer), 12);
    EXPECT_STREQ(buffer, "ZentrPic.MMP");

    // An unknown id gives 0 and also empties the buffer, which still held the string before.
    EXPECT_EQ(LoadStringA(nullptr, 426, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // Room for 5 bytes means 4 characters and the terminator.
    EXPECT_EQ(LoadStringA(nullptr, 425, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Appl");
    StringTable::install({});
}

// Answers Cancel to whatever it is shown and keeps caption, text and type as one line for
// comparison.
class ScriptedBox : public MessageBoxHook {
  public:
    int show(HWND, const char* text, const char* caption, UINT type) override {
        seen.push_back(std::string(caption) + "|" + text + "|" + std::to_string(type));
        return IDCANCEL;
    }
    std::vector<std::string> seen;
};

TEST(MessageBoxes, GoThroughTheInstalledHook) {
    ScriptedBox box;
    // install() hands back the hook it replaces. The test puts that one back at the end, since box
    // lives on this stack frame.
    MessageBoxHook* previous = MessageBoxHook::install(&box);
    EXPECT_EQ(MessageBoxA(nullptr, "Reinsert the CD", "Missing CD",
                          MB_OKCANCEL | MB_ICONSTOP | MB_SYSTEMMODAL),
              IDCANCEL);
    // 4113 is the three flags together: 1 for OK and Cancel, 16 for the stop icon and 4096 for
    // system modal.
    EXPECT_EQ(box.seen, (std::vector<std::string>{"Missing CD|Reinsert the CD|4113"}));
    EXPECT_EQ(MessageBoxHook::install(previous), &box);
}

TEST(MessageBoxes, WithoutAHookTheyGoToStandardErrorAndNobodyAnswers) {
    testing::internal::CaptureStderr();
    // The byte E9 is é in Windows-1252 and comes out as the UTF-8 bytes C3 A9.
    EXPECT_EQ(MessageBoxA(nullptr, "Caf\xE9 closed.", "Application Error", MB_OK), IDOK);
    // The disc's retry box, whose default is OK: with nobody to answer, Cancel.
    EXPECT_EQ(MessageBoxA(nullptr, "Reinsert the CD", "Missing CD",
                          MB_OKCANCEL | MB_ICONSTOP | MB_SYSTEMMODAL),
              IDCANCEL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Application Error: Caf\xC3\xA9 closed.\nMissing CD: Reinsert the CD\n");
    // With nobody to answer, the button is the one that declines, whatever the default flag says:
    // abort, retry, ignore with the second button as default still gives Abort.
    struct Unanswered {
        UINT type;
        int button;
    } unanswered[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNO, IDNO},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDABORT},
    };
    for (const Unanswered& c : unanswered)
        EXPECT_EQ(MessageBoxHook::unansweredButton(c.type), c.button) << c.type;

    // The default button goes by position: the first unless a flag names the second or third, so
    // yes, no, cancel with MB_DEFBUTTON3 gives Cancel.
    struct Case {
        UINT type;
        int button;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxHook::defaultButton(c.type), c.button) << c.type;
}

// Stands in for the browser: it reports success and keeps the address exactly as it was handed
// over.
class RecordingLauncher : public BrowserLauncher {
  public:
    bool launch(const std::string& url, LateFailure) override {
        urls.push_back(url);
        return true;
    }
    std::vector<std::string> urls;
};

TEST(WebPages, OnlyWebAddressesAreOpenedWhole) {
    RecordingLauncher launcher;
    BrowserLauncher::install(&launcher);
    // 5026 characters, to show that a long address is not cut.
    std::string longAddress = "https://example.com/patch?" + std::string(5000, 'q');
    EXPECT_TRUE(OpenWebPage("http://example.com/a b\"c'$(x)"));
    EXPECT_TRUE(OpenWebPage("HTTPS://EXAMPLE.COM/"));
    EXPECT_TRUE(OpenWebPage(longAddress.c_str()));
    // The cast gives the null pointer the same type as the other entries; a braced list of mixed
    // types would not compile here.
    for (const char* refused : {"ftp://example.com/", "file:///etc/passwd", "javascript:alert(1)",
                                "--help", "http:/one-slash", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(OpenWebPage(refused)) << (refused ? refused : "null");
    // Three addresses in order also prove that no refused one reached the launcher.
    EXPECT_EQ(launcher.urls, (std::vector<std::string>{"http://example.com/a b\"c'$(x)",
                                                       "HTTPS://EXAMPLE.COM/", longAddress}));
    BrowserLauncher::install(nullptr);
}

// xdg-open finding no browser says so and fails: the page is not opened, and what it
// says reaches neither the game's output nor its errors.
TEST(WebPages, XdgOpenThatFindsNoBrowserOpensNothingAndSaysItToNoTerminal) {
    TempFolder folder;
    // The script writes to both streams before it fails, so a leak through either one would show
    // in the captures.
    folder.write("bin/xdg-open", "#!/bin/sh\necho 'xdg-open: no method available' >&2\n"
                                 "echo \"$1\"\nexit 4\n");
    chmod((folder / "bin/xdg-open").c_str(), 0755);
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (folder.path() + "/bin:" + path).c_str(), 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The answer tells of a failure within the wait: nothing is told later.
    std::atomic<bool> toldLater{false};
    const bool opened = OpenWebPage("https://example.com/atlas", [&] { toldLater = true; });
    const std::string output = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(toldLater);
    EXPECT_EQ(output, "");
    EXPECT_EQ(errors, "");
}

TEST(WebPages, XdgOpenGetsTheAddressAsOneArgument) {
    // A stand-in xdg-open first on the search path records its arguments.
    TempFolder folder;
    // The script writes seen.tmp and then renames it, so once "seen" exists its content is
    // complete.
    folder.write("bin/xdg-open",
                 "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/../seen.tmp\"\n"
                 "mv \"$(dirname \"$0\")/../seen.tmp\" \"$(dirname \"$0\")/../seen\"\n");
    chmod((folder / "bin/xdg-open").c_str(), 0755);
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (folder.path() + "/bin:" + path).c_str(), 1);

    // A shell would act on the &, the ; and the $( ) here; run by one, the address would leave a
    // file "pwned" in the current folder.
    const char* address = "https://example.com/x?a=1&b=$(touch pwned);c";
    EXPECT_TRUE(OpenWebPage(address));
    // OpenWebPage may return before the script has finished, so the test waits up to 5 seconds
    // (500 times 10 ms) for its file.
    for (int i = 0; i < 500 && !std::filesystem::exists(folder / "seen"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(folder.read("seen"), std::string("1|") + address);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

} // namespace
