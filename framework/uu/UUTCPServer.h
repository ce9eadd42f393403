// The server's side of a connection that a listener accepted: connected from
// the start, with the peer's address. The owner thread only.
#pragma once

#include "framework/uu/UUTCPConnection.h"

class UUTCPServer : public UUTCPConnection {
  public:
    // Takes the accepted socket; the peer's IPv4 address in network order.
    UUTCPServer(SOCKET accepted, uint32_t peerAddress);

    uint32_t getPeerAddress() const { return peerAddress_; }

  private:
    uint32_t peerAddress_;
};
