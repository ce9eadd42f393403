// A cancel that one thread gives and others watch: a program run, a socket
// wait or a pause ends once it is given. It stays given until cleared, so a
// wait that begins after it ends at once. Cancel and the waits from any
// thread; clear when no wait is in progress.
#pragma once

#include <chrono>

class Cancellation {
  public:
    Cancellation();
    ~Cancellation();
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

    // False only when the system refused to record it.
    bool cancel();
    void clear();
    bool cancelled() const;
    // Waits up to the time for the cancel; true when it was given.
    bool waitFor(std::chrono::milliseconds time) const;

    // Readable while the cancel is given, for the platform's own waits to
    // watch beside what they wait on.
    int descriptor() const { return descriptor_; }

  private:
    int descriptor_;
};
