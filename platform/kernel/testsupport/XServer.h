// A virtual X server (Xvfb) of a test's (or a benchmark's) own, for running a
// program on a real X display rather than a headless one; it ends with the
// object. Where Xvfb is not installed, display() is empty and the test skips.
#pragma once

#include "platform/kernel/testsupport/TestProgram.h"

#include <cstdint>
#include <string>
#include <vector>

class XServer {
  public:
    // One screen of that size and depth ("800x600x24"). With a folder, the screen is
    // black where no window is, and its picture is kept there (screen()).
    explicit XServer(const std::string& screen = "800x600x24", const std::string& folder = "");
    // The DISPLAY value (":N") of the server once it accepts clients; empty
    // when it could not be started.
    const std::string& display() const { return display_; }
    int processId() const { return server_.processId(); }

    // What the screen shows now, as 0xRRGGBB pixels a row after another; empty without a
    // folder or a picture of a 32-bit depth.
    struct Screen {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
    };
    Screen screen() const;

  private:
    TestProgram server_;
    std::string display_;
    std::string folder_;
};
