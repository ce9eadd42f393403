// The base of the framework's stream sockets: one socket, closed by close.
// The owner thread only; owns its socket.
#pragma once

#include "framework/uu/UUIPBase.h"

#include "platform/net/WinSock.h"

class UUTCPBase : public UUIPBase {
  public:
    UUTCPBase() = default;
    // Closes a socket still open.
    ~UUTCPBase() override;

    // Closes the socket (closeSocket).
    void close() override;
    // Closes the socket when one is open and clears the error.
    virtual void closeSocket();

    bool isOpen() const { return socket_ != INVALID_SOCKET; }

  protected:
    SOCKET socket_ = INVALID_SOCKET;
};
