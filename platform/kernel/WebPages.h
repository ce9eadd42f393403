// Opening a web page in the user's browser: the address goes, as one
// argument, to "xdg-open", started directly (never through a shell), its
// output discarded. Only http and https addresses are opened. xdg-open that
// ends at once in failure (no browser found) opened nothing; one that is still
// running after a few seconds runs a browser. The launch goes through a
// replaceable hook, so tests open nothing. Any thread.
#pragma once

#include <string>

class BrowserLauncher {
  public:
    virtual ~BrowserLauncher() = default;
    // Starts the browser on a checked address; false when none could be
    // started. May wait a few seconds for the answer.
    virtual bool launch(const std::string& url) = 0;

    // Installs a launcher (not owned) and returns the one it replaces; null
    // puts the xdg-open launcher back.
    static BrowserLauncher* install(BrowserLauncher* launcher);
};

// True for an http or https address (in either letter case).
bool IsWebAddress(const char* url);

// Opens the address when it is a web address; false when it is not or the
// browser could not be started. Addresses may be of any length.
bool OpenWebPage(const char* url);
