// Two copies of the game as two processes of the test program: each runs one test of the
// program (the copy test) with a home folder of its own, which holds its data, configuration
// and runtime folders and its network.ini, and reports through files in that folder: its
// result, and markers the copy and the test leave for each other. The copies share the test
// process's network and its ports (cmake/TestEnvironment.h), which the test hands them.
#pragma once

#include "cmake/TestEnvironment.h"
#include "framework/uu/testsupport/TempFolder.h"
#include "matchmaker/MatchService.h"
#include "platform/kernel/testsupport/TestProgram.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace networkcopies {

using Clock = std::chrono::steady_clock;

// The variable's value, or null when it is unset or empty.
inline const char* env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value ? value : nullptr;
}

// In a copy: the file the copy reports to (ZV_COPY_RESULT), or null outside a copy.
inline const char* copyResult() {
    return env("ZV_COPY_RESULT");
}

// A copy's stage time in the file "clock" of its home, shared with its partner and the test:
// the milliseconds since the copy began its network phase plus 1 (0 before it began), or
// CLOCK_ENDED once it has ended. Mapped, null when there is none; munmap frees it.
constexpr uint32_t CLOCK_ENDED = UINT32_MAX;
inline std::atomic<uint32_t>* mapClock(const char* path) {
    const int fd = path != nullptr ? open(path, O_RDWR | O_CLOEXEC) : -1;
    void* shared = fd >= 0
                       ? mmap(nullptr, sizeof(uint32_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
    if (fd >= 0)
        close(fd);
    return shared != MAP_FAILED ? static_cast<std::atomic<uint32_t>*>(shared) : nullptr;
}

// In a copy: the two copies' stage clocks move together. Before each cycle the copy waits
// until its partner's stage time is at most SLACK behind the time the cycle steps to (or the
// partner has ended, or the deadline has come), so a partner that runs slower on a loaded
// machine, or starts later, never looks to this copy's network time-outs (10 s of stage time
// and more) like a partner that does not answer. The one behind may always step (a cycle is
// shorter than SLACK), so the two never wait for each other.
class CopyClock {
  public:
    static constexpr uint32_t SLACK = 1000;

    // From the stage time now on, which is when the copy's network phase begins.
    CopyClock(uint32_t now, Clock::time_point deadline)
        : own_(mapClock(env("ZV_COPY_CLOCK"))), partner_(mapClock(env("ZV_COPY_PARTNER_CLOCK"))),
          start_(now), deadline_(deadline) {
        publish(now);
    }
    ~CopyClock() {
        if (own_ != nullptr)
            own_->store(CLOCK_ENDED);
        for (std::atomic<uint32_t>* clock : {own_, partner_})
            if (clock != nullptr)
                munmap(clock, sizeof(uint32_t));
    }
    CopyClock(const CopyClock&) = delete;
    CopyClock& operator=(const CopyClock&) = delete;

    // Publishes the stage time now and waits until the copy may step to next.
    void pace(uint32_t now, uint32_t next) {
        publish(now);
        while (partner_ != nullptr && Clock::now() < deadline_) {
            const uint32_t partner = partner_->load();
            if (partner == CLOCK_ENDED || (partner > 0 && partner - 1 + SLACK >= next - start_))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

  private:
    void publish(uint32_t now) {
        if (own_ != nullptr)
            own_->store(now - start_ + 1);
    }

    std::atomic<uint32_t>* own_;
    std::atomic<uint32_t>* partner_;
    uint32_t start_;
    Clock::time_point deadline_;
};

// In a copy: leaves the marker beside the result; whether the test left one.
inline void mark(const char* marker) {
    std::ofstream(std::string(copyResult()) + "." + marker) << marker << '\n';
}
inline bool marked(const char* marker) {
    return std::ifstream(std::string(copyResult()) + "." + marker).good();
}

struct Copy {
    Copy() { home.write("clock", std::string(sizeof(uint32_t), '\0')); }

    TempFolder home;
    std::optional<TestProgram> program;

    // The result's lines.
    std::vector<std::string> result() const {
        std::ifstream in(home.file("result"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::string firstLine() const {
        const std::vector<std::string> lines = result();
        return lines.empty() ? "" : lines.front();
    }
    bool hasMarker(const char* marker) const {
        return std::ifstream(home.file(std::string("result.") + marker)).good();
    }
    void leaveMarker(const char* marker) const {
        home.write(std::string("result.") + marker, std::string(marker) + "\n");
    }
    // For a copy the test killed: its partner no longer waits for its clock.
    void endClock() const {
        if (std::atomic<uint32_t>* clock = mapClock(home.file("clock").c_str())) {
            clock->store(CLOCK_ENDED);
            munmap(clock, sizeof(uint32_t));
        }
    }
};

// Both copies have left the marker (false once one of them has ended, or at the deadline).
inline bool bothMarked(Copy& a, Copy& b, const char* marker, Clock::time_point deadline) {
    const auto step = std::chrono::milliseconds(25);
    while (Clock::now() < deadline) {
        if (a.hasMarker(marker) && b.hasMarker(marker))
            return true;
        if (a.program->ended(step) || b.program->ended(step))
            return false;
    }
    return false;
}

// Starts the copy test of this program as a copy whose network.ini holds the settings lines
// after the two flags, paced by its partner's clock; variables ("NAME=value") are added to
// its environment. False when it could not be started.
inline bool spawnCopy(Copy& copy, const Copy& partner, const char* copyTest,
                      const std::string& settingsLines, const std::vector<std::string>& variables) {
    copy.home.makeFolder("data");
    copy.home.makeFolder("config");
    copy.home.makeFolder("run");
    copy.home.write("network.ini",
                    "Internet=1\r\nLAN=1\r\nBroadcastAddress=127.255.255.255\r\n" + settingsLines);
    std::vector<std::string> settings = {
        "ZENTRIVO_DATA=" + copy.home.file("data"),
        "ZENTRIVO_CONFIG=" + copy.home.file("config"),
        "ZENTRIVO_NETWORK_INI=" + copy.home.file("network.ini"),
        "XDG_RUNTIME_DIR=" + copy.home.file("run"),
        "ZV_COPY_RESULT=" + copy.home.file("result"),
        "ZV_COPY_CLOCK=" + copy.home.file("clock"),
        "ZV_COPY_PARTNER_CLOCK=" + partner.home.file("clock"),
    };
    settings.insert(settings.end(), variables.begin(), variables.end());
    ProgramStart start;
    start.arguments = {"/proc/self/exe", std::string("--gtest_filter=") + copyTest};
    start.environment = settings;
    ProgramStreams streams;
    streams.output.kind = streams.errors.kind = ProgramSink::Inherited;
    copy.program.emplace(start, streams);
    return copy.program->error() == 0;
}

// Waits for the copy within the deadline; kills it past the deadline. True when it ended
// with status 0.
inline bool waitFor(Copy& copy, Clock::time_point deadline) {
    return copy.program->finish(deadline - Clock::now()).succeeded();
}

// The first of the test process's ports that its tests hand out: the copies' and the
// service's, from here up to eight ports on.
inline uint16_t basePort() {
    return testenv::port(testenv::DISCOVERY_PORT + 1);
}

inline std::string port(const char* name, uint16_t value) {
    return std::string(name) + "=" + std::to_string(value) + "\r\n";
}

// The settings of two copies that find each other on the local network on loopback, from
// the base port on: crossed discovery ports and one game port.
inline std::vector<std::string> localNetworkPair(uint16_t base) {
    const std::string game = port("GamePort", uint16_t(base + 2));
    return {port("DiscoveryPort", base) + port("DiscoveryPeerPort", uint16_t(base + 1)) + game,
            port("DiscoveryPort", uint16_t(base + 1)) + port("DiscoveryPeerPort", base) + game};
}

// A match-making service on loopback for the test's life; settings() names it to a copy,
// with the game port from the base port on.
class LoopbackMatchMaker {
  public:
    LoopbackMatchMaker() : port_(service_.bind("127.0.0.1", 0)) {
        if (port_ > 0)
            serving_ = std::thread([this] { service_.run(); });
    }
    ~LoopbackMatchMaker() {
        if (serving_.joinable()) {
            service_.stop();
            serving_.join();
        }
    }
    bool running() const { return port_ > 0; }
    std::string settings(uint16_t base) const {
        return "MatchMaker=127.0.0.1:" + std::to_string(port_) + "\r\n" +
               port("GamePort", uint16_t(base + 3));
    }

  private:
    MatchBoard board_;
    MatchService service_{board_};
    int port_;
    std::thread serving_;
};

} // namespace networkcopies
