// The match-making service's bookkeeping: cookies handed out, players waiting for a partner
// of the same game mode and grade, and the matches made. The longer waiter hosts; the guest
// hears of the match only after the host has. Bounded: at most COOKIE_LIMIT cookies alive,
// idle entries expire. Any thread (one lock).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class MatchBoard {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr size_t COOKIE_LIMIT = 512;
    static constexpr size_t COOKIE_LENGTH = 13;
    static constexpr std::chrono::seconds IDLE_LIMIT{60}; // no request for that long: dropped

    struct Match {
        bool matched = false;
        bool host = false;
        int32_t grade = 0;
        std::string server; // the host's address as the service saw it
    };

    explicit MatchBoard(Clock clock = std::chrono::steady_clock::now);

    // A new random cookie, or empty when too many are alive.
    std::string newCookie();
    // False for an unknown cookie.
    bool postMode(const std::string& cookie, const std::string& mode, int32_t grade,
                  const std::string& address);
    // Nothing for an unknown cookie (or one that posted no mode).
    std::optional<Match> poll(const std::string& cookie);

  private:
    struct Entry {
        std::chrono::steady_clock::time_point seen;
        std::chrono::steady_clock::time_point waitingSince;
        std::string mode;
        int32_t grade = 0;
        std::string address;
        bool posted = false;
        std::string partner; // cookie of the partner once matched
        bool host = false;
        bool told = false; // this side has heard of the match
    };

    void expire();
    void pair(const std::string& cookie, Entry& entry);

    Clock clock_;
    std::mutex lock_;
    std::map<std::string, Entry> entries_;
};
