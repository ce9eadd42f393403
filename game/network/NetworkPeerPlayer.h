// The player at the other machine, as the network session hands it the peer's game
// messages. Each handler that reads a payload returns false when the payload is not one the
// game can take (the peer is then treated as broken). Not deleted through this interface.
#pragma once

#include "game/network/NetworkMessage.h"

#include <cstdint>

class NetworkPeerPlayer {
  public:
    virtual void timerTick(uint32_t milliseconds) = 0;
    virtual void timeUp() = 0;
    // A serialized question, the reader just past the mark.
    virtual bool receiveQuestion(NetworkPayloadReader& reader) = 0;
    // count (1 to 5) serialized questions follow in the reader.
    virtual bool receiveQuestionList(NetworkPayloadReader& reader, uint16_t count) = 0;
    // False for an answer that the current question does not have (or no question).
    virtual bool peerAnswered(bool right, uint16_t answer) = 0;
    // entry: 0 to 4.
    virtual void peerChoseCategory(uint16_t entry) = 0;
    virtual void peerPlaysAgain() = 0;
    virtual void peerRequestedNewQuestion() = 0;

  protected:
    ~NetworkPeerPlayer() = default;
};
