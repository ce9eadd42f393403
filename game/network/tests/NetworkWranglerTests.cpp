/*
 * Drives NetworkWrangler over loopback sockets, from a bare connection up to two copies that
 * discover each other and swap player records. The wranglers read a clock variable that the tests
 * advance by hand, so long limits expire at once, while pollUntil waits in real time for the
 * sockets. The tests themselves call poll, receive, pump and timerFired to move things on. Posted
 * events are collected in vectors, which are compared to see what was reported and how often.
 */
#include "cmake/TestEnvironment.h"
#include "framework/uu/UUTCPClient.h"
#include "game/events/EMEventType.h"
#include "game/network/MatchMaker.h"
#include "game/network/NetScrounger.h"
#include "game/network/NetworkSession.h"
#include "game/network/NetworkWrangler.h"
#include "platform/kernel/Threads.h"
#include "platform/window/WinUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001;

// A port of the test process's own (cmake/TestEnvironment.h), the nth it hands out; every
// test closes its sockets by its end, so the tests of one process can take the same ones.
uint16_t ownPort(int n = 0) {
    return testenv::port(testenv::DISCOVERY_PORT + 1 + n);
}

// One wrangler with its event log. The callbacks keep this and a reference to the clock, so a Side
// must stay where it was built and the clock must outlive it. It passes no maker of finders, so it
// is used with an explicit address rather than with match().
struct Side {
    explicit Side(uint16_t port, uint32_t& clock)
        : wrangler(
              nullptr, settings(port), nullptr,
              [this](const EMEvent& e) { events.push_back(e.type); }, [&clock] { return clock; }) {}
    static NetworkSettings settings(uint16_t port) {
        NetworkSettings s;
        s.gamePort = port;
        return s;
    }
    // Declared before the wrangler so that the log is built first and destroyed last, as the
    // wrangler's callback writes to it.
    std::vector<int32_t> events;
    NetworkWrangler wrangler;
};

// Polls until done() or 5 s (5000 rounds) have passed.
bool pollUntil(const std::function<bool()>& done, const std::vector<NetworkWrangler*>& sides) {
    for (int i = 0; i < 5000; ++i) {
        for (NetworkWrangler* side : sides)
            side->poll();
        // Asked after the sides were polled and once in every round, so callers also use done() to
        // advance the clock or to receive. With no sides given, done() has to do all the work.
        if (done())
            return true;
        Sleep(1);
    }
    return false;
}

struct Pair {
    // The clock and port come before the two sides because members are built in this order and
    // both sides use them.
    uint32_t clock = 1000;
    uint16_t port = ownPort();
    Side host{port, clock};
    Side guest{port, clock};

    bool connect(bool guestFirst = false) {
        // Lets the guest try while nobody listens: three retry delays pass on the clock, with a
        // poll after each, before the host starts. The connection then has to come from a later
        // attempt.
        if (guestFirst) {
            guest.wrangler.connect({false, LOOPBACK});
            for (int i = 0; i < 3; ++i) {
                clock += NetworkWrangler::RETRY_DELAY;
                guest.wrangler.poll();
                Sleep(2);
            }
        }
        // The third value is the one guest address the host takes; a later test puts another
        // address there and sees a loopback caller dropped.
        host.wrangler.connect({true, 0, LOOPBACK});
        if (!guestFirst)
            guest.wrangler.connect({false, LOOPBACK});
        return pollUntil(
            [&] {
                // Moves the clock on by 10 in each round, so that a guest waiting for its next
                // attempt gets to make it.
                clock += 10;
                return host.wrangler.isConnected() && guest.wrangler.isConnected();
            },
            {&host.wrangler, &guest.wrangler});
    }
};

NetworkMessagePtr timeLeft(uint32_t value) {
    auto m = std::make_unique<NetworkMessage>(NETWORK_TIME_LEFT);
    NetworkPayloadWriter writer(*m);
    UUWriteU32Array(writer, &value, 1);
    // Must follow the last write and come before the message is sent. One value makes a payload of
    // 7 bytes, more than its own 4, as the first test checks.
    writer.finish();
    return m;
}

