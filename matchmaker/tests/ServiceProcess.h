// The program matchmaker started for a test on 127.0.0.1, on a free port or the one given;
// killed when the test is done. Every wait gives up after a few seconds.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

class ServiceProcess {
  public:
    explicit ServiceProcess(int port = 0);
    ~ServiceProcess();

    // The port the program said it listens on, or 0.
    uint16_t port() const { return port_; }
    // Its resident size in kilobytes, or -1.
    long residentKilobytes() const { return status("VmRSS:"); }
    // How many threads it runs, or -1.
    long threads() const { return status("Threads:"); }
    // How many files (sockets among them) it holds open.
    long openFiles() const;
    // Its exit status once it has ended (within seconds), or -1.
    int exitStatus(int seconds);
    // What it wrote to standard error (once it has ended).
    std::string errorOutput();

  private:
    long status(const std::string& key) const;
    std::string readLine(int fd, int milliseconds);

    pid_t pid_ = -1;
    int output_ = -1;
    int errors_ = -1;
    uint16_t port_ = 0;
    bool ended_ = false;
    int status_ = 0;
};
