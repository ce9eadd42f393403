#include "platform/kernel/WebPages.h"

#include "platform/kernel/Spawner.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <strings.h>
#include <sys/wait.h>
#include <thread>

namespace {

// How long xdg-open may take to say that it opened nothing. One that runs longer is
// running a browser in the foreground, which has opened the page.
constexpr std::chrono::seconds ANSWER_TIME{3};

// How xdg-open ended, told by the thread that reaps it.
struct Ending {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    int status = 0;
};

class XdgOpenLauncher : public BrowserLauncher {
  public:
    bool launch(const std::string& url) override {
        ProgramStart start;
        start.arguments = {"xdg-open", url};
        // What it says where it finds no browser is for the user's box, not the terminal.
        Spawner spawner(start);
        spawner.connectFile(1, "/dev/null");
        spawner.connectFile(2, "/dev/null");
        pid_t child = 0;
        if (spawner.spawn(child) != 0)
            return false;
        auto ending = std::make_shared<Ending>();
        // Collects the child when it ends, so no zombie is left behind.
        std::thread([child, ending] {
            int status = 0;
            waitpid(child, &status, 0);
            std::lock_guard held(ending->lock);
            ending->status = status;
            ending->done = true;
            ending->ended.notify_all();
        }).detach();
        std::unique_lock held(ending->lock);
        if (!ending->ended.wait_for(held, ANSWER_TIME, [&] { return ending->done; }))
            return true;
        return WIFEXITED(ending->status) && WEXITSTATUS(ending->status) == 0;
    }
};

XdgOpenLauncher xdgOpenLauncher;
std::atomic<BrowserLauncher*> currentLauncher{&xdgOpenLauncher};

} // namespace

BrowserLauncher* BrowserLauncher::install(BrowserLauncher* launcher) {
    return currentLauncher.exchange(launcher ? launcher : &xdgOpenLauncher);
}

bool IsWebAddress(const char* url) {
    return url && (strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0);
}

bool OpenWebPage(const char* url) {
    return IsWebAddress(url) && currentLauncher.load()->launch(url);
}
