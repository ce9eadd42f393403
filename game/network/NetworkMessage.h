// The record two machines exchange during a network game, its 16-byte wire header (network
// byte order) and its payload streams: a payload starts with the byte-order mark and its
// length counts one trailing zero byte. NetworkMessageAssembler rebuilds whole messages from
// stream bytes that arrive in pieces of any size. Plain values, one thread at a time.
#pragma once

#include "framework/uu/UUMemory.h"

#include <cstdint>
#include <deque>
#include <memory>

constexpr uint32_t NETWORK_PAYLOAD_SIZE = 4096;
constexpr uint32_t NETWORK_HEADER_SIZE = 16;

enum NetworkMessageType : uint32_t {
    NETWORK_QUESTION = 1,
    NETWORK_QUESTION_LIST = 2,
    NETWORK_ANSWERED_RIGHT = 3,
    NETWORK_ANSWERED_WRONG = 4,
    NETWORK_CATEGORY = 5,
    NETWORK_QUIT = 6,
    NETWORK_HELLO = 7,
    NETWORK_PLAYER_RECORD = 8,
    NETWORK_TIME_LEFT = 9,
    NETWORK_TIME_UP = 10,
    NETWORK_PLAY_AGAIN = 11,
    NETWORK_NEW_QUESTION = 12,
};

struct NetworkMessage {
    explicit NetworkMessage(uint32_t messageType = 0) : type(messageType) {}

    uint32_t sequence = 0xFFFFFFFF;
    uint16_t sender = 0xFFFF;
    uint16_t pad = 0xFFFF;
    uint32_t length = 0;
    uint32_t type = 0;
    uint8_t payload[NETWORK_PAYLOAD_SIZE] = {};
};

using NetworkMessagePtr = std::unique_ptr<NetworkMessage>;

// The header in network byte order.
void NetworkWriteHeader(const NetworkMessage& message, uint8_t header[NETWORK_HEADER_SIZE]);
// Fills the header fields of message from the wire; false when the length or type is out of
// range (the payload is then never read).
bool NetworkReadHeader(const uint8_t header[NETWORK_HEADER_SIZE], NetworkMessage& message);

// Writes a payload: the mark at once, the fields, then finish sets the length. A payload that
// does not fit is never cut: finish fails and the length stays 0.
class NetworkPayloadWriter : public UUMemory {
  public:
    explicit NetworkPayloadWriter(NetworkMessage& message);
    bool finish();

  private:
    NetworkMessage& message_;
};

// Reads a payload within its length: the mark at once; every read past the end fails.
class NetworkPayloadReader : public UUMemory {
  public:
    explicit NetworkPayloadReader(NetworkMessage& message);
    // The fields read ended exactly before the trailing zero byte.
    bool atEnd() const;
    bool readU16(uint16_t& value);
    bool readU32(uint32_t& value);
};

// Rebuilds messages from stream bytes. A header out of range or from another sender than
// the expected one breaks the stream for good.
class NetworkMessageAssembler {
  public:
    explicit NetworkMessageAssembler(uint16_t expectedSender) : expectedSender_(expectedSender) {}

    // Takes the bytes; false once the stream is broken.
    bool feed(const uint8_t* data, uint32_t count);
    // The oldest complete message, or null.
    NetworkMessagePtr take();
    // Bytes of an unfinished message are held.
    bool isPartial() const { return filled_ > 0; }
    bool isBroken() const { return broken_; }

  private:
    bool finishHeader();

    uint16_t expectedSender_;
    bool broken_ = false;
    uint8_t header_[NETWORK_HEADER_SIZE] = {};
    uint32_t filled_ = 0; // bytes of the current message, header included
    NetworkMessagePtr current_;
    std::deque<NetworkMessagePtr> complete_;
};
