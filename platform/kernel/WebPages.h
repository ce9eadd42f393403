// Opening a web page in the user's browser: the address goes, as one
// argument, to "xdg-open", started directly (never through a shell), its
// output discarded. Only http and https addresses are opened. xdg-open that
// ends within a few seconds in failure (no browser found) opened nothing; one
// that is still running then is watched on: it may run a browser, or fail
// later (a console browser it falls back on, with no terminal), which the
// caller hears of then. The launch goes through a replaceable hook, so tests
// open nothing. Any thread.
#pragma once

#include <functional>
#include <string>

class BrowserLauncher {
  public:
    virtual ~BrowserLauncher() = default;
    // Called, on a thread of the launcher's, when the browser that was still
    // starting at the answer fails after it.
    using LateFailure = std::function<void()>;

    // Starts the browser on a checked address; false when none could be
    // started. May wait a few seconds for the answer.
    virtual bool launch(const std::string& url, LateFailure failedLater) = 0;

    // Installs a launcher (not owned) and returns the one it replaces; null
    // puts the xdg-open launcher back.
    static BrowserLauncher* install(BrowserLauncher* launcher);
};

// True for an http or https address (in either letter case).
bool IsWebAddress(const char* url);

// Opens the address when it is a web address; false when it is not or the
// browser could not be started. When the browser is still starting at the
// answer and fails later, failedLater (if any) is called then, once, on
// another thread. Addresses may be of any length.
bool OpenWebPage(const char* url, BrowserLauncher::LateFailure failedLater = {});
