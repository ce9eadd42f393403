// Peer input of every kind the network code parses; the first byte picks what the rest is:
// stream bytes cut into pieces of the sizes the bytes give, fed through the assembler into a
// session in the set-up or the game; a discovery datagram given to a hosting finder; a
// match-making reply.
#include "game/network/MatchMaker.h"
#include "game/network/NetScrounger.h"
#include "game/network/NetworkSession.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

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

// One datagram waiting, from another machine.
class FuzzPort : public NetworkDatagramPort {
  public:
    FuzzPort(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool bind(uint16_t) override { return true; }
    bool sendTo(uint32_t, uint16_t, const void*, int32_t) override { return true; }
    bool receive(uint32_t& address, uint16_t& port, void* buffer, int32_t& length) override {
        if (taken_)
            return false;
        taken_ = true;
        address = 0x0A000002;
        port = 9010;
        const int32_t n = static_cast<int32_t>(std::min<size_t>(size_, length));
        std::copy(data_, data_ + n, static_cast<uint8_t*>(buffer));
        length = static_cast<int32_t>(size_) > length ? -1 : n;
        return true;
    }
    void close() override {}
    std::vector<uint32_t> localAddresses() override { return {0x0A000001}; }

  private:
    const uint8_t* data_;
    size_t size_;
    bool taken_ = false;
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

void fuzzDatagram(const uint8_t* data, size_t size) {
    NetScrounger finder(nullptr, std::make_unique<FuzzPort>(data, size), NetworkSettings{},
                        [](const EMEvent&) {});
    finder.start(3, 2);
    for (int i = 0; i < 8; ++i)
        finder.timerFired(0);
    finder.getResult();
}

void fuzzReply(const uint8_t* data, size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    MatchReplyIsSuccess(reply);
    MatchReplyCookie(reply);
    MatchReplyParse(reply);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    switch (data[0] % 4) {
    case 0:
        fuzzStream(data + 1, size - 1, false);
        break;
    case 1:
        fuzzStream(data + 1, size - 1, true);
        break;
    case 2:
        fuzzDatagram(data + 1, size - 1);
        break;
    default:
        fuzzReply(data + 1, size - 1);
        break;
    }
    return 0;
}
