// Opens web pages named by the game's data in the user's browser. The address is handed
// to the system's opener as one argument, never through a shell, and only http and https
// addresses are opened; no browser command is taken from settings or data.
// Any thread; owns nothing.
#pragma once

class WebPageOpener {
  public:
    WebPageOpener() = default;

    // Marks the system's opener as the browser; true when it is available.
    bool findBrowser();
    // Opens the address when a browser was found; false when nothing was started. A web
    // address that no browser could be started for is reported in a message box: at once,
    // or, when the browser fails only after the wait, then (from another thread, while the
    // game goes on). Nothing is said while it still runs.
    bool openUrl(const char* address);

    bool browserFound() const { return found_; }

  private:
    bool found_ = false;
};
