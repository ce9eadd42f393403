// The Windows Sockets 1.1 blocking calls over the layer's non-blocking
// sockets, each wait bounded by the thread's cancel.
#include "platform/net/SocketCalls.h"
#include "platform/net/SocketTable.h"
#include "platform/net/WinSock.h"

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// The calling thread's bounds on its waits. A cancelFd of -1 means that nothing can cancel them,
// and seconds of 0 or less means no deadline, since the callers test seconds > 0.
struct BlockingLimits {
    int cancelFd = -1;
    int seconds = 0;
};
thread_local BlockingLimits limits;

using Clock = std::chrono::steady_clock;

// The socket's descriptor, or -1 with the error recorded.
int descriptorOf(SOCKET s) {
    int fd = -1;
    int status = SocketTable::instance().with(s, [&](SocketRecord& record) {
        fd = record.fd;
        return 0;
    });
    return status == 0 ? fd : -1;
}

// Keeps a cancel apart from real system errors: -ECANCELED is what waitFor returns once the cancel
// descriptor has fired, and it must surface as WSAEINTR rather than go through the errno mapping.
int failWith(int negativeErrno) {
    if (negativeErrno == -ECANCELED)
        return socketFailure(WSAEINTR);
    return socketFailure(socketErrorFromErrno(-negativeErrno));
}

// Milliseconds left before the deadline (-1 without one), at least 0.
int millisecondsLeft(Clock::time_point deadline, bool bounded) {
    if (!bounded)
        return -1;
    // The cast drops fractions, so with 0.4 ms left this gives 0 and the poll looks once without
    // waiting. A passed deadline must also give 0, because a negative time would mean waiting
    // without limit.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits within the thread's bound: 0 ready, else SOCKET_ERROR recorded.
int waitBounded(int fd, bool writing, Clock::time_point deadline, bool bounded) {
    int ready =
        SocketCalls::waitFor(fd, writing, limits.cancelFd, millisecondsLeft(deadline, bounded));
    if (ready < 0)
        return failWith(ready);
    return ready == 0 ? socketFailure(WSAETIMEDOUT) : 0;
}

void markConnected(SOCKET s) {
    SocketTable::instance().with(s, [](SocketRecord& record) {
        record.connected = true;
        return 0;
    });
}

} // namespace

// Only the descriptor's number is kept, not the Cancellation, so that descriptor must stay open
// until the thread's limits are set again or it makes no more blocking calls.
void WSASetBlockingLimits(const Cancellation* cancel, int seconds) {
    limits = BlockingLimits{cancel ? cancel->descriptor() : -1, seconds};
}

int blockingCancelDescriptor() {
    return limits.cancelFd;
}

int connect(SOCKET s, const SOCKADDR* address, int length) {
    int fd = descriptorOf(s);
    if (fd < 0)
        return SOCKET_ERROR;
    if (!address || length < static_cast<int>(sizeof(SOCKADDR_IN)))
        return socketFailure(WSAEFAULT);
    SOCKADDR_IN in;
    // Copied out rather than cast, since the caller's SOCKADDR need not be aligned for a
    // SOCKADDR_IN.
    std::memcpy(&in, address, sizeof in);
    if (in.sin_family != AF_INET)
        return socketFailure(WSAEAFNOSUPPORT);
    int status = SocketCalls::connect(fd, SocketCalls::Address{in.sin_addr.s_addr, in.sin_port});
    // The socket is non-blocking, so a connection usually starts here and ends later. It becomes
    // writable on failure as well as on success, so the pending error has to be taken to tell
    // which it was.
    if (status == -EINPROGRESS) {
        bool bounded = limits.seconds > 0;
        auto deadline = Clock::now() + std::chrono::seconds(limits.seconds);
        if (waitBounded(fd, true, deadline, bounded) != 0)
            return SOCKET_ERROR;
        int error = 0;
        status = SocketCalls::takeError(fd, error);
        if (status == 0 && error != 0)
            status = -error;
    }
    if (status < 0)
        return failWith(status);
    markConnected(s);
    return 0;
}

