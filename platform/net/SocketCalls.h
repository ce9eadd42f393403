// The system's IPv4 socket calls behind plain types, for the Windows Sockets
// layer, which keeps the system's headers apart from its own names. Each call
// returns a value >= 0 on success or minus the errno value. Addresses and
// ports are in network byte order. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SocketCalls {

struct Address {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

enum class Kind { Stream, Datagram };
enum class Option {
    ReuseAddress,
    SharePort, // a port bound by several sockets of this user, among which the system
               // spreads the connections
    Broadcast,
    SendBuffer,
    ReceiveBuffer,
    KeepAlive,
    NoDelay,      // the stream options from here on
    KeepIdle,     // seconds
    KeepInterval, // seconds
    KeepCount,
    DeferAccept, // seconds a listening socket holds back connections that sent nothing
};

// A non-blocking socket that is not inherited by programs started later.
int open(Kind kind);
int close(int fd);
int bind(int fd, Address local);
int listen(int fd, int backlog);
int localAddress(int fd, Address& local);
int peerAddress(int fd, Address& peer);
// The new connection is non-blocking.
int accept(int fd, Address& peer);
// -EINPROGRESS while the connection is being made.
int connect(int fd, Address remote);
int setOption(int fd, Option option, int value);
int getOption(int fd, Option option, int& value);
// The pending error of the socket (0 for none), which the call clears.
int takeError(int fd, int& error);
int bytesWaiting(int fd);
// What a stream socket has received in all since it was connected, read or not.
long long bytesReceived(int fd);
int setNonBlocking(int fd, bool nonBlocking);
// how: 0 receiving, 1 sending, 2 both.
int shutdown(int fd, int how);

// Never raises SIGPIPE; -EAGAIN when the kernel takes nothing.
int send(int fd, const void* data, int length);
int receive(int fd, void* buffer, int length);
// What receive would take, left waiting.
int peek(int fd, void* buffer, int length);
int sendTo(int fd, const void* data, int length, Address to);
// The datagram's whole length, which is more than length when it was cut.
int receiveFrom(int fd, void* buffer, int length, Address& from);

struct Readiness {
    bool writable = false;
    bool peerClosed = false; // the peer has shut down its sending side
    bool failed = false;     // an error or a hang-up is pending
};
// Looks without waiting.
int poll(int fd, Readiness& readiness);

// Waits until the socket can be read (or written), or cancelFd (when >= 0)
// can be read, or the time (milliseconds, < 0 for none) has passed: 1 ready,
// 0 time passed, -ECANCELED cancelled.
int waitFor(int fd, bool writing, int cancelFd, int milliseconds);

// The IPv4 address in the system's own form (a sockaddr_in, as libraries hand one over), or
// false for another kind of address.
bool fromSystemAddress(const void* systemAddress, Address& address);
// The address in that form, written to systemAddress, which holds SYSTEM_ADDRESS_SIZE bytes
// and is aligned for it; its length.
constexpr int SYSTEM_ADDRESS_SIZE = 16;
int toSystemAddress(Address address, void* systemAddress);

enum class LookupResult { Found, NotFound, TryAgain, NoRecovery, NoData };
// The host's IPv4 addresses and canonical name, from the installed resolver
// (getaddrinfo unless another is installed).
LookupResult lookUp(const std::string& name, std::vector<std::uint32_t>& addresses,
                    std::string& canonicalName);
// A resolver in place of getaddrinfo (tests answer names without a name
// service); null puts getaddrinfo back. Returns the one it replaces. A lookup
// keeps the resolver it started with.
using Resolver = LookupResult (*)(const std::string& name, std::vector<std::uint32_t>& addresses,
                                  std::string& canonicalName);
Resolver installResolver(Resolver resolver);

} // namespace SocketCalls
