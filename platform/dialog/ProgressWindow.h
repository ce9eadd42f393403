// A window of our own programs that shows how a task goes: a line of text over
// a progress bar, then the task's result with OK to close it. It cannot be
// closed before it has the result. Made, run and destroyed on the main thread;
// the show calls may come from any thread and reach the window there in the
// order they were made. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class ProgressWindow {
  public:
    ProgressWindow(const std::string& title, const std::string& text);
    ~ProgressWindow();

    // The bar at done of total; full when total is 0.
    void showProgress(std::uintmax_t done, std::uintmax_t total);
    // The result in place of the text, with the bar full; OK now closes the window.
    void showDone(const std::string& text);
    // The same with the bar hidden, for a task that failed.
    void showFailed(const std::string& text);
    // Shows the window and returns once it is closed.
    void run();

  private:
    class Dialog;
    std::unique_ptr<Dialog> dialog_;
};
