// Debian's nginx as the anchor of the match-making benchmark: started on a free port of
// 127.0.0.1 with a prefix and configuration of its own in a fresh folder, one worker a
// processor (as the service has one thread a processor), answering every request with one
// fixed reply and closing, as the service does. Ended with the benchmark.
#pragma once

#include "platform/kernel/testsupport/TestProgram.h"

#include <cstdint>
#include <optional>
#include <string>

class NginxAnchor {
  public:
    static constexpr char PROGRAM[] = "/usr/sbin/nginx";

    NginxAnchor();
    ~NginxAnchor();
    NginxAnchor(const NginxAnchor&) = delete;
    NginxAnchor& operator=(const NginxAnchor&) = delete;

    // The port it answers on, or 0 when it did not start.
    uint16_t port() const { return port_; }
    // Over the master and its workers.
    double processorSeconds() const;
    long residentKilobytes() const;

  private:
    std::string folder_;
    uint16_t port_ = 0;
    std::optional<TestProgram> nginx_;
};
