#include "cmake/TestEnvironment.h"
#include "game/events/EMEventType.h"
#include "game/network/NetScrounger.h"
#include "platform/kernel/Threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <map>
#include <vector>

namespace {

// A local network of fake datagram ports: broadcasts reach every port bound to the port
// number, the sender's own included, as a real network does.
struct Hub {
    struct Datagram {
        uint32_t address;
        uint16_t port;
        std::vector<uint8_t> bytes;
    };
    std::map<std::pair<uint32_t, uint16_t>, std::deque<Datagram>> inboxes;
    std::vector<Datagram> sent; // every datagram, with its destination
};

class FakePort : public NetworkDatagramPort {
  public:
    FakePort(Hub& hub, uint32_t address) : hub_(hub), address_(address) {}
    bool bind(uint16_t port) override {
        if (failBind || hub_.inboxes.count({address_, port}))
            return false;
        port_ = port;
        hub_.inboxes[{address_, port}];
        return true;
    }
    bool sendTo(uint32_t address, uint16_t port, const void* data, int32_t length) override {
        if (failSend || port_ == 0)
            return false;
        const auto* bytes = static_cast<const uint8_t*>(data);
        hub_.sent.push_back({address, port, {bytes, bytes + length}});
        for (auto& [endpoint, inbox] : hub_.inboxes)
            if (endpoint.second == port && (address == 0xFFFFFFFF || endpoint.first == address))
                inbox.push_back({address_, port_, {bytes, bytes + length}});
        return true;
    }
    bool receive(uint32_t& address, uint16_t& port, void* buffer, int32_t& length) override {
        auto found = hub_.inboxes.find({address_, port_});
        if (port_ == 0 || found == hub_.inboxes.end() || found->second.empty())
            return false;
        Hub::Datagram d = std::move(found->second.front());
        found->second.pop_front();
        address = d.address;
        port = d.port;
        const int32_t n = std::min<int32_t>(length, static_cast<int32_t>(d.bytes.size()));
        std::copy(d.bytes.begin(), d.bytes.begin() + n, static_cast<uint8_t*>(buffer));
        length = static_cast<int32_t>(d.bytes.size()) > length ? -1 : n;
        return true;
    }
    void close() override {
        hub_.inboxes.erase({address_, port_});
        port_ = 0;
    }
    std::vector<uint32_t> localAddresses() override { return {0x7F000001, address_}; }

    bool failBind = false;
    bool failSend = false;

  private:
    Hub& hub_;
    uint32_t address_;
    uint16_t port_ = 0;
};

struct Machine {
    Machine(Hub& hub, uint32_t address) {
        auto owned = std::make_unique<FakePort>(hub, address);
        port = owned.get();
        finder =
            std::make_unique<NetScrounger>(nullptr, std::move(owned), NetworkSettings{},
                                           [this](const EMEvent& e) { events.push_back(e.a); });
    }
    FakePort* port;
    std::vector<int32_t> events;
    std::unique_ptr<NetScrounger> finder;
    bool ended() const { return !events.empty() && events.back() != 1; }
};

// A machine, when it starts, and the time between its steps (1000 ms for the real second).
struct Running {
    Machine* machine;
    int32_t startedAt;
    int32_t step = 1000;
};

// Steps each machine from its start, on a 250 ms clock, for at most 90 s.
void run(std::vector<Running> machines) {
    for (int32_t now = 0; now <= 90000; now += 250) {
        for (auto& [machine, startedAt, step] : machines) {
            if (now == startedAt)
                machine->finder->start(3, 2);
            else if (now > startedAt && (now - startedAt) % step == 0 && !machine->ended())
                machine->finder->timerFired(0);
        }
    }
}

// The next datagram on a real socket, waited for within a share of the test's time.
bool receiveWithin(NetworkDatagramPort& port, uint32_t& address, uint16_t& from, void* buffer,
                   int32_t& length) {
    const auto deadline = std::chrono::steady_clock::now() + testenv::TIME_LIMIT / 4;
    const int32_t size = length;
    for (;;) {
        length = size;
        if (port.receive(address, from, buffer, length))
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Sleep(1);
    }
}

// A real socket whose sends the test refuses while it says so, and whose next read waits for
// a datagram the test has had sent to it.
class RefusingPort : public NetworkDatagramPort {
  public:
    bool bind(uint16_t port) override { return real_.bind(port); }
    bool sendTo(uint32_t address, uint16_t port, const void* data, int32_t length) override {
        ++sends;
        return !refuseSends && real_.sendTo(address, port, data, length);
    }
    bool receive(uint32_t& address, uint16_t& port, void* buffer, int32_t& length) override {
        if (!awaitDatagram)
            return real_.receive(address, port, buffer, length);
        awaitDatagram = false;
        return receiveWithin(real_, address, port, buffer, length);
    }
    void close() override { real_.close(); }
    std::vector<uint32_t> localAddresses() override { return real_.localAddresses(); }

