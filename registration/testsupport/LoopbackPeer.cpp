/*
 * Runs a small TCP server for tests: one thread accepts connections on a loopback port the system
 * picks and hands them to the handler one after another, so two handler calls never overlap. What
 * the read methods take in gathers in the connection's received text, which is copied to the
 * request list under the mutex once the handler returns. Reads poll first, so a silent client
 * cannot hold them for ever.
 */
#include "registration/testsupport/LoopbackPeer.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Every wait of the peer gives up after this long.
constexpr int waitMs = 10000;

bool readable(int fd, int ms = waitMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

} // namespace

std::string PeerConnection::readLine() {
    std::string line;
    char c;
    // Taken byte by byte so that nothing past the line feed leaves the socket; a following
    // readExactly then starts at the first byte of the body.
    while (readable(fd_) && ::recv(fd_, &c, 1, 0) == 1) {
        line += c;
        if (c == '\n')
            break;
    }
    received += line;
    return line;
}

std::string PeerConnection::readRequest() {
    std::string request;
    // readLine has already added each line to received, so it is not added again here. An empty
    // line means the client closed, failed or stayed silent.
    for (int n = 0; n < 100; ++n) {
        std::string line = readLine();
        request += line;
        if (line.empty() || line == "\r\n" || line == "\n")
            break;
    }
    return request;
}

std::string PeerConnection::readExactly(std::size_t count) {
    std::string bytes;
    char c;
    while (bytes.size() < count && readable(fd_) && ::recv(fd_, &c, 1, 0) == 1)
        bytes += c;
    received += bytes;
    return bytes;
}

bool PeerConnection::write(const std::string& bytes) {
    // A partial send counts as failure, and MSG_NOSIGNAL turns a vanished client into an error
    // instead of a SIGPIPE that would end the test process.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
}

bool PeerConnection::waitForClose() {
    char buffer[256];
    // Bytes that still arrive are dropped, not added to received.
    for (int n = 0; n < 1000 && readable(fd_); ++n)
        if (::recv(fd_, buffer, sizeof buffer, 0) <= 0)
            return true;
    return false;
}

void PeerConnection::resetOnClose() {
    // Lingering for zero seconds makes close() send a reset instead of the orderly end.
    linger now{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
}

LoopbackPeer::LoopbackPeer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    // The port was left at 0 for bind to choose, so the real one has to be read back.
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread(&LoopbackPeer::serve, this);
}

LoopbackPeer::~LoopbackPeer() {
    // serve looks at this flag between connections, at most about 20 ms apart when idle. The
    // listener is closed only after the join, since the thread polls it until then.
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

std::vector<std::string> LoopbackPeer::requests() {
    std::lock_guard held(mutex_);
    return requests_;
}

void LoopbackPeer::serve() {
    for (int index = 0; !stop_ && index < 20;) {
        if (!readable(listener_, 20))
            continue;
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++connections_;
        PeerConnection connection(fd);
        handler_(connection, index++);
        {
            // Kept before the other side sees the close.
            std::lock_guard held(mutex_);
            requests_.push_back(connection.received);
        }
        ::close(fd);
    }
}
