/*
 * Turns each plain-typed call into one system call and folds errno into the return value, so
 * callers need not read errno themselves. Addresses pass through toSystem and fromSystem, and
 * options through a pair of functions that pick the name and level. Host lookups go through a
 * replaceable function pointer, the one piece of state shared between threads here. waitFor is the
 * blocking counterpart to the calls that return -EAGAIN or -EINPROGRESS: callers wait there, then
 * try again or take the socket's error.
 */
#include "platform/net/SocketCalls.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/tcp.h> // struct tcp_info with the byte counts, which glibc's lacks
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace SocketCalls {

namespace {

// Reads errno, so it must directly follow the system call, with nothing between that could change
// it.
int result(int value) {
    return value < 0 ? -errno : value;
}

// The fields are copied without byte swapping, as both sides hold network order.
sockaddr_in toSystem(Address address) {
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_addr.s_addr = address.address;
    out.sin_port = address.port;
    return out;
}

Address fromSystem(const sockaddr_in& address) {
    return Address{address.sin_addr.s_addr, address.sin_port};
}

// The address of one end of a connection (getsockname or getpeername).
int endAddress(int fd, int (*call)(int, sockaddr*, socklen_t*), Address& out) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    int status = call(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (status == 0)
        out = fromSystem(address);
    return result(status);
}

int systemOption(Option option) {
    switch (option) {
    case Option::ReuseAddress:
        return SO_REUSEADDR;
    case Option::SharePort:
        return SO_REUSEPORT;
    case Option::Broadcast:
        return SO_BROADCAST;
    case Option::SendBuffer:
        return SO_SNDBUF;
    case Option::ReceiveBuffer:
        return SO_RCVBUF;
    case Option::KeepAlive:
        return SO_KEEPALIVE;
    case Option::NoDelay:
        return TCP_NODELAY;
    case Option::KeepIdle:
        return TCP_KEEPIDLE;
    case Option::KeepInterval:
        return TCP_KEEPINTVL;
    case Option::KeepCount:
        return TCP_KEEPCNT;
    case Option::DeferAccept:
        return TCP_DEFER_ACCEPT;
    }
    return -1;
}

// Relies on the order of the Option enumerators: those from NoDelay on are TCP options. A new
// socket-level option must be declared before NoDelay, or it would be sent to the wrong level.
int systemLevel(Option option) {
    return option >= Option::NoDelay ? IPPROTO_TCP : SOL_SOCKET;
}

} // namespace

int open(Kind kind) {
    int type = kind == Kind::Stream ? SOCK_STREAM : SOCK_DGRAM;
    return result(::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

int close(int fd) {
    return result(::close(fd));
}

int bind(int fd, Address local) {
    sockaddr_in address = toSystem(local);
    return result(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
}

int listen(int fd, int backlog) {
    return result(::listen(fd, backlog));
}

int localAddress(int fd, Address& local) {
    return endAddress(fd, ::getsockname, local);
}

int peerAddress(int fd, Address& peer) {
    return endAddress(fd, ::getpeername, peer);
}

int accept(int fd, Address& peer) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // The flags are given here because an accepted socket does not inherit them from the listening
    // one on Linux. peer is left as it was on failure.
    int connection =
        ::accept4(fd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection >= 0)
        peer = fromSystem(address);
    return result(connection);
}

int connect(int fd, Address remote) {
    sockaddr_in address = toSystem(remote);
    return result(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
}

int setOption(int fd, Option option, int value) {
    return result(
        ::setsockopt(fd, systemLevel(option), systemOption(option), &value, sizeof value));
}

int getOption(int fd, Option option, int& value) {
    socklen_t length = sizeof value;
    return result(::getsockopt(fd, systemLevel(option), systemOption(option), &value, &length));
}

int takeError(int fd, int& error) {
    socklen_t length = sizeof error;
    return result(::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length));
}

int bytesWaiting(int fd) {
    int count = 0;
    int status = ::ioctl(fd, FIONREAD, &count);
    return status < 0 ? -errno : count;
}

long long bytesReceived(int fd) {
    // Zeroed first because a kernel with a shorter tcp_info fills only the part it knows.
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) < 0)
        return -errno;
    return static_cast<long long>(info.tcpi_bytes_received);
}

int setNonBlocking(int fd, bool nonBlocking) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0)
        return -errno;
    // Changes the one flag and writes the others back as they were read.
    flags = nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
    return result(::fcntl(fd, F_SETFL, flags));
}

int shutdown(int fd, int how) {
    static constexpr int systemHow[] = {SHUT_RD, SHUT_WR, SHUT_RDWR};
    // Checked before how is used as an index into the table.
    if (how < 0 || how > 2)
        return -EINVAL;
    return result(::shutdown(fd, systemHow[how]));
}

int send(int fd, const void* data, int length) {
    // MSG_NOSIGNAL turns the signal for a closed peer into -EPIPE. MSG_DONTWAIT keeps the call
    // from blocking even after setNonBlocking(fd, false). The count may be less than length.
    return result(static_cast<int>(::send(fd, data, length, MSG_NOSIGNAL | MSG_DONTWAIT)));
}

