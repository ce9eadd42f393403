// The machine's IPv4 interfaces that are up: address and broadcast address (0 when the
// interface has none), in network byte order, loopback included. Any thread.
#pragma once

#include <cstdint>
#include <vector>

struct LocalInterface {
    std::uint32_t address = 0;
    std::uint32_t broadcast = 0;
};

std::vector<LocalInterface> GetLocalInterfaces();
