// The program matchmaker started for a test on 127.0.0.1, on a free port or the one given,
// holding as many connections as it holds by default or as given, with settings added to its
// environment; killed when the test is done. What it writes to standard error goes to a file
// of its own, readable while it runs. Every wait gives up after a few seconds.
#pragma once

#include "platform/kernel/testsupport/ProcessFigures.h"
#include "platform/kernel/testsupport/TestProgram.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class ServiceProcess {
  public:
    explicit ServiceProcess(int port = 0, unsigned connections = 0,
                            std::vector<std::string> environment = {});
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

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
    // How many connections to its port wait for it to take them.
    long connectionsWaiting() const;
    void signal(int number) const { program_.signal(number); }
    // Its exit status once it has ended (within the time), or -1.
    int exitStatus(std::chrono::steady_clock::duration time);
    // What it has written to standard error so far.
    std::string errorOutput() const;

  private:
    long status(const std::string& key) const {
        return ProcessFigures::status(program_.processId(), key);
    }

    std::string errors_; // the file of its standard error
    TestProgram program_;
    uint16_t port_ = 0;
};
