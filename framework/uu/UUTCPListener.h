// A non-blocking listening stream socket that hands out the accepted
// connections. The owner thread only; owns its socket, not what it accepts.
#pragma once

#include "framework/uu/UUTCPBase.h"

class UUTCPServer;

class UUTCPListener : public UUTCPBase {
  public:
    // Listens on the port (network byte order) of every local address.
    bool listen(uint16_t port, int32_t backlog);
    // The next waiting connection, owned by the caller; null when none waits
    // (no error) or on failure (error set).
    UUTCPServer* accept();
};