int receive(int fd, void* buffer, int length) {
    return result(static_cast<int>(::recv(fd, buffer, length, MSG_DONTWAIT)));
}

int peek(int fd, void* buffer, int length) {
    return result(static_cast<int>(::recv(fd, buffer, length, MSG_DONTWAIT | MSG_PEEK)));
}

int sendTo(int fd, const void* data, int length, Address to) {
    sockaddr_in address = toSystem(to);
    return result(
        static_cast<int>(::sendto(fd, data, length, MSG_NOSIGNAL | MSG_DONTWAIT,
                                  reinterpret_cast<sockaddr*>(&address), sizeof address)));
}

int receiveFrom(int fd, void* buffer, int length, Address& from) {
    sockaddr_in address{};
    socklen_t addressLength = sizeof address;
    // MSG_TRUNC makes the system return the datagram's real size: 1500 bytes read into a 512-byte
    // buffer return 1500, with 512 stored and the rest discarded. A caller must compare the result
    // with length before using it as a count of stored bytes.
    auto count = ::recvfrom(fd, buffer, length, MSG_DONTWAIT | MSG_TRUNC,
                            reinterpret_cast<sockaddr*>(&address), &addressLength);
    if (count >= 0)
        from = fromSystem(address);
    return result(static_cast<int>(count));
}

int poll(int fd, Readiness& readiness) {
    // Errors and hang-ups are reported without being asked for, so only the other two events are
    // named. The zero timeout makes this a look, and the result is 0 or 1.
    pollfd entry{fd, POLLOUT | POLLRDHUP, 0};
    int status = ::poll(&entry, 1, 0);
    if (status < 0)
        return -errno;
    readiness.writable = entry.revents & POLLOUT;
    readiness.peerClosed = entry.revents & POLLRDHUP;
    readiness.failed = entry.revents & (POLLERR | POLLHUP);
    return status;
}

namespace {

LookupResult systemLookUp(const std::string& name, std::vector<std::uint32_t>& addresses,
                          std::string& canonicalName) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type, getaddrinfo would list each address once per type, and the result
    // would hold duplicates.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    int status = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    switch (status) {
    case 0:
        break;
    case EAI_AGAIN:
        return LookupResult::TryAgain;
    case EAI_NONAME:
        return LookupResult::NotFound;
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        return LookupResult::NoData;
    default:
        return LookupResult::NoRecovery;
    }
    // The canonical name comes with the first entry only and belongs to the list, so it is copied
    // before the list is freed. Without one, the name asked for stands in.
    canonicalName = found->ai_canonname ? found->ai_canonname : name;
    for (addrinfo* entry = found; entry; entry = entry->ai_next)
        addresses.push_back(reinterpret_cast<sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(found);
    return addresses.empty() ? LookupResult::NoData : LookupResult::Found;
}

// Atomic so that a resolver can be swapped while other threads look names up. It never holds null,
// as installResolver puts systemLookUp in its place, so lookUp can call it unchecked.
std::atomic<Resolver> resolver{systemLookUp};

} // namespace

LookupResult lookUp(const std::string& name, std::vector<std::uint32_t>& addresses,
                    std::string& canonicalName) {
    return resolver.load()(name, addresses, canonicalName);
}

Resolver installResolver(Resolver replacement) {
    // The returned pointer can be passed back later to restore the earlier resolver.
    return resolver.exchange(replacement ? replacement : systemLookUp);
}

int waitFor(int fd, bool writing, int cancelFd, int milliseconds) {
    // The cancel entry is always filled in, but poll is told of it only when there is a
    // descriptor.
    pollfd fds[2] = {{fd, static_cast<short>(writing ? POLLOUT : POLLIN), 0},
                     {cancelFd, POLLIN, 0}};
    int ready;
    // A signal restarts the wait with the full time, so interruptions can stretch it past
    // milliseconds.
    do
        ready = ::poll(fds, cancelFd >= 0 ? 2 : 1, milliseconds);
    while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return -errno;
    // Looked at first, so a cancel wins when the socket is ready too. Any event counts, including
    // a hang-up or error on the cancel descriptor.
    if (cancelFd >= 0 && fds[1].revents != 0)
        return -ECANCELED;
    // An error or hang-up on fd also counts as ready; the caller learns of it from its next call
    // on the socket.
    return ready > 0 ? 1 : 0;
}

bool fromSystemAddress(const void* systemAddress, Address& address) {
    sa_family_t family;
    // The family is read alone first, since another kind of address may be shorter than a
    // sockaddr_in. Copying makes no demand on the pointer's alignment.
    std::memcpy(&family, systemAddress, sizeof family);
    if (family != AF_INET)
        return false;
    sockaddr_in system;
    std::memcpy(&system, systemAddress, sizeof system);
    address = fromSystem(system);
    return true;
}

int toSystemAddress(Address address, void* systemAddress) {
    // Ties the header's constant to the real structure, which the header does not include.
    static_assert(sizeof(sockaddr_in) == SYSTEM_ADDRESS_SIZE);
    const sockaddr_in system = toSystem(address);
    std::memcpy(systemAddress, &system, sizeof system);
    return sizeof system;
}

} // namespace SocketCalls
