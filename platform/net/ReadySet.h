// Descriptors that one thread waits on together (an epoll set), each with a token of the
// caller's that a wait hands back when it can be read or has ended. One thread.
#pragma once

#include <cstdint>

class ReadySet {
  public:
    struct Ready {
        uint64_t token;
        bool ended; // the peer has closed, or the socket has failed or been shut down
    };

    ReadySet();
    ~ReadySet();
    ReadySet(const ReadySet&) = delete;
    ReadySet& operator=(const ReadySet&) = delete;

    // False when the system could not make the set.
    bool valid() const { return set_ >= 0; }
    // edge: told each time more comes, rather than for as long as any waits unread. Minus the
    // errno value on failure.
    int add(int fd, uint64_t token, bool edge);
    void remove(int fd);
    // Up to count of those ready, waiting up to the time (milliseconds, < 0 for no limit): how
    // many, or minus the errno value.
    int wait(Ready* ready, int count, int milliseconds);

  private:
    int set_;
};
