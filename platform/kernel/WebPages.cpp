#include "platform/kernel/WebPages.h"

#include "platform/kernel/ProgramStart.h"

#include <atomic>
#include <strings.h>
#include <sys/wait.h>
#include <thread>

namespace {

class XdgOpenLauncher : public BrowserLauncher {
  public:
    bool launch(const std::string& url) override {
        ProgramStart start;
        start.arguments = {"xdg-open", url};
        int child = 0;
        if (StartProgram(start, child) != 0)
            return false;
        // Collects the child when it ends, so no zombie is left behind.
        std::thread([child] { waitpid(child, nullptr, 0); }).detach();
        return true;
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
