// A virtual X server (Xvfb) of a test's (or a benchmark's) own, for running a
// program on a real X display rather than a headless one; it ends with the
// object. Where Xvfb is not installed, display() is empty and the test skips.
#pragma once

#include "platform/kernel/testsupport/TestProgram.h"

#include <string>

class XServer {
  public:
    // One screen of that size and depth ("800x600x24").
    explicit XServer(const std::string& screen = "800x600x24");
    // The DISPLAY value (":N") of the server once it accepts clients; empty
    // when it could not be started.
    const std::string& display() const { return display_; }
    int processId() const { return server_.processId(); }

  private:
    TestProgram server_;
    std::string display_;
};
