// The set-up's Web page button in the whole game on the headless display, where no web
// browser can be opened: a stand-in xdg-open first on the search path says it found none and
// fails, as xdg-open does without a browser, at once or only after the game has stopped
// waiting for it. The player is told in a box that names the address, when it fails.
#include "framework/uu/testsupport/TempFolder.h"
#include "game/flow/testsupport/WholeGameRun.h"
#include "platform/kernel/WebPages.h"

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

using namespace gamerun;

namespace {

class WebPageTest : public WholeGameRun {
  protected:
    explicit WebPageTest(
        std::string opener = "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 4\n")
        : WholeGameRun("webpage"), opener_(std::move(opener)) {}
    void SetUp() override {
        WholeGameRun::SetUp();
        folder.makeFolder("bin");
        folder.write("bin/xdg-open", opener_);
        chmod(folder.file("bin/xdg-open").c_str(), 0755);
        path = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (folder.file("bin") + ":" + path).c_str(), 1);
        BrowserLauncher::install(nullptr); // xdg-open itself
    }
    void TearDown() override {
        setenv("PATH", path.c_str(), 1);
        WholeGameRun::TearDown();
    }

    // Whether the box that says no browser could be started names the address.
    static bool saysNoBrowser(const std::string& box) {
        return box.find("https://zentrivo.example/") != std::string::npos &&
               box.find("no web browser") != std::string::npos;
    }
    bool clickTheWebPageButton(HWND window) {
        return clickOn(
            window, [] { return buttonRect(currentScene()->getLayout(), EVENT_WEB_PAGE, 0); },
            "the Web page button");
    }

    TempFolder folder;
    std::string path;

  private:
    std::string opener_;
};

TEST_F(WebPageTest, WithNoBrowserTheWebPageButtonShowsTheAddressInABox) {
    const int result = runGame([&](HWND window) {
        if (!signInNewPlayer(window, "Robin") || !clickTheWebPageButton(window))
            return;
        settle();
        quitFromTheSetup(window);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    const std::vector<std::string> shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(saysNoBrowser(shown[0])) << shown[0];
}

// xdg-open runs on past the game's wait, as it does trying a console browser without a
// terminal, and fails when the test lets it (within a minute in any case).
class LateFailingBrowserTest : public WebPageTest {
  protected:
    LateFailingBrowserTest()
        : WebPageTest(
              "#!/bin/sh\nfor i in $(seq 600); do\n"
              "  [ -e \"$(dirname \"$0\")/fail\" ] && exit 3\n  sleep 0.1\ndone\nexit 3\n") {}
};

TEST_F(LateFailingBrowserTest, NothingIsSaidWhileItRunsAndTheBoxComesWhenItFails) {
    bool quietWhileRunning = false;
    const int result = runGame([&](HWND window) {
        if (!signInNewPlayer(window, "Robin") || !clickTheWebPageButton(window))
            return;
        // The click is taken once the wait is over: the game goes on, and says nothing.
        settle();
        quietWhileRunning = !stageLost && boxes.shown().empty();
        folder.write("bin/fail", "");
        for (int i = 0; i < 3000 && boxes.shown().empty(); ++i) { // 30 s for the opener
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        quitFromTheSetup(window);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(quietWhileRunning);
    const std::vector<std::string> shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(saysNoBrowser(shown[0])) << shown[0];
}

} // namespace
