// The match-making service's bookkeeping: cookies handed out, players waiting for a partner
// of the same game mode and grade, and the matches made. A mode post and every poll pair
// two free players of one mode and grade who are live (heard from within LIVE_TIME), the
// earlier arrival hosting. The guest must poll once after the match before the host hears
// of it, and the guest hears after the host, so a partner that falls silent before the host
// has heard is let go: the match is undone and the other waits again with its place by
// arrival. Bounded: BOARD_LIMIT cookies and players, of which a client address may hold
// fewer than are left free (AddressShares: a school behind one address plays, and no address
// takes the board from the others); past that, an address holding fewer than the address
// holding the most is still given a place, for which that address's longest silent entry
// makes way when the board is full. A cookie that posts no mode soon and a player silent for
// a minute are dropped. Any thread (one lock).
#pragma once

#include "matchmaker/AddressShares.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

class MatchBoard {
  public:
    using Time = std::chrono::steady_clock::time_point;
    using Clock = std::function<Time()>;

    static constexpr size_t BOARD_LIMIT = 20000; // cookies and players on the board
    static constexpr size_t COOKIE_LENGTH = 13;
    static constexpr std::chrono::seconds COOKIE_TIME{5}; // to post a mode with a new cookie
    static constexpr std::chrono::seconds LIVE_TIME{10};  // silent longer: passed over, let go
    static constexpr std::chrono::seconds IDLE_LIMIT{60}; // silent longer: dropped

    struct Match {
        bool matched = false;
        bool host = false;
        int32_t grade = 0;
        std::string server; // the host's address as the service saw it
    };

    // limit: the cookies and players it holds (BOARD_LIMIT but in tests).
    explicit MatchBoard(Clock clock = std::chrono::steady_clock::now, size_t limit = BOARD_LIMIT);

    // A new random cookie for the client at address, or empty when that address holds its
    // share of the board and no address holds more.
    std::string newCookie(const std::string& address);
    // False for an unknown cookie. A second post with one cookie changes nothing.
    bool postMode(const std::string& cookie, const std::string& mode, int32_t grade,
                  const std::string& address);
    // Nothing for an unknown cookie (or one that posted no mode).
    std::optional<Match> poll(const std::string& cookie);
    // True when the orders, the shares, the waiting players and the pairs all agree with the
    // entries and keep the bounds (what every operation must leave behind).
    bool consistent();

  private:
    using Order = std::list<std::string>; // cookies, the longest silent first

    struct Entry {
        std::string holder; // the client address whose share the entry takes
        Time seen;
        Order::iterator place; // in fresh_ until a mode is posted, then in posted_
        Order* holding;        // its holder's order
        Order::iterator held;  // in its holder's order
        uint64_t arrival = 0;  // the order of the mode posts; 0 before the post
        std::string mode;
        int32_t grade = 0;
        std::string server;  // the address the mode was posted from
        std::string partner; // the partner's cookie once matched
        bool host = false;
        bool polled = false; // a guest that has polled since the match
        bool told = false;   // a host that has heard of the match
    };
    using Entries = std::unordered_map<std::string, Entry>;

    bool live(const Entry& entry) const;
    void expire();
    bool makeRoom(const std::string& address);
    void touch(Entry& entry);
    void drop(Entries::iterator entry);
    void remove(Entries::iterator entry);
    void unpair(Entry& entry);
    void arrive(const std::string& cookie, Entry& entry);
    void letGoOfSilentPartner(const std::string& cookie, Entry& entry);
    Match hear(Entries::iterator entry, Entries::iterator partner);
    using Placed = std::function<bool(const Entry& entry, Order::const_iterator place)>;
    bool ordered(const Order& order, const Placed& placed) const;
    bool paired(const std::string& cookie, const Entry& entry) const;

    Clock clock_;
    Time now_;
    std::mutex lock_;
    Entries entries_;
    Order fresh_;
    Order posted_;
    AddressShares shares_;                            // of the entries, by client address
    std::unordered_map<std::string, Order> holdings_; // each holder's entries
    std::map<std::pair<std::string, int32_t>, std::string> waiting_; // by mode and grade
    uint64_t arrivals_ = 0;
};
