/*
 * Sends and receives IPv4 datagrams, broadcasts included. bind opens the socket and fixes its
 * local port; the other calls work on that socket. Addresses and ports pass through unswapped, in
 * network byte order, and failures are kept with setError.
 */
#include "framework/uu/UUUDPConnection.h"

UUUDPConnection::~UUUDPConnection() {
    close();
}

bool UUUDPConnection::open() {
    socket_ = socket(AF_INET, SOCK_DGRAM, 0);
    if (socket_ == INVALID_SOCKET) {
        setError(WSAGetLastError());
        return false;
    }
    int allow = 1;
    if (setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&allow),
                   sizeof allow) == SOCKET_ERROR) {
        setError(WSAGetLastError());
        return false;
    }
    return true;
}

bool UUUDPConnection::bind(uint16_t port) {
    // The result is read from error_, so an old error would make a good bind look failed.
    clearError();
    if (!open())
        return false;
    SOCKADDR_IN local{};
    local.sin_family = AF_INET;
    local.sin_port = port;
    local.sin_addr.s_addr = INADDR_ANY;
    if (::bind(socket_, reinterpret_cast<const SOCKADDR*>(&local), sizeof local) == SOCKET_ERROR)
        setError(WSAGetLastError());
    return error_ == 0;
}

bool UUUDPConnection::sendTo(uint32_t address, uint16_t port, const void* data, int32_t length) {
    SOCKADDR_IN to{};
    to.sin_family = AF_INET;
    to.sin_port = port;
    to.sin_addr.s_addr = address;
    int sent = ::sendto(socket_, static_cast<const char*>(data), length, 0,
                        reinterpret_cast<const SOCKADDR*>(&to), sizeof to);
    // A short count brings no Winsock error of its own, so WSAEMSGSIZE is recorded for it.
    if (sent != length)
        setError(sent == SOCKET_ERROR ? WSAGetLastError() : WSAEMSGSIZE);
    return sent == length;
}

// 0 means either nothing waiting or a failed query; only the error tells them apart.
uint32_t UUUDPConnection::bytesWaiting() {
    std::uint32_t count = 0;
    if (ioctlsocket(socket_, FIONREAD, &count) == SOCKET_ERROR) {
        setError(WSAGetLastError());
        return 0;
    }
    return count;
}

// length brings in the buffer's size. When false is returned, address, port and length are left as
// they were.
bool UUUDPConnection::receiveFrom(uint32_t& address, uint16_t& port, void* buffer,
                                  int32_t& length) {
    SOCKADDR_IN from{};
    int fromLength = sizeof from;
    int count = recvfrom(socket_, static_cast<char*>(buffer), length, 0,
                         reinterpret_cast<SOCKADDR*>(&from), &fromLength);
    if (count == SOCKET_ERROR) {
        int error = WSAGetLastError();
        if (error != WSAEMSGSIZE) {
            setError(error);
            return false;
        }
    }
    address = from.sin_addr.s_addr;
    port = from.sin_port;
    length = count;
    return true;
}

void UUUDPConnection::close() {
    if (socket_ == INVALID_SOCKET)
        return;
    closesocket(socket_);
    // Forgetting the handle lets the destructor run after an explicit close without closing it
    // twice.
    socket_ = INVALID_SOCKET;
}
