// squid or tinyproxy started for a test: listening on 127.0.0.1 at the port
// given, relaying to any address, with its configuration (and what it writes)
// in a folder of the test's own; ended when the test is done. Neither caches, writes logs or looks
// names up outside the machine.
#pragma once

#include "platform/kernel/testsupport/TestProgram.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class ProxyProgram {
  public:
    enum Kind { Squid, Tinyproxy };
    // extraConfiguration: lines added to the program's configuration.
    ProxyProgram(Kind kind, const std::filesystem::path& folder, uint16_t port,
                 const std::string& extraConfiguration = "");
    ~ProxyProgram();
    ProxyProgram(const ProxyProgram&) = delete;
    ProxyProgram& operator=(const ProxyProgram&) = delete;

    // Empty once it listens, else why it does not.
    const std::string& failure() const { return failure_; }
    uint16_t port() const { return port_; }
    static const char* name(Kind kind) { return kind == Squid ? "squid" : "tinyproxy"; }

  private:
    void start(Kind kind, const std::string& configuration);
    void waitUntilListening();

    std::filesystem::path folder_;
    uint16_t port_;
    std::optional<TestProgram> program_;
    std::string failure_;
};
