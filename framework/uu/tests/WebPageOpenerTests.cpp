/*
 * Checks which addresses the opener hands to the browser launcher and when a failure reaches the
 * user as a message box. The recorders take the place of the process-wide launcher and message box
 * hook, so launches and boxes end up in lists the tests can compare. The launcher's fixed result
 * and its stored callback let a test play out a failure at once or one that comes later.
 */
#include "framework/uu/WebPageOpener.h"

#include "platform/kernel/MessageBoxHook.h"
#include "platform/kernel/WebPages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The constructor installs it and the destructor puts the previous launcher back, so it must
// outlive the calls under test and be destroyed in reverse order of installing.
class RecordingLauncher : public BrowserLauncher {
  public:
    explicit RecordingLauncher(bool starts = true) : starts_(starts) {
        previous_ = BrowserLauncher::install(this);
    }
    ~RecordingLauncher() override { BrowserLauncher::install(previous_); }
    bool launch(const std::string& url, LateFailure failedLater) override {
        urls.push_back(url);
        late = std::move(failedLater);
        return starts_;
    }
    std::vector<std::string> urls;
    LateFailure late; // the last launch's

  private:
    bool starts_;
    BrowserLauncher* previous_;
};

class RecordingBoxes : public MessageBoxHook {
  public:
    RecordingBoxes() { previous_ = MessageBoxHook::install(this); }
    ~RecordingBoxes() override { MessageBoxHook::install(previous_); }
    int show(HWND, const char* text, const char*, UINT) override {
        texts.push_back(text);
        return IDOK;
    }
    std::vector<std::string> texts;

  private:
    MessageBoxHook* previous_;
};

TEST(WebPageOpener, OpensOnlyWebAddressesAsOneArgument) {
    RecordingLauncher launcher;
    WebPageOpener opener;
    // Before findBrowser() has succeeded even a valid web address is refused.
    EXPECT_FALSE(opener.openUrl("http://example.com/"));
    EXPECT_TRUE(opener.findBrowser());
    std::string longAddress = "https://example.com/patch?" + std::string(2000, 'q');
    // The spaces and the semicolon must reach launch() unchanged, within the one url string.
    EXPECT_TRUE(opener.openUrl("http://example.com/a b;rm -rf ~"));
    EXPECT_TRUE(opener.openUrl(longAddress.c_str()));
    EXPECT_FALSE(opener.openUrl("file:///etc/passwd"));
    EXPECT_FALSE(opener.openUrl("-h"));
    EXPECT_FALSE(opener.openUrl(nullptr));
    EXPECT_EQ(launcher.urls,
              (std::vector<std::string>{"http://example.com/a b;rm -rf ~", longAddress}));
}

TEST(WebPageOpener, APageNoBrowserOpensIsReportedInABox) {
    RecordingLauncher launcher(false);
    RecordingBoxes boxes;
    WebPageOpener opener;
    opener.findBrowser();
    EXPECT_FALSE(opener.openUrl("file:///etc/passwd"));
    // A refused address brings no box; a failed launch does.
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_FALSE(opener.openUrl("https://example.com/atlas"));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("https://example.com/atlas"), std::string::npos)
        << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find("could not be opened"), std::string::npos) << boxes.texts[0];
}

TEST(WebPageOpener, ABrowserThatFailsAfterTheWaitIsReportedThen) {
    RecordingLauncher launcher;
    RecordingBoxes boxes;
    WebPageOpener opener;
    opener.findBrowser();
    EXPECT_TRUE(opener.openUrl("https://example.com/atlas"));
    EXPECT_TRUE(boxes.texts.empty()); // while it still runs
    ASSERT_TRUE(launcher.late);
    // Runs the callback kept from launch(), as a browser failing after openUrl() returned true
    // would.
    launcher.late();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("https://example.com/atlas"), std::string::npos)
        << boxes.texts[0];
}

} // namespace