int send(SOCKET s, const char* buffer, int length, int) {
    int fd = descriptorOf(s);
    if (fd < 0)
        return SOCKET_ERROR;
    // One deadline covers the whole send, not each wait: with a limit of 10 seconds, a first wait
    // of 7 leaves 3 for the rest.
    bool bounded = limits.seconds > 0;
    auto deadline = Clock::now() + std::chrono::seconds(limits.seconds);
    int sent = 0;
    // Returns only once the kernel has taken the whole buffer. If it takes 600 of 1000 bytes, the
    // next round offers 400 from offset 600. A length of 0 returns 0 without a system call.
    while (sent < length) {
        int status = SocketCalls::send(fd, buffer + sent, length - sent);
        if (status == -EAGAIN) {
            if (waitBounded(fd, true, deadline, bounded) != 0)
                return SOCKET_ERROR;
            continue;
        }
        if (status < 0)
            return failWith(status);
        sent += status;
    }
    return sent;
}

int recv(SOCKET s, char* buffer, int length, int) {
    int fd = descriptorOf(s);
    if (fd < 0)
        return SOCKET_ERROR;
    for (;;) {
        int status = SocketCalls::receive(fd, buffer, length);
        // The first bytes to arrive end the call, however few, and so does 0, which on a stream
        // means the peer has closed.
        if (status != -EAGAIN)
            return status < 0 ? failWith(status) : status;
        // The thread's seconds do not apply here: with -1 only data, an error or the cancel ends
        // the wait. Readiness is just a hint, so the loop tries the receive again.
        int ready = SocketCalls::waitFor(fd, false, limits.cancelFd, -1);
        if (ready < 0)
            return failWith(ready);
    }
}

int select(int, WSA_FD_SET* readSet, WSA_FD_SET* writeSet, WSA_FD_SET* exceptSet,
           const TIMEVAL* timeout) {
    // Handles just one socket waited on for reading; other combinations are refused rather than
    // partly honoured.
    if (!readSet || readSet->fd_count != 1 || writeSet || exceptSet)
        return socketFailure(WSAEINVAL);
    int fd = descriptorOf(readSet->fd_array[0]);
    if (fd < 0)
        return SOCKET_ERROR;
    int milliseconds = -1;
    if (timeout) {
        if (timeout->tv_sec < 0 || timeout->tv_usec < 0)
            return socketFailure(WSAEINVAL);
        // Rounds down to whole milliseconds: 1 s and 500999 us gives 1500, and 999 us gives 0, a
        // look without waiting. A null timeout keeps the -1, no limit.
        milliseconds = static_cast<int>(timeout->tv_sec * 1000 + timeout->tv_usec / 1000);
    }
    int ready = SocketCalls::waitFor(fd, false, limits.cancelFd, milliseconds);
    if (ready < 0)
        return failWith(ready);
    // The set must come back holding just the ready sockets. When ready, its one socket is already
    // right, so the return value matches fd_count either way.
    if (ready == 0)
        readSet->fd_count = 0;
    return ready;
}

std::uint32_t inet_addr(const char* text) {
    if (!text)
        return INADDR_NONE;
    std::uint32_t parts[4];
    const char* at = text;
    for (int n = 0; n < 4; ++n) {
        if (n > 0 && *at++ != '.')
            return INADDR_NONE;
        if (*at < '0' || *at > '9')
            return INADDR_NONE;
        std::uint32_t value = 0;
        for (int digits = 0; *at >= '0' && *at <= '9'; ++at) {
            // Stopping at three digits keeps value at 999 or less, so it cannot overflow before
            // the range check.
            if (++digits > 3)
                return INADDR_NONE;
            value = value * 10 + static_cast<std::uint32_t>(*at - '0');
        }
        if (value > 255)
            return INADDR_NONE;
        parts[n] = value;
    }
    if (*at != '\0')
        return INADDR_NONE;
    return htonl(parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3]);
}