    bool refuseSends = false;
    bool awaitDatagram = false;
    int32_t sends = 0;

  private:
    UDPDatagramPort real_;
};

void writeDatagram(Hub& hub, uint32_t from, uint32_t to, NetworkDatagram d, int32_t size = 60) {
    uint8_t bytes[64] = {};
    d.write(bytes);
    hub.inboxes[{to, 9010}].push_back({from, 9010, {bytes, bytes + size}});
}

} // namespace

TEST(NetworkDatagram, QueryAndReplyBytes) {
    uint8_t bytes[NETWORK_DATAGRAM_SIZE];
    NetworkDatagram{1, 2, 0x0103}.write(bytes);
    const uint8_t head[] = {0, 0, 0, 1, 0, 0, 0, 2, 1, 3, 'W', 'e'};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), bytes));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 10)), "Welcome to our game\n");
    EXPECT_EQ(bytes[58] | bytes[59] | bytes[31], 0);
    NetworkDatagram{0, 2, 0x0103}.write(bytes);
    EXPECT_EQ(bytes[10], 0);
}

// Without a default route the query goes to each interface's broadcast address, once.
TEST(NetworkBroadcastTargets, EachBroadcastAddressOnceInInterfaceOrder) {
    const uint32_t loopback = htonl(0x7F000001), lan = htonl(0xC0A80105),
                   lanBroadcast = htonl(0xC0A801FF), veth = htonl(0x0AC90001),
                   vethBroadcast = htonl(0x0AC900FF);
    struct Case {
        const char* what;
        std::vector<LocalInterface> interfaces;
        std::vector<uint32_t> targets;
    } cases[] = {
        {"none", {}, {}},
        {"loopback only: no broadcast address", {{loopback, 0}}, {}},
        {"two networks",
         {{loopback, 0}, {veth, vethBroadcast}, {lan, lanBroadcast}},
         {vethBroadcast, lanBroadcast}},
        {"two addresses on one network",
         {{lan, lanBroadcast}, {htonl(0xC0A80106), lanBroadcast}},
         {lanBroadcast}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetworkBroadcastTargets(c.interfaces), c.targets) << c.what;
}

// Machines whose steps keep time alike or not (two copies of the game on a busy machine),
// started up to ten seconds apart in either order.
TEST(NetScrounger, MachinesStartedUpToTenSecondsApartPair) {
    for (int32_t slowStep : {1000, 2000, 3000}) {
        for (int32_t offset = 0; offset <= 10000; offset += 250) {
            for (bool lowerFirst : {true, false}) {
                for (bool lowerSlow : {true, false}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "step " << slowStep << " offset " << offset << " lower first "
                                 << lowerFirst << " lower slow " << lowerSlow);
                    Hub hub;
                    Machine low(hub, 0x0A000001), high(hub, 0x0A000002);
                    run({{&low, lowerFirst ? 0 : offset, lowerSlow ? slowStep : 1000},
                         {&high, lowerFirst ? offset : 0, lowerSlow ? 1000 : slowStep}});
                    ASSERT_EQ(low.events, (std::vector<int32_t>{1, 6}));
                    ASSERT_EQ(high.events, (std::vector<int32_t>{1, 6}));
                    const NetworkFinderResult a = low.finder->getResult();
                    const NetworkFinderResult b = high.finder->getResult();
                    ASSERT_NE(a.host, b.host);
                    const NetworkFinderResult& host = a.host ? a : b;
                    const NetworkFinderResult& guest = a.host ? b : a;
                    EXPECT_EQ(guest.hostAddress, a.host ? 0x0A000001u : 0x0A000002u);
                    EXPECT_EQ(host.peerAddress, a.host ? 0x0A000002u : 0x0A000001u);
                }
            }
        }
    }
}

