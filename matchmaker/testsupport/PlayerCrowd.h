// A crowd of players of the match-making service for benchmarks, each a connection at a time
// from a loopback address the plan gives it, driven by epoll from a few threads of its own
// from construction until destruction. A player speaks as the game does: a cookie, its game
// mode and grade, then polls until it hears of its match, and then searches anew (as anew
// after any reply but 200); or it sends the game's poll again and again to a server that
// answers anything with a fixed reply. At the game's pace a player waits a step of 250 ms
// between connecting, sending and taking the reply, as the game's client does; else it goes
// on as soon as the reply is whole. Each exchange is timed from its send to the server's
// close.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class PlayerCrowd {
  public:
    static constexpr std::chrono::milliseconds STEP{250};

    enum class Pace { Game, Eager };
    enum class Talk { Game, Fixed };

    struct Plan {
        uint16_t port = 0; // on 127.0.0.1
        size_t players = 0;
        unsigned threads = 1;
        Pace pace = Pace::Eager;
        Talk talk = Talk::Game;
        std::function<uint32_t(size_t player)> from; // network byte order, in 127.0.0.0/8
    };

    // What came back since the last take.
    struct Tally {
        uint64_t answers = 0;            // replies whole up to the server's close
        uint64_t ok = 0;                 // of those, status 200
        uint64_t busy = 0;               // of those, status 503
        uint64_t lost = 0;               // exchanges cut, reset or refused before a reply
        uint64_t matches = 0;            // players who heard of their match
        std::vector<float> milliseconds; // of each answer, from its send to the close

        void add(Tally&& other);
        // The answer time below which that share (0 to 1) of them lies; 0 for none.
        double percentile(double share) const;
    };

    explicit PlayerCrowd(Plan plan);
    ~PlayerCrowd();

    Tally take();

  private:
    class Shard;
    const Plan plan_;
    std::vector<std::unique_ptr<Shard>> shards_;
};
