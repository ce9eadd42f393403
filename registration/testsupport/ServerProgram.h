// squid, tinyproxy or nginx started for a test: listening on 127.0.0.1 at
// the port given, with its configuration (and what it writes) in a folder of
// the test's own; ended when the test is done. The proxies relay to any
// address; none of them caches, logs outside its folder or looks names up
// outside the machine.
#pragma once

#include "platform/kernel/testsupport/TestProgram.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class ServerProgram {
  public:
    enum Kind { Squid, Tinyproxy, Nginx };
    // extraConfiguration: lines added to the program's configuration; for
    // nginx, to its one server, whose files are the folder's html/.
    ServerProgram(Kind kind, const std::filesystem::path& folder, uint16_t port,
                  const std::string& extraConfiguration = "");
    ~ServerProgram();
    ServerProgram(const ServerProgram&) = delete;
    ServerProgram& operator=(const ServerProgram&) = delete;

    // Empty once it listens, else why it does not.
    const std::string& failure() const { return failure_; }
    uint16_t port() const { return port_; }
    const std::filesystem::path& folder() const { return folder_; }
    static const char* name(Kind kind);

    // nginx: the requests it has answered, one line each: the request
    // target, the Host and the Via header ("-" for none), between "|".
    // Waits (bounded) until there are at least that many.
    std::vector<std::string> served(std::size_t atLeast = 0) const;

  private:
    void start(Kind kind, const std::string& configuration);
    void waitUntilListening();

    std::filesystem::path folder_;
    uint16_t port_;
    std::optional<TestProgram> program_;
    std::string failure_;
};
