// What the network session needs of the connection: sending (ownership of the message
// passes in every case), receiving whole messages, and whether the peer is lost (closed,
// broken or stalled). Not deleted through this interface.
#pragma once

#include "game/network/NetworkMessage.h"

class NetworkInterface {
  public:
    // False when the message cannot go out (the connection is lost).
    virtual bool send(NetworkMessagePtr message) = 0;
    // The next whole message from the peer, or null.
    virtual NetworkMessagePtr receive() = 0;
    virtual bool isLost() = 0;

  protected:
    ~NetworkInterface() = default;
};