// Receives up to count messages within 5 s.
std::vector<NetworkMessagePtr> receive(NetworkWrangler& from, size_t count,
                                       NetworkWrangler& other) {
    std::vector<NetworkMessagePtr> got;
    pollUntil(
        [&] {
            // Takes everything that is waiting, so the result can hold more than count messages;
            // after a timeout it holds fewer, which is why callers assert the size. Only the other
            // side is polled here, since receive() itself brings in this side's data.
            while (NetworkMessagePtr m = from.receive())
                got.push_back(std::move(m));
            return got.size() >= count;
        },
        {&other});
    return got;
}

} // namespace

TEST(NetworkWrangler, AGuestFirstConnectsAndSequencesRunOnIntoASecondSession) {
    Pair pair;
    // Binding to port 0 would make the system pick a port that the guest does not know.
    ASSERT_NE(pair.port, 0);
    ASSERT_TRUE(pair.connect(true));
    EXPECT_EQ(pair.host.events, std::vector<int32_t>{EVENT_CONNECTED});
    EXPECT_EQ(pair.guest.events, std::vector<int32_t>{EVENT_CONNECTED});
    EXPECT_EQ(pair.host.wrangler.getOwnIndex(), 0);
    EXPECT_EQ(pair.guest.wrangler.getOwnIndex(), 1);
    ASSERT_TRUE(pair.host.wrangler.send(timeLeft(7)));
    ASSERT_TRUE(pair.host.wrangler.send(std::make_unique<NetworkMessage>(NETWORK_QUIT)));
    auto got = receive(pair.guest.wrangler, 2, pair.host.wrangler);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]->sequence, 0u);
    EXPECT_EQ(got[0]->sender, 0);
    EXPECT_EQ(got[0]->length, 7u);
    EXPECT_EQ(got[1]->sequence, 1u);

    // The same two wranglers are closed and connected again on the same port, so whatever they
    // keep between sessions shows in the next messages.
    pair.host.wrangler.close();
    pair.guest.wrangler.close();
    ASSERT_TRUE(pair.connect());
    ASSERT_TRUE(pair.guest.wrangler.send(timeLeft(8)));
    ASSERT_TRUE(pair.host.wrangler.send(timeLeft(9)));
    // The host numbered its messages 0 and 1 in the first session, so this one carries 2. The
    // guest sent nothing then, so its first message below carries 0.
    got = receive(pair.guest.wrangler, 1, pair.host.wrangler);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->sequence, 2u) << "the counter is never reset";
    got = receive(pair.host.wrangler, 1, pair.guest.wrangler);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->sender, 1);
    EXPECT_EQ(got[0]->sequence, 0u);
}

TEST(NetworkWrangler, AMessageSentByteByByteArrivesWhole) {
    uint32_t clock = 1000;
    const uint16_t port = ownPort();
    Side host(port, clock);
    host.wrangler.connect({true});
    UUTCPClient raw;
    // The raw client takes address and port in network byte order, while the wrangler is given
    // LOOPBACK in host order.
    ASSERT_TRUE(raw.connect(htonl(LOOPBACK), htons(port)));
    ASSERT_TRUE(pollUntil([&] { return host.wrangler.isConnected(); }, {&host.wrangler}));
    NetworkMessage message(NETWORK_TIME_UP);
    // No wrangler stamps this message, so the test sets sequence and sender itself. The host hands
    // it out although its first number is 4, not 0.
    message.sequence = 4;
    message.sender = 1;
    uint8_t header[NETWORK_HEADER_SIZE];
    NetworkWriteHeader(message, header);
    NetworkMessagePtr got;
    for (uint8_t byte : header) {
        // Checked before each byte goes out: with the header still incomplete there must be no
        // message.
        EXPECT_EQ(host.wrangler.receive(), nullptr);
        ASSERT_TRUE(raw.send(&byte, 1));
        // Waits until the byte has left the client, so that the next one goes out in a send of its
        // own.
        ASSERT_TRUE(pollUntil([&] { return !raw.isSendPending(); }, {}));
        // The "|| true" ends the wait after a single receive, as most rounds have nothing to hand
        // out. After the last byte this call may already yield the message, which got keeps; if
        // the byte is still on its way, the wait after the loop fetches it.
        pollUntil([&] { return (got = host.wrangler.receive()) != nullptr || true; }, {});
        // Makes the message slow as well as split; the check at the end shows that such a pace
        // does not count as a lost peer.
        clock += 100;
    }
    if (!got)
        pollUntil([&] { return (got = host.wrangler.receive()) != nullptr; }, {});
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->sequence, 4u);
    EXPECT_FALSE(host.wrangler.isLost());
}