TEST(NetScrounger, AloneItHostsThirtySecondsIgnoringItsOwnQueryThenFails) {
    Hub hub;
    Machine alone(hub, 0x0A000001);
    run({{&alone, 0}});
    EXPECT_EQ(alone.events, (std::vector<int32_t>{1, 5}));
    ASSERT_EQ(hub.sent.size(), 1u) << "no answer to its own query";
    EXPECT_EQ(hub.sent[0].address, 0xFFFFFFFFu);
}

// Only whole datagrams count. While asking, a reply ends the search as the guest whatever its
// keys; while hosting, only a question with our keys does (as the host), and a late reply,
// even with our keys, is ignored.
TEST(NetScrounger, RepliesCountWhileAskingAndQuestionsWithOurKeysWhileHosting) {
    struct Case {
        const char* what;
        bool hosting;
        NetworkDatagram datagram;
        int32_t size;
        bool ended;
    } cases[] = {
        {"matching query", true, {0, 2, 3}, 60, true},
        {"other mode", true, {0, 1, 3}, 60, false},
        {"other edition", true, {0, 2, 4}, 60, false},
        {"short", true, {0, 2, 3}, 59, false},
        {"long", true, {0, 2, 3}, 61, false},
        {"late reply", true, {1, 2, 3}, 60, false},
        {"late reply with other keys", true, {1, 1, 3}, 60, false},
        {"reply", false, {1, 2, 3}, 60, true},
        {"reply with other keys", false, {1, 1, 4}, 60, true},
        {"short reply", false, {1, 2, 3}, 59, false},
    };
    for (const Case& c : cases) {
        Hub hub;
        Machine machine(hub, 0x0A000001);
        machine.finder->start(3, 2);
        // Asking has sent its query after two steps and ends with nothing heard after six.
        for (int i = 0; i < (c.hosting ? 6 : 2); ++i)
            machine.finder->timerFired(0);
        ASSERT_EQ(machine.finder->getState(), c.hosting ? 2 : 1) << c.what;
        writeDatagram(hub, 0x0A000009, 0x0A000001, c.datagram, c.size);
        machine.finder->timerFired(0);
        EXPECT_EQ(machine.ended(), c.ended) << c.what;
        if (c.ended) {
            const NetworkFinderResult result = machine.finder->getResult();
            EXPECT_EQ(result.host, c.hosting) << c.what;
            EXPECT_EQ(c.hosting ? result.peerAddress : result.hostAddress, 0x0A000009u) << c.what;
        }
    }
}

TEST(NetScrounger, AFailedBindEndsTheSearch) {
    Hub hub;
    Machine a(hub, 0x0A000001);
    a.port->failBind = true;
    a.finder->start(3, 2);
    EXPECT_EQ(a.events, (std::vector<int32_t>{1, 5}));
}

