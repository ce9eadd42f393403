/*
 * Uses the bound socket itself as the lock: take binds the name, and release or the destructor
 * closes the descriptor, which frees it. socket_ is the whole state, -1 when not held.
 */
#include "platform/net/NetworkLock.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

NetworkLock::NetworkLock(std::string name) : name_(std::move(name)) {}

NetworkLock::~NetworkLock() {
    release();
}

// The name in the abstract namespace: a leading zero byte, then the name (cut to fit).
NetworkLock::Result NetworkLock::take() {
    // A second bind would find this object's own socket and report HeldElsewhere.
    if (held())
        return Result::Taken;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t length = std::min(name_.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name_.data(), length);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Result::Failed;
    // The length marks where an abstract name ends: "abc" gives 2 + 1 + 3 = 6.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address),
             socklen_t(offsetof(sockaddr_un, sun_path) + 1 + length)) != 0) {
        // close may change errno, which the caller reads after Failed.
        const int error = errno;
        close(fd);
        errno = error;
        return error == EADDRINUSE ? Result::HeldElsewhere : Result::Failed;
    }
    socket_ = fd;
    return Result::Taken;
}

void NetworkLock::release() {
    if (socket_ >= 0)
        close(socket_);
    socket_ = -1;
}
