// A stream connection made by connecting to a server. The owner thread only.
#pragma once

#include "framework/uu/UUTCPConnection.h"

class UUTCPClient : public UUTCPConnection {
  public:
    // Starts connecting to the address and port (network byte order); the
    // connection is made once connectState reaches UU_TCP_CONNECTED.
    bool connect(uint32_t address, uint16_t port);
};
