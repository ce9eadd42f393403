// What the match-making service tells its operator, a line at a time, for journald or a log
// file to keep: a line when it starts (the address and port, the processors and threads, the
// connection limit), one when it stops, and between them a summary after each interval (a
// minute) in which anything was refused or cut: the counts by reason and the addresses with
// the most. It names no player: of addresses only those of what was refused or cut, never a
// cookie, a mode or a grade. Any thread.
#pragma once

#include "platform/kernel/Cancellation.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

class ServiceLog {
  public:
    enum class Reason {
        ConnectionPastShare, // a connection past its address's share, closed at once
        CookiePastShare,     // a cookie past its address's share of the board (503)
        Malformed,           // a request whose head was refused
        Silent,              // a connection cut with nothing sent
        Slow,                // a connection cut with its request not whole
    };
    static constexpr size_t REASONS = 5;
    static constexpr size_t TOP = 3;           // addresses a summary names
    static constexpr size_t ADDRESSES = 10000; // counted apart in one interval, at most

    using Write = std::function<void(const std::string& line)>;

    // write: takes each line, without its end.
    explicit ServiceLog(Write write, std::chrono::milliseconds interval = std::chrono::minutes(1));
    ~ServiceLog();
    ServiceLog(const ServiceLog&) = delete;
    ServiceLog& operator=(const ServiceLog&) = delete;

    // Says so, and summarizes after each interval from then on.
    void started(const std::string& address, int port, unsigned threads, unsigned connections);
    // Summarizes what is left, stops the summaries, says so.
    void stopped(uint64_t answered, size_t cutAtStop);
    void note(Reason reason, const std::string& address);
    // The summary of what was noted since the last one, if anything was.
    void summarize();

  private:
    using Clock = std::chrono::steady_clock;

    Write write_;
    const std::chrono::milliseconds interval_;
    Clock::time_point start_;
    std::mutex lock_; // of what follows
    std::array<uint64_t, REASONS> counts_{};
    std::unordered_map<std::string, uint64_t> addresses_;
    Clock::time_point since_;
    Cancellation stopping_;
    std::thread summaries_;
};
