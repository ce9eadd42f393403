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

// How long the launch waits for xdg-open to say that it opened nothing. One that runs
// longer is running a browser in the foreground, or still trying one, and is watched on.
constexpr std::chrono::seconds ANSWER_TIME{3};

// How xdg-open ended, told by the thread that reaps it, and whether the launch had
// already answered that it runs.
struct Ending {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    bool answered = false;
    int status = 0;
};

bool succeeded(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class XdgOpenLauncher : public BrowserLauncher {
  public:
    bool launch(const std::string& url, LateFailure failedLater) override {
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
        // Collects the child when it ends, so no zombie is left behind, and tells of a
        // failure that comes after the answer.
        std::thread([child, ending, failedLater = std::move(failedLater)] {
            int status = 0;
            waitpid(child, &status, 0);
            bool late = false;
            {
                std::lock_guard held(ending->lock);
                ending->status = status;
                ending->done = true;
                late = ending->answered;
                ending->ended.notify_all();
            }
            if (late && !succeeded(status) && failedLater)
                failedLater();
        }).detach();
        std::unique_lock held(ending->lock);
        if (!ending->ended.wait_for(held, ANSWER_TIME, [&] { return ending->done; })) {
            ending->answered = true;
            return true;
        }
        return succeeded(ending->status);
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

bool OpenWebPage(const char* url, BrowserLauncher::LateFailure failedLater) {
    return IsWebAddress(url) && currentLauncher.load()->launch(url, std::move(failedLater));
}
