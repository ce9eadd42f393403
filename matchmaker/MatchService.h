// The match-making service over HTTP, on libmicrohttpd driven by one thread: the thread that
// runs it waits on the server's epoll set and serves every connection from there, so a slow
// or idle connection costs a socket and a little memory and holds up no one. Each connection
// carries one request (MatchRequest), within the time bounds of ConnectionDeadlines and
// HEAD_LIMIT bytes of request line and headers (past that 414 or 431). One client address
// holds at most ADDRESS_CONNECTIONS at once (a new one past that is closed at once; other
// addresses are not affected), all together CONNECTION_LIMIT; connections that have sent
// nothing wait in the kernel, not in the service. Replies carry the request's HTTP version.
#pragma once

#include "matchmaker/ConnectionDeadlines.h"
#include "matchmaker/MatchBoard.h"
#include "platform/kernel/Cancellation.h"

#include <string>

struct MHD_Daemon;

class MatchService {
  public:
    static constexpr size_t HEAD_LIMIT = 16384;
    static constexpr unsigned ADDRESS_CONNECTIONS = 512;
    static constexpr unsigned CONNECTION_LIMIT = 10000;
    static constexpr int BACKLOG = 4096;
    // Connections at once after which, once they are all gone, the memory they freed is
    // handed back to the system (the heap would keep it).
    static constexpr size_t CROWD = 100;

    explicit MatchService(MatchBoard& board);
    ~MatchService();

    // Binds to the IPv4 address and port (0: any free port); the port bound, or -1 (a port
    // already in use among the reasons).
    int bind(const std::string& address, int port);
    // Serves on the calling thread until stop; call after bind. False when serving failed.
    bool run();
    // Any thread, before run or during it.
    void stop();

  private:
    int waitTime();
    void handBackAfterCrowd();

    MatchBoard& board_;
    ConnectionDeadlines deadlines_;
    MHD_Daemon* daemon_ = nullptr;
    Cancellation stopping_; // given by stop
    bool crowded_ = false;  // since the service was last without connections
};