// A question that could not be sent is asked at the next step, and the three steps that look
// for a reply follow it: a real socket on loopback whose send the test refuses once, and a
// host on a second real socket that hears the question and replies.
TEST(NetScrounger, AQuestionThatFailedToSendIsAskedAgainAtTheNextStep) {
    NetworkSettings settings;
    settings.broadcastAddress = 0x7FFFFFFF;
    settings.discoveryPort = testenv::port(2);
    settings.discoveryPeerPort = testenv::port(3);
    UDPDatagramPort host;
    ASSERT_TRUE(host.bind(settings.discoveryPeerPort));
    auto owned = std::make_unique<RefusingPort>();
    RefusingPort& port = *owned;
    std::vector<int32_t> events;
    NetScrounger finder(nullptr, std::move(owned), settings,
                        [&](const EMEvent& e) { events.push_back(e.a); });
    finder.start(3, 1);
    finder.timerFired(0);
    port.refuseSends = true;
    finder.timerFired(0);
    ASSERT_EQ(port.sends, 1);
    EXPECT_EQ(events, (std::vector<int32_t>{1}));
    EXPECT_EQ(finder.getState(), 1);

    port.refuseSends = false;
    finder.timerFired(0);
    ASSERT_EQ(port.sends, 2);
    uint8_t bytes[NETWORK_DATAGRAM_SIZE + 1];
    int32_t length = sizeof bytes;
    uint32_t asker = 0;
    uint16_t askerPort = 0;
    ASSERT_TRUE(receiveWithin(host, asker, askerPort, bytes, length));
    NetworkDatagram query;
    ASSERT_TRUE(query.read(bytes, length));
    EXPECT_EQ(query.kind, 0u);
    EXPECT_EQ(askerPort, settings.discoveryPort);

    NetworkDatagram{1, 1, 3}.write(bytes);
    ASSERT_TRUE(host.sendTo(asker, askerPort, bytes, NETWORK_DATAGRAM_SIZE));
    port.awaitDatagram = true;
    finder.timerFired(0);
    EXPECT_EQ(events, (std::vector<int32_t>{1, 6}));
    EXPECT_FALSE(finder.getResult().host);
    EXPECT_EQ(finder.getResult().hostAddress, 0x7F000001u);
}

// The second question, asked after a lower machine was heard asking, is likewise asked again
// at the next step when it could not be sent.
TEST(NetScrounger, ASecondQuestionThatFailedToSendIsAskedAgainAtTheNextStep) {
    Hub hub;
    Machine high(hub, 0x0A000002);
    high.finder->start(3, 2);
    high.finder->timerFired(0);
    high.finder->timerFired(0);
    writeDatagram(hub, 0x0A000001, 0x0A000002, {0, 2, 3});
    for (int i = 0; i < 3; ++i)
        high.finder->timerFired(0);
    high.port->failSend = true;
    high.finder->timerFired(0);
    EXPECT_EQ(high.finder->getState(), 1);
    EXPECT_EQ(hub.sent.size(), 1u);
    high.port->failSend = false;
    high.finder->timerFired(0);
    EXPECT_EQ(high.events, (std::vector<int32_t>{1}));
    ASSERT_EQ(hub.sent.size(), 2u);
    EXPECT_EQ(hub.sent[1].address, 0xFFFFFFFFu);
}

// Two real sockets on loopback: crossed ports of the test process's own, the loopback
// broadcast address.
TEST(NetScrounger, TwoCopiesOnLoopbackPairThroughRealSockets) {
    NetworkSettings first;
    first.broadcastAddress = 0x7FFFFFFF;
    first.discoveryPort = testenv::port(2);
    first.discoveryPeerPort = testenv::port(3);
    NetworkSettings second = first;
    std::swap(second.discoveryPort, second.discoveryPeerPort);
    std::vector<int32_t> eventsA, eventsB;
    NetScrounger a(nullptr, std::make_unique<UDPDatagramPort>(), first,
                   [&](const EMEvent& e) { eventsA.push_back(e.a); });
    NetScrounger b(nullptr, std::make_unique<UDPDatagramPort>(), second,
                   [&](const EMEvent& e) { eventsB.push_back(e.a); });
    a.start(3, 1);
    b.start(3, 1);
    for (int i = 0; i < 60 && (eventsA.size() < 2 || eventsB.size() < 2); ++i) {
        if (eventsA.size() < 2)
            a.timerFired(0);
        Sleep(2);
        if (eventsB.size() < 2)
            b.timerFired(0);
        Sleep(2);
    }
    ASSERT_EQ(eventsA, (std::vector<int32_t>{1, 6}));
    ASSERT_EQ(eventsB, (std::vector<int32_t>{1, 6}));
    EXPECT_NE(a.getResult().host, b.getResult().host);
    const NetworkFinderResult guest = a.getResult().host ? b.getResult() : a.getResult();
    EXPECT_EQ(guest.hostAddress, 0x7F000001u);
}
