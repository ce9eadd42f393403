/*
 * Opens a non-blocking TCP socket on a local port and wraps each connection taken from it in a
 * server object. listen has to succeed before accept is of use. Both record failures in the shared
 * error_, and an error already there keeps listen from opening anything.
 */
#include "framework/uu/UUTCPListener.h"
#include "framework/uu/UUTCPServer.h"

#include "framework/al/ALMemory.h"

bool UUTCPListener::listen(uint16_t port, int32_t backlog) {
    if (error_ != 0)
        return false;
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    if (socket_ == INVALID_SOCKET) {
        setError(WSAGetLastError());
        return false;
    }
    // A port just closed (a game that ended) can be listened on again at once.
    const int reuse = 1;
    std::uint32_t nonBlocking = 1;
    SOCKADDR_IN local{};
    local.sin_family = AF_INET;
    // Stored unswapped, so the caller passes the port in network byte order.
    local.sin_port = port;
    local.sin_addr.s_addr = INADDR_ANY;
    // The chain stops at the first failure, so WSAGetLastError below belongs to the call that
    // failed.
    if (setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse),
                   sizeof reuse) == SOCKET_ERROR ||
        ioctlsocket(socket_, FIONBIO, &nonBlocking) == SOCKET_ERROR ||
        ::bind(socket_, reinterpret_cast<const SOCKADDR*>(&local), sizeof local) == SOCKET_ERROR ||
        ::listen(socket_, backlog) == SOCKET_ERROR)
        setError(WSAGetLastError());
    return error_ == 0;
}

UUTCPServer* UUTCPListener::accept() {
    SOCKADDR_IN peer{};
    int length = sizeof peer;
    SOCKET accepted = ::accept(socket_, reinterpret_cast<SOCKADDR*>(&peer), &length);
    if (accepted == INVALID_SOCKET) {
        // A null result with no new error only means that no connection is waiting yet.
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            setError(WSAGetLastError());
        return nullptr;
    }
    return new (ALDefaultAllocator, AL_FAIL_IS_FATAL) UUTCPServer(accepted, peer.sin_addr.s_addr);
}
