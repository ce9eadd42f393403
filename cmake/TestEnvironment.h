// What every test process is given before its tests run (cmake/TestEnvironment.cpp): a home
// of its own with its data, configuration and runtime folders and its network.ini, a network
// namespace of its own where the process may make one, and a block of ports that no other
// process running at the same time holds. The processes a test starts share its namespace
// and its ports; the test hands each of them the ports it is to use.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace testenv {

constexpr int PORT_COUNT = 16;
// The ports of the process's network.ini.
constexpr int GAME_PORT = 0, DISCOVERY_PORT = 1;

// The process's port number index, 0 to PORT_COUNT - 1, in host byte order. GAME_PORT and
// DISCOVERY_PORT are its network.ini's; the others are free for its tests to hand out.
uint16_t port(int index);

// The process's home folder, removed when the process ends: a place for files of its own
// beside its data/, config/ and run/ folders (a process a test starts shares the test's).
std::string home();

// How long a test of this build may take (ZV_TEST_TIMEOUT, after which CTest ends it): the
// sanitizer builds take longer. Tests that wait for other processes bound their waits by a
// share of it, so that they end with what they saw before CTest ends them.
constexpr std::chrono::seconds TIME_LIMIT{ZV_TEST_TIMEOUT};

} // namespace testenv
