// Peer input of every kind the network code parses: the first byte picks what the rest is.
// Stream bytes go through the assembler in pieces of the sizes the next bytes give, and every
// message it yields is pumped through a session in the game phase.
#include "game/network/NetworkSession.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace {

class FuzzLink : public NetworkInterface {
  public:
    bool send(NetworkMessagePtr) override { return true; }
    NetworkMessagePtr receive() override {
        if (incoming.empty())
            return nullptr;
        NetworkMessagePtr message = std::move(incoming.front());
        incoming.pop_front();
        return message;
    }
    bool isLost() override { return false; }
    std::deque<NetworkMessagePtr> incoming;
};

class FuzzPlayer : public NetworkPeerPlayer {
  public:
    void timerTick(uint32_t) override {}
    void timeUp() override {}
    bool receiveQuestion(NetworkPayloadReader& reader) override {
        uint8_t byte;
        while (reader.read(&byte, 1)) {
        }
        return true;
    }
    bool receiveQuestionList(NetworkPayloadReader&, uint16_t) override { return true; }
    bool peerAnswered(bool, uint16_t answer) override { return answer < 4; }
    void peerChoseCategory(uint16_t) override {}
    void peerPlaysAgain() override {}
    void peerRequestedNewQuestion() override {}
};

void fuzzStream(const uint8_t* data, size_t size, bool inGame) {
    FuzzLink link;
    FuzzPlayer player;
    NetworkSession session(&link, NetworkPlayerRecord{"Me", 0}, 2, [](const EMEvent&) {});
    if (inGame) {
        session.setPlayer(1, &player);
        session.beginGame();
        session.awaitPeer(1);
        session.setAllPeersWaiting(false);
    }
    NetworkMessageAssembler assembler(1);
    size_t at = 0;
    while (at < size && !assembler.isBroken()) {
        const size_t piece = std::min<size_t>(1 + data[at] % 64, size - at);
        assembler.feed(data + at, static_cast<uint32_t>(piece));
        at += piece;
        while (NetworkMessagePtr message = assembler.take())
            link.incoming.push_back(std::move(message));
        session.pump();
    }
    for (int i = 0; i < 300 && !link.incoming.empty(); ++i)
        session.pump();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    switch (data[0] % 2) {
    case 0:
        fuzzStream(data + 1, size - 1, false);
        break;
    default:
        fuzzStream(data + 1, size - 1, true);
        break;
    }
    return 0;
}
