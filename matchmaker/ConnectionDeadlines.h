// The time bounds of the service's connections, counted from their acceptance: the first
// byte within FIRST_BYTE_TIME, the whole exchange within READ_TIME. A connection past either
// is cut: its socket is shut down, so that the HTTP server sees it end and closes it. So a
// silent, slow or endless client holds its connection only that long. Connections are kept
// in the order they came, so that finding those due takes no search. One thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>

class ConnectionDeadlines {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds FIRST_BYTE_TIME{1};
    static constexpr std::chrono::seconds READ_TIME{5};

    enum class Bound { FirstByte, Read };

    struct Connection {
        int socket;
        Clock::time_point accepted;
        void* owner;                 // what the caller keeps of it
        std::list<Connection>* kept; // the list it is in
    };
    using Place = std::list<Connection>::iterator;
    using Cutting = std::function<void(void* owner, Bound bound)>;

    Place add(int socket, Clock::time_point now, void* owner = nullptr);
    // A connection the server has closed, cut or not.
    void remove(Place place);
    // Cuts the connections past their bounds at now, telling cutting of each.
    void cut(Clock::time_point now, const Cutting& cutting = nullptr);
    // Cuts every connection not yet cut; how many.
    size_t cutAll();
    // Milliseconds from now until the next bound falls due, or -1 for none.
    int untilNext(Clock::time_point now) const;
    // The connections open, cut or not.
    size_t count() const { return unheard_.size() + heard_.size() + cut_.size(); }

  private:
    void move(Place place, std::list<Connection>& to);

    std::list<Connection> unheard_; // not yet seen to send anything
    std::list<Connection> heard_;   // reached FIRST_BYTE_TIME having sent something
    std::list<Connection> cut_;     // until the server closes them
};
