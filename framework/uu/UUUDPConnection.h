// A datagram socket for the local-network discovery broadcasts: bound to a
// port on every local address, broadcasts allowed. Addresses and ports are in
// network byte order. The owner thread only; owns its socket.
#pragma once

#include "framework/uu/UUIPBase.h"

#include "platform/net/WinSock.h"

class UUUDPConnection : public UUIPBase {
  public:
    UUUDPConnection() = default;
    // Closes a socket still open.
    ~UUUDPConnection() override;

    // Clears the error, makes the socket and binds it to the port.
    bool bind(uint16_t port);
    // One datagram; anything less than the whole length sent is an error.
    bool sendTo(uint32_t address, uint16_t port, const void* data, int32_t length);
    // The bytes of the next datagram; 0 on error.
    uint32_t bytesWaiting();
    // One datagram of at most length bytes; on success the sender and the byte
    // count, or -1 when the datagram was longer than the buffer (which then
    // holds its first bytes).
    bool receiveFrom(uint32_t& address, uint16_t& port, void* buffer, int32_t& length);
    void close() override;

  private:
    bool open();

    SOCKET socket_ = INVALID_SOCKET;
};