TEST(NetworkWrangler, ClosingStallingAndNonReadingPeersAreLostInBounds) {
    {
        Pair pair;
        ASSERT_TRUE(pair.connect());
        pair.guest.wrangler.close();
        // Only the host is polled: it has to notice the close from its own end of the socket, and
        // from then on send() refuses.
        EXPECT_TRUE(pollUntil([&] { return pair.host.wrangler.isLost(); }, {&pair.host.wrangler}));
        EXPECT_FALSE(pair.host.wrangler.send(timeLeft(1)));
    }
    {
        // Half a message, then nothing for 30 s.
        uint32_t clock = 1000;
        const uint16_t port = ownPort();
        Side host(port, clock);
        host.wrangler.connect({true});
        UUTCPClient raw;
        ASSERT_TRUE(raw.connect(htonl(LOOPBACK), htons(port)));
        ASSERT_TRUE(pollUntil([&] { return host.wrangler.isConnected(); }, {&host.wrangler}));
        // A whole message and the half in one send: once the whole one has come, so has the
        // half.
        NetworkMessage whole(NETWORK_TIME_UP);
        whole.sender = 1;
        NetworkMessage half(NETWORK_QUESTION);
        half.sender = 1;
        half.length = 4000;
        // Room for both headers and 10 bytes of payload. The second header announces 4000, so 3990
        // bytes never come and that message stays unfinished.
        uint8_t bytes[2 * NETWORK_HEADER_SIZE + 10] = {};
        NetworkWriteHeader(whole, bytes);
        NetworkWriteHeader(half, bytes + NETWORK_HEADER_SIZE);
        ASSERT_TRUE(raw.send(bytes, sizeof bytes));
        NetworkMessagePtr got;
        ASSERT_TRUE(pollUntil([&] { return (got = host.wrangler.receive()) != nullptr; }, {}));
        EXPECT_EQ(got->type, NETWORK_TIME_UP);
        EXPECT_EQ(host.wrangler.receive(), nullptr);
        EXPECT_FALSE(host.wrangler.isLost());
        // The clock has stood still since the connection, so exactly the limit has passed now, and
        // a single poll must be enough to give the peer up.
        clock += NetworkWrangler::UNFINISHED_LIMIT;
        host.wrangler.poll();
        EXPECT_TRUE(host.wrangler.isLost());
    }
    {
        Pair pair;
        ASSERT_TRUE(pair.connect());
        // The guest never reads: the host's sends stay in flight, then the peer is lost.
        auto big = [] {
            auto m = std::make_unique<NetworkMessage>(NETWORK_QUESTION);
            // Only the length is set; the content does not matter, as the aim is to fill the
            // connection with the largest payload.
            m->length = NETWORK_PAYLOAD_SIZE;
            return m;
        };
        // The clock does not move during the loop, so the time limit cannot expire in it. The
        // count keeps the loop finite if the peer is not given up while sending.
        for (int i = 0; i < 8000 && !pair.host.wrangler.isLost(); ++i)
            pair.host.wrangler.send(big());
        pair.clock += NetworkWrangler::UNDRAINED_LIMIT;
        pair.host.wrangler.poll();
        EXPECT_TRUE(pair.host.wrangler.isLost());
    }
}

