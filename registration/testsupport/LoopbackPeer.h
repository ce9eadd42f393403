// A TCP peer on 127.0.0.1 for the poster's tests: each connection runs the
// handler on the peer's thread; what every connection sent is kept. Reads
// and the peer's life are bounded in time.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PeerConnection {
  public:
    explicit PeerConnection(int fd) : fd_(fd) {}
    // Up to and including the first line feed (or until the peer closes).
    std::string readLine();
    // Up to and including the blank line that ends a request's header (or
    // until the peer closes).
    std::string readRequest();
    std::string readExactly(std::size_t count);
    // false once the other side has gone.
    bool write(const std::string& bytes);
    // Waits (bounded) until the other side closes; true when it did.
    bool waitForClose();
    // The connection is reset when the handler is done, not closed.
    void resetOnClose();
    std::string received;

  private:
    int fd_;
};

class LoopbackPeer {
  public:
    using Handler = std::function<void(PeerConnection&, int index)>;
    explicit LoopbackPeer(Handler handler);
    ~LoopbackPeer();
    int port() const { return port_; }
    std::vector<std::string> requests();
    int connections() const { return connections_; }

  private:
    void serve();
    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};
