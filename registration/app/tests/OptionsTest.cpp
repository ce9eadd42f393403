/*
 * Feeds command lines through a small CWinApp and checks the options, the leftover plain words and
 * the console output. The parse helper does the whole run and returns all three in one value, so
 * each test only compares fields.
 */
#include "registration/app/RegOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
    RegOptions options;
    std::vector<std::string> plain;
    std::string console;
};

Parsed parse(std::vector<std::string> words) {
    // Parsing happens inside InitInstance, as in a real application; returning FALSE then ends Run
    // without entering a message loop.
    struct App : CWinApp {
        explicit App(CRegCommandLineInfo& info) : info(info) {}
        BOOL InitInstance() override {
            ParseCommandLine(info);
            return FALSE;
        }
        CRegCommandLineInfo& info;
    };
    Parsed parsed;
    CRegCommandLineInfo info(parsed.options);
    App app(info);
    // argv starts with a program name, as main would get it. The other pointers lead into the
    // strings of words, which must not change or move until Run is over.
    std::vector<char*> argv{const_cast<char*>("registration")};
    for (std::string& word : words)
        argv.push_back(word.data());
    // Capture has to surround Run, since unknown parameters are reported on standard output.
    testing::internal::CaptureStdout();
    app.Run(static_cast<int>(argv.size()), argv.data());
    parsed.console = testing::internal::GetCapturedStdout();
    for (const CString& word : parsed.options.plainParameters)
        parsed.plain.push_back(word.str());
    return parsed;
}

} // namespace

TEST(Options, DefaultsWithoutArguments) {
    Parsed parsed = parse({});
    EXPECT_EQ(parsed.options.lang.str(), "NotSpecified");
    // The default keeps its capital, while values from the command line arrive in lower case, so
    // comparisons with an option should ignore case.
    EXPECT_EQ(parsed.options.connect.str(), "Yes");
    EXPECT_EQ(parsed.options.timeout.str(), "45");
    EXPECT_EQ(parsed.options.splashdelay.str(), "6");
    EXPECT_EQ(parsed.options.registerLater.str(), "Yes");
    EXPECT_EQ(parsed.console, "");
}

TEST(Options, KeysMatchWithoutCaseAndValuesAreLowerCased) {
    Parsed parsed =
        parse({"/LANG=FRENCH", "-connect=DirectIP", "/registerlater=NO", "/Timeout=10"});
    EXPECT_EQ(parsed.options.lang.str(), "french");
    EXPECT_EQ(parsed.options.connect.str(), "directip");
    EXPECT_EQ(parsed.options.registerLater.str(), "no");
    EXPECT_EQ(parsed.options.timeout.str(), "10");
    EXPECT_EQ(parsed.console, "");
}

TEST(Options, UnknownSwitchesAreReportedAndPlainWordsKept) {
    Parsed parsed = parse({"ABC", "/foo=1", "/connect", "DEF", "/bios=yes=really"});
    // A known key without "=" is reported as unknown too, so "/connect" leaves the default "Yes"
    // standing. The message shows the word without its slash.
    EXPECT_EQ(parsed.console, "Unknown Parameter: foo=1\nUnknown Parameter: connect\n");
    EXPECT_EQ(parsed.options.connect.str(), "Yes");
    EXPECT_EQ(parsed.options.bios.str(), "yes=really"); // split at the first "="
    EXPECT_EQ(parsed.plain, (std::vector<std::string>{"ABC", "DEF"}));
}

TEST(Options, ARepeatedKeyKeepsTheLastValue) {
    Parsed parsed = parse({"/splashdelay=2", "/SPLASHDELAY=3"});
    EXPECT_EQ(parsed.options.splashdelay.str(), "3");
}
