/*
 * Starts a connection without waiting for it; the outcome arrives later as a network event that
 * pollEvents takes.
 */
#include "framework/uu/UUTCPClient.h"

bool UUTCPClient::connect(uint32_t address, uint16_t port) {
    if (error_ != 0)
        return false;
    connectState_ = UU_TCP_CONNECTING;
    socket_ = WSASocketA(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    if (socket_ == INVALID_SOCKET) {
        setError(WSAGetLastError());
        return false;
    }
    // Selecting events also makes the socket non-blocking, so it must come before WSAConnect,
    // which would otherwise wait.
    if (WSAEventSelect(socket_, networkEvent_, FD_CONNECT | FD_CLOSE) == SOCKET_ERROR)
        setError(WSAGetLastError());
    SOCKADDR_IN remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = port;
    remote.sin_addr.s_addr = address;
    // WSAEWOULDBLOCK is the normal answer here: the connection is under way.
    if (WSAConnect(socket_, reinterpret_cast<const SOCKADDR*>(&remote), sizeof remote, nullptr,
                   nullptr, nullptr, nullptr) == SOCKET_ERROR &&
        WSAGetLastError() != WSAEWOULDBLOCK)
        setError(WSAGetLastError());
    pollEvents();
    return error_ == 0;
}
