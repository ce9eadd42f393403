// The program matchmaker started for a test on 127.0.0.1, on a free port or the one given,
// holding as many connections as it holds by default or as given; killed when the test is
// done. Every wait gives up after a few seconds.
#pragma once

#include "platform/kernel/testsupport/ProcessFigures.h"
#include "platform/kernel/testsupport/TestProgram.h"

#include <cstdint>
#include <string>

class ServiceProcess {
  public:
    explicit ServiceProcess(int port = 0, unsigned connections = 0);

    // The port the program said it listens on, or 0.
    uint16_t port() const { return port_; }
    // Its resident size in kilobytes, or -1.
    long residentKilobytes() const { return status("VmRSS:"); }
    // How many threads it runs, or -1.
    long threads() const { return status("Threads:"); }
    // The processor time it has used, or -1.
    double processorSeconds() const {
        return ProcessFigures::processorSeconds(program_.processId());
    }
    // How many files (sockets among them) it holds open.
    long openFiles() const;
    // Its exit status once it has ended (within seconds), or -1.
    int exitStatus(int seconds);
    // What it wrote to standard error (once it has ended).
    const std::string& errorOutput() const { return end_.errors; }

  private:
    long status(const std::string& key) const {
        return ProcessFigures::status(program_.processId(), key);
    }

    TestProgram program_;
    uint16_t port_ = 0;
    ProgramResult end_;
};