TEST(NetworkWrangler, AHostWithoutGuestAndAGuestWithoutHostFailInTime) {
    uint32_t clock = 1000;
    const uint16_t port = ownPort();
    Side host(port, clock);
    host.wrangler.connect({true, 0, 0x7F000002}); // only that guest
    UUTCPClient stranger;
    ASSERT_TRUE(stranger.connect(htonl(LOOPBACK), htons(port)));
    // The host takes the stranger's connection and drops it: once the stranger sees it closed,
    // the host has had its chance to keep it.
    ASSERT_TRUE(pollUntil(
        [&] {
            // No wrangler drives the stranger, so the test polls it to let it see the close.
            stranger.pollEvents();
            return stranger.isPeerClosed();
        },
        {&host.wrangler}));
    EXPECT_FALSE(host.wrangler.isConnected());
    // The dropped stranger must not count as the guest: the wait still runs out and the failure is
    // the only event.
    clock += NetworkWrangler::HOST_WAIT_TIME;
    host.wrangler.poll();
    EXPECT_EQ(host.events, std::vector<int32_t>{EVENT_CONNECT_FAILED});

    // Uses the next port, where nobody listens, because the host above is still in scope with the
    // first one.
    Side guest(ownPort(1), clock);
    guest.wrangler.connect({false, LOOPBACK});
    pollUntil(
        [&] {
            // Advances 100 per round, so the guest's retries and its final failure come without
            // waiting in real time.
            clock += 100;
            return !guest.events.empty();
        },
        {&guest.wrangler});
    EXPECT_EQ(guest.events, std::vector<int32_t>{EVENT_CONNECT_FAILED});
}

// Two copies on one machine (crossed discovery ports, the loopback broadcast address) find
// each other, connect and swap their player records.
TEST(NetworkWrangler, TwoCopiesFindEachOtherConnectAndSwapRecords) {
    struct Copy {
        std::vector<int32_t> events;
        NetScrounger* finder = nullptr;
        std::unique_ptr<NetworkWrangler> wrangler;
        // Declared after the wrangler and so destroyed before it, because the session is given a
        // plain pointer to it.
        std::unique_ptr<NetworkSession> session;
        // Counts events stored as type * 100 + a: match-making (80) with a = 6 is 8006, while
        // EVENT_CONNECTED (82) is 8200. Without a, it looks for a value of 0.
        int32_t count(int32_t type, int32_t a = -1) const {
            return static_cast<int32_t>(std::count_if(events.begin(), events.end(), [&](int32_t e) {
                return e == type * 100 + (a < 0 ? 0 : a);
            }));
        }
    } copies[2];
    uint32_t clock = 1000;
    const uint16_t gamePort = ownPort();
    for (int i = 0; i < 2; ++i) {
        Copy& copy = copies[i];
        NetworkSettings settings;
        settings.gamePort = gamePort;
        settings.broadcastAddress = 0x7FFFFFFF;
        // Copy 0 listens on ownPort(1) and calls ownPort(2); copy 1 does the reverse. Two sockets
        // on one machine could not simply share one port, and each must reach the other.
        settings.discoveryPort = ownPort(1 + i);
        settings.discoveryPeerPort = ownPort(2 - i);
        auto post = [&copy](const EMEvent& e) {
            copy.events.push_back(e.type * 100 + (e.type == EVENT_MATCHMAKING ? e.a : 0));
        };
        copy.wrangler = std::make_unique<NetworkWrangler>(
            nullptr, settings,
            [&copy, settings, post](bool) -> std::unique_ptr<NetworkFinder> {
                auto finder = std::make_unique<NetScrounger>(
                    nullptr, std::make_unique<UDPDatagramPort>(), settings, post);
                // Keeps a plain pointer so the test can fire the finder's timer; the wrangler owns
                // the finder.
                copy.finder = finder.get();
                return finder;
            },
            post, [&clock] { return clock; });
        copy.wrangler->match(3, 1, false);
    }
    // Fires the finders' timers by hand, as no message loop runs here, until both copies have
    // reported a match (6) or 60 rounds are over. The short sleep gives a datagram time to arrive.
    for (int i = 0; i < 60 && (copies[0].count(EVENT_MATCHMAKING, 6) == 0 ||
                               copies[1].count(EVENT_MATCHMAKING, 6) == 0);
         ++i) {
        for (Copy& copy : copies) {
            copy.finder->timerFired(0);
            Sleep(2);
        }
    }
    ASSERT_EQ(copies[0].count(EVENT_MATCHMAKING, 6), 1);
    ASSERT_EQ(copies[1].count(EVENT_MATCHMAKING, 6), 1);
    for (Copy& copy : copies)
        copy.wrangler->connect();
    ASSERT_TRUE(pollUntil(
        [&] { return copies[0].wrangler->isConnected() && copies[1].wrangler->isConnected(); },
        {copies[0].wrangler.get(), copies[1].wrangler.get()}));
    for (Copy& copy : copies) {
        // The index settles the role: 0 is the host and 1 the guest, and the record's name follows
        // from it.
        const int16_t index = static_cast<int16_t>(copy.wrangler->getOwnIndex());
        copy.session = std::make_unique<NetworkSession>(
            copy.wrangler.get(), NetworkPlayerRecord{index == 0 ? "Host" : "Guest", index}, 2,
            [&copy](const EMEvent& e) { copy.events.push_back(e.type * 100); },
            [&clock] { return clock; });
        // Only the host opens the exchange. If the other copy's session is not built yet, the
        // hello waits in the connection until that session is pumped.
        if (copy.wrangler->isHost())
            copy.session->sendHello();
    }
    // No wrangler is polled here; pumping both sessions must be enough to carry the records
    // across.
    ASSERT_TRUE(pollUntil(
        [&] {
            for (Copy& copy : copies)
                copy.session->pump();
            return copies[0].count(EVENT_ALL_RECORDS) == 1 &&
                   copies[1].count(EVENT_ALL_RECORDS) == 1;
        },
        {}));
    // Either copy may have become the host, so the roles are sorted out before the names are
    // compared.
    const Copy& host = copies[0].wrangler->isHost() ? copies[0] : copies[1];
    const Copy& guest = copies[0].wrangler->isHost() ? copies[1] : copies[0];
    ASSERT_NE(host.session->getPeerRecord(1), nullptr);
    EXPECT_EQ(host.session->getPeerRecord(1)->name, "Guest");
    ASSERT_NE(guest.session->getPeerRecord(0), nullptr);
    EXPECT_EQ(guest.session->getPeerRecord(0)->name, "Host");
    EXPECT_EQ(host.count(EVENT_PEER_LEFT_SETUP) + guest.count(EVENT_PEER_LEFT_SETUP), 0);
}

