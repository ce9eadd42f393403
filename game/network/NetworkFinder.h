// A way of finding the partner machine (the local-network finder or the match-maker): started
// for an edition and game mode, it reports through EVENT_MATCHMAKING and then gives its result.
// Stopping it, or deleting it, ends its search without a report; a stopped finder keeps what
// it learnt for its next search.
#pragma once

#include <cstdint>

struct NetworkFinderResult {
    bool host = false;
    uint32_t hostAddress = 0; // IPv4, host byte order: the host's on a guest
    uint32_t peerAddress = 0; // on a host: the one guest that may connect (0: any)
    int32_t playerCount = 2;
};

class NetworkFinder {
  public:
    virtual ~NetworkFinder() = default;
    virtual void start(uint16_t edition, uint32_t gameMode) = 0;
    virtual void stop() = 0;
    virtual NetworkFinderResult getResult() const = 0;
};
