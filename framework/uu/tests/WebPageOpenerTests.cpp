#include "framework/uu/WebPageOpener.h"

#include "platform/kernel/WebPages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingLauncher : public BrowserLauncher {
  public:
    RecordingLauncher() { previous_ = BrowserLauncher::install(this); }
    ~RecordingLauncher() override { BrowserLauncher::install(previous_); }
    bool launch(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
    std::vector<std::string> urls;

  private:
    BrowserLauncher* previous_;
};

TEST(WebPageOpener, OpensOnlyWebAddressesAsOneArgument) {
    RecordingLauncher launcher;
    WebPageOpener opener;
    EXPECT_FALSE(opener.openUrl("http://example.com/"));
    EXPECT_TRUE(opener.findBrowser());
    std::string longAddress = "https://example.com/patch?" + std::string(2000, 'q');
    EXPECT_TRUE(opener.openUrl("http://example.com/a b;rm -rf ~"));
    EXPECT_TRUE(opener.openUrl(longAddress.c_str()));
    EXPECT_FALSE(opener.openUrl("file:///etc/passwd"));
    EXPECT_FALSE(opener.openUrl("-h"));
    EXPECT_FALSE(opener.openUrl(nullptr));
    EXPECT_EQ(launcher.urls,
              (std::vector<std::string>{"http://example.com/a b;rm -rf ~", longAddress}));
}

} // namespace