// The match-maker is made once and kept when the search is closed: the service's name is
// looked up for the first search only, and the next search goes straight to its address.
TEST(NetworkWrangler, TheMatchMakingServiceIsLookedUpOncePerRun) {
    NetworkSettings settings;
    settings.matchMakerHost = "localhost";
    settings.matchMakerPort = ownPort(); // nothing listens: the search never gets that far
    std::vector<int32_t> events;
    const auto post = [&events](const EMEvent& e) { events.push_back(e.a); };
    std::vector<MatchMaker*> made;
    NetworkWrangler wrangler(nullptr, settings, [&](bool) -> std::unique_ptr<NetworkFinder> {
        auto maker = std::make_unique<MatchMaker>(nullptr, settings, post);
        // Each call of the maker adds an entry, so the size of made tells how many match-makers
        // were built.
        made.push_back(maker.get());
        return maker;
    });
    wrangler.match(2, 1, true);
    ASSERT_EQ(made.size(), 1u);
    MatchMaker& maker = *made[0];
    EXPECT_EQ(maker.nextStep(), MatchMaker::LOOKUP);
    // Stands in for the program's message loop: it dispatches waiting window messages and fires
    // the lookup step itself until the match-maker moves on or 5000 rounds are over.
    for (int i = 0; i < 5000 && maker.nextStep() == MatchMaker::LOOKUP; ++i) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        maker.timerFired(MatchMaker::LOOKUP);
        Sleep(1);
    }
    ASSERT_EQ(maker.nextStep(), MatchMaker::CONNECT) << "the name was found";
    wrangler.close();
    wrangler.match(2, 1, true);
    ASSERT_EQ(made.size(), 1u) << "the match-maker was kept";
    EXPECT_EQ(maker.nextStep(), MatchMaker::CONNECT) << "no second lookup";
    wrangler.close();
    EXPECT_EQ(maker.nextStep(), MatchMaker::ENDED) << "closing stops the search";
    // Each of the two searches posted its start (1); neither close added a failure (5).
    EXPECT_EQ(events, (std::vector<int32_t>{1, 1})) << "a stopped search reports nothing";
}
