// Peer input of every kind the network code parses; the first byte picks what the rest is:
// - stream bytes cut anywhere (a count n, n piece sizes, then the bytes), fed through the
//   assembler into a session in the set-up or in the game with a real network player;
// - discovery datagrams (each: arrival step, sender, length, bytes) read by a finder from its
//   start to its end, asking and hosting;
// - a match-making reply.
// Each checks what its code promises and traps when that breaks.
#include "game/events/EMEventType.h"
#include "game/network/MatchMaker.h"
#include "game/network/NetScrounger.h"
#include "game/network/NetworkPlayer.h"
#include "game/network/NetworkSession.h"
#include "game/network/testsupport/QueuedConnection.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition)
        __builtin_trap();
}

// What the bytes hold, read front to back; zeros once they run out.
struct Input {
    const uint8_t* data;
    size_t size;
    uint8_t byte() {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
};

// The session ends at most once, with EVENT_PEER_LEFT_SETUP in the set-up and EVENT_PEER_LOST
// in the game.
struct Ending {
    int32_t count = 0;
    int32_t type = 0;
};

void fuzzStream(Input in, bool inGame) {
    std::vector<uint32_t> cuts(in.byte() % 33);
    for (uint32_t& cut : cuts) {
        const uint32_t high = in.byte();
        cut = 1 + (high << 8 | in.byte()) % 4200;
    }
    QueuedConnection link;
    Ending ending;
    NetworkSession session(&link, NetworkPlayerRecord{"Me", 0}, 2, [&ending](const EMEvent& e) {
        if (e.type == EVENT_PEER_LOST || e.type == EVENT_PEER_LEFT_SETUP)
            ++ending.count, ending.type = e.type;
    });
    NetworkPlayer player(&session, 1, "Peer", 0, 0, 0);
    if (inGame) {
        session.setPlayer(1, &player);
        session.beginGame();
    }
    NetworkMessageAssembler assembler(1);
    size_t piece = 0;
    for (int32_t round = 0; in.size > 0 && !assembler.isBroken(); ++round) {
        const size_t count =
            piece < cuts.size() ? std::min<size_t>(cuts[piece++], in.size) : in.size;
        assembler.feed(in.data, static_cast<uint32_t>(count));
        in.data += count;
        in.size -= count;
        while (NetworkMessagePtr message = assembler.take())
            link.incoming.push_back(std::move(message));
        if (inGame && round % 2 == 0)
            player.requestQuestion(); // lets the held peer through
        session.pump();
    }
    // One of the peer's game messages a cycle: enough cycles for every one that arrived.
    for (int i = 0; i < 300 && !session.isStopped(); ++i) {
        player.requestQuestion();
        session.pump();
    }
    require(ending.count <= 1);
    require(ending.count == 0 || ending.type == (inGame ? EVENT_PEER_LOST : EVENT_PEER_LEFT_SETUP));
    require(ending.count == 0 || session.isStopped());
    const Question* question = player.getQuestion();
    require(question == nullptr || (question->answerCount >= 1 && question->answerCount <= 4));
}

// Datagrams that arrive at given steps of the finder, from this machine or others.
class FuzzPort : public NetworkDatagramPort {
  public:
    struct Datagram {
        int32_t step;
        uint32_t address;
        uint16_t port;
        std::vector<uint8_t> bytes;
    };
    static constexpr uint32_t OWN = 0x0A000001;

    explicit FuzzPort(Input in) {
        static const uint32_t senders[] = {OWN, 0x0A000002, 0x0A000000, 0xC0A80001};
        while (in.size > 0 && datagrams_.size() < 16) {
            Datagram d;
            d.step = in.byte() % 40;
            const uint8_t from = in.byte();
            d.address = senders[from % 4];
            d.port = from & 4 ? 9011 : 9010;
            const size_t length = std::min<size_t>(in.byte(), in.size);
            d.bytes.assign(in.data, in.data + length);
            in.data += length;
            in.size -= length;
            datagrams_.push_back(std::move(d));
        }
    }
    bool bind(uint16_t) override { return bound_ = true; }
    bool sendTo(uint32_t, uint16_t, const void*, int32_t length) override {
        require(bound_ && length == NETWORK_DATAGRAM_SIZE);
        return true;
    }
    bool receive(uint32_t& address, uint16_t& port, void* buffer, int32_t& length) override {
        require(bound_);
        for (auto d = datagrams_.begin(); d != datagrams_.end(); ++d) {
            if (d->step > step)
                continue;
            address = d->address;
            port = d->port;
            const int32_t size = static_cast<int32_t>(d->bytes.size());
            std::copy(d->bytes.begin(), d->bytes.begin() + std::min(size, length),
                      static_cast<uint8_t*>(buffer));
            length = size > length ? -1 : size;
            datagrams_.erase(d);
            return true;
        }
        return false;
    }
    void close() override { bound_ = false; }
    std::vector<uint32_t> localAddresses() override { return {0x7F000001, OWN}; }

    int32_t step = 0;

  private:
    std::vector<Datagram> datagrams_;
    bool bound_ = false;
};

void fuzzDatagrams(Input in) {
    auto owned = std::make_unique<FuzzPort>(in);
    FuzzPort* port = owned.get();
    std::vector<int32_t> events;
    NetScrounger finder(nullptr, std::move(owned), NetworkSettings{},
                        [&events](const EMEvent& e) { events.push_back(e.a); });
    finder.start(3, 2);
    for (; port->step < 45 && events.size() < 2; ++port->step)
        finder.timerFired(0);
    // It ends within its steps, once, as host or guest of another machine.
    require(events.size() == 2 && events[0] == 1 && (events[1] == 5 || events[1] == 6));
    finder.timerFired(0);
    require(events.size() == 2);
    const NetworkFinderResult result = finder.getResult();
    const uint32_t peer = result.host ? result.peerAddress : result.hostAddress;
    require(events[1] == 6 ? peer != 0 : peer == 0 && !result.host);
}

bool isCookieCharacter(char c) {
    return c > ' ' && c < 127 && c != '&' && c != '=' && c != '%';
}

void fuzzReply(Input in) {
    const std::string_view reply(reinterpret_cast<const char*>(in.data), in.size);
    if (MatchReplyIsSuccess(reply))
        require(reply.substr(0, 7) == "HTTP/1.");
    const std::string cookie = MatchReplyCookie(reply);
    require(cookie.empty() || cookie.size() == MatchMaker::COOKIE_LENGTH);
    for (char c : cookie)
        require(isCookieCharacter(c));
    if (const std::optional<MatchReply> match = MatchReplyParse(reply); match && match->matched) {
        require(match->grade >= 1 && match->grade <= 6);
        require(match->server != 0 && match->server >> 24 != 0 && match->server >> 24 < 224);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const Input rest{data + 1, size - 1};
    switch (data[0] % 4) {
    case 0:
        fuzzStream(rest, false);
        break;
    case 1:
        fuzzStream(rest, true);
        break;
    case 2:
        fuzzDatagrams(rest);
        break;
    default:
        fuzzReply(rest);
        break;
    }
    return 0;
}
