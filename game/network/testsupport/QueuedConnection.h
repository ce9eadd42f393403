// A connection of a test's own in place of the wrangler: it keeps what the session sends and
// hands out what the test queued, one message a receive. Sends can be made to fail and the
// peer lost. With it, the builders of the messages a peer sends, stamped as the peer's
// wrangler stamps them. Header only; one thread.
#pragma once

#include "game/network/NetworkInterface.h"
#include "game/network/NetworkMessage.h"

#include <deque>
#include <functional>
#include <utility>
#include <vector>

class QueuedConnection : public NetworkInterface {
  public:
    bool send(NetworkMessagePtr message) override {
        if (failSends)
            return false;
        sent.push_back(std::move(message));
        return true;
    }
    NetworkMessagePtr receive() override {
        if (incoming.empty())
            return nullptr;
        NetworkMessagePtr message = std::move(incoming.front());
        incoming.pop_front();
        return message;
    }
    bool isLost() override { return lost; }

    std::vector<NetworkMessagePtr> sent;
    std::deque<NetworkMessagePtr> incoming;
    bool failSends = false;
    bool lost = false;
};

// The message with the sequence number and sender the peer's wrangler gives it.
inline NetworkMessagePtr FromPeer(NetworkMessagePtr message, uint32_t sequence,
                                  uint16_t sender = 1) {
    message->sequence = sequence;
    message->sender = sender;
    return message;
}

// A peer's message of the type, with the payload fields writes (none without).
inline NetworkMessagePtr PeerMessage(uint32_t type, uint32_t sequence, uint16_t sender = 1,
                                     const std::function<bool(UUWriter&)>& fields = nullptr) {
    auto message = FromPeer(std::make_unique<NetworkMessage>(type), sequence, sender);
    if (fields) {
        NetworkPayloadWriter writer(*message);
        fields(writer);
        writer.finish();
    }
    return message;
}

// A peer's message whose payload is one value in this machine's byte order.
template <typename T> NetworkMessagePtr PeerMessageWith(uint32_t type, uint32_t sequence, T value) {
    return PeerMessage(type, sequence, 1,
                       [&value](UUWriter& writer) { return writer.write(&value, sizeof value); });
}
