// The set-up's Web page button in the whole game on the headless display, where no web
// browser can be opened: a stand-in xdg-open first on the search path says it found none and
// fails, as xdg-open does without a browser. The player is told in a box that names the
// address.
#include "framework/uu/testsupport/TempFolder.h"
#include "game/flow/testsupport/WholeGameRun.h"
#include "platform/kernel/WebPages.h"

#include <cstdlib>
#include <sys/stat.h>

using namespace gamerun;

namespace {

class WebPageTest : public WholeGameRun {
  protected:
    WebPageTest() : WholeGameRun("webpage") {}
    void SetUp() override {
        WholeGameRun::SetUp();
        folder.makeFolder("bin");
        folder.write("bin/xdg-open",
                     "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 4\n");
        chmod(folder.file("bin/xdg-open").c_str(), 0755);
        path = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (folder.file("bin") + ":" + path).c_str(), 1);
        BrowserLauncher::install(nullptr); // xdg-open itself
    }
    void TearDown() override {
        setenv("PATH", path.c_str(), 1);
        WholeGameRun::TearDown();
    }

    TempFolder folder;
    std::string path;
};

TEST_F(WebPageTest, WithNoBrowserTheWebPageButtonShowsTheAddressInABox) {
    const int result = runGame([&](HWND window) {
        if (!signInNewPlayer(window, "Robin") ||
            !clickOn(
                window, [] { return buttonRect(currentScene()->getLayout(), EVENT_WEB_PAGE, 0); },
                "the Web page button"))
            return;
        settle();
        quitFromTheSetup(window);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    const std::vector<std::string> shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("https://zentrivo.example/"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("no web browser"), std::string::npos) << shown[0];
}

} // namespace
