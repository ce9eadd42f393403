// The match-making service over HTTP, on libmicrohttpd: one HTTP server a processor, each on a
// thread of its own with a listening socket of its own on the one port, among which the
// system spreads the connections. Each thread accepts its connections, waits for each one's
// request line and headers and judges them (HeadJudge): a whole request it answers itself, one
// whose body is still to come goes to its HTTP server, anything else gets one reply at once.
// It waits on one ready set for all of that, so a slow or idle connection costs a socket and a
// little memory and holds up no one.
// Each connection carries one request (MatchRequest), within the time bounds of
// ConnectionDeadlines and HEAD_LIMIT bytes of head (past that 414 or 431). The service holds
// CONNECTION_LIMIT connections (or as many as it is told), of which a client address may hold
// fewer than are left free (AddressShares); one past that is closed at once, and other
// addresses are not affected. Connections that have sent nothing wait in the kernel, not in
// the service. Replies carry the request's HTTP version (HTTP/1.0 where it has none). A port
// that another service holds is refused, whoever runs it and whatever its environment
// (NetworkLock). Told to drain, it stops taking connections, answers those it holds and cuts
// what is still open after DRAIN_TIME.
#pragma once

#include "matchmaker/AddressShares.h"
#include "matchmaker/MatchBoard.h"
#include "platform/kernel/Cancellation.h"
#include "platform/net/SocketCalls.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class NetworkLock;
class ServiceLog;

class MatchService {
  public:
    static constexpr size_t HEAD_LIMIT = 16384;
    static constexpr unsigned CONNECTION_LIMIT = 10000;
    static constexpr int BACKLOG = 4096;
    // Connections at once after which, once they are all gone, the memory they freed is
    // handed back to the system (the heap would keep it).
    static constexpr size_t CROWD = 100;
    // The most a drain takes.
    static constexpr std::chrono::milliseconds DRAIN_TIME{1500};

    // threads: how many HTTP servers serve, 0 for one a processor; connections: how many it
    // holds at once; log: told of what is refused or cut, if given.
    explicit MatchService(MatchBoard& board, unsigned threads = 0,
                          unsigned connections = CONNECTION_LIMIT, ServiceLog* log = nullptr);
    ~MatchService();

    // Binds to the IPv4 address and port (0: any free port) and starts serving on all the
    // threads but the one that will call run; the port bound, or -1 with failure() saying why.
    int bind(const std::string& address, int port);
    // Why the last bind failed: "port 8080 is served by another matchmaker" and the like.
    const std::string& failure() const { return failure_; }
    // Serves on the calling thread too until stop; call after bind. False when serving
    // failed.
    bool run();
    // Any thread, before run or during it.
    void stop();
    // Before bind: once the cancel is given (for good), it stops taking connections and
    // answers those it holds, cutting what is open after DRAIN_TIME; then run returns true.
    void drainWhen(const Cancellation& given);
    // Once run has returned: the requests answered, and the connections a drain cut.
    uint64_t answered() const;
    size_t cutAtStop() const;
    // The HTTP servers that serve.
    unsigned threads() const { return threadCount_; }

  private:
    class Server;
    friend class Server;

    bool startServers(SocketCalls::Address& bound);
    bool lockPort(uint16_t port);
    bool fail(std::string why);
    // Whether the client at the address may hold one more connection; if so it holds it until
    // closed.
    bool admit(const std::string& client);
    void closed(const std::string& client);

    MatchBoard& board_;
    ServiceLog* const log_;
    const unsigned threadCount_;
    std::unique_ptr<NetworkLock> portLock_; // one service a port
    std::string failure_;
    std::vector<std::unique_ptr<Server>> servers_;
    std::vector<std::thread> threads_; // of all servers but the first, which run serves
    std::vector<char> served_;         // by each server: whether it ended well
    Cancellation stopping_;            // given by stop
    const Cancellation* drainWhen_ = nullptr;
    std::mutex lock_; // of what follows
    AddressShares connections_;
    bool crowded_ = false; // since the service was last without connections
};
