#include "framework/uu/UUTCPClient.h"
#include "game/flow/events/EMEventType.h"
#include "game/network/NetworkWrangler.h"
#include "platform/kernel/Threads.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001;

// A TCP port that was free a moment ago, in host order; from a random start, so that test
// programs run side by side rarely pick the same one.
uint16_t freePort() {
    UUTCPListener probe;
    const uint16_t first = static_cast<uint16_t>(40000 + std::random_device{}() % 5000);
    for (uint16_t port = first; port < first + 300; ++port)
        if (probe.listen(htons(port), 1))
            return port;
        else
            probe.closeSocket(), probe.clearError();
    return 0;
}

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
    std::vector<int32_t> events;
    NetworkWrangler wrangler;
};

// Polls until done() or 5 s (5000 rounds) have passed.
bool pollUntil(const std::function<bool()>& done, const std::vector<NetworkWrangler*>& sides) {
    for (int i = 0; i < 5000; ++i) {
        for (NetworkWrangler* side : sides)
            side->poll();
        if (done())
            return true;
        Sleep(1);
    }
    return false;
}

struct Pair {
    uint32_t clock = 1000;
    uint16_t port = freePort();
    Side host{port, clock};
    Side guest{port, clock};

    bool connect(bool guestFirst = false) {
        if (guestFirst) {
            guest.wrangler.connect({false, LOOPBACK});
            for (int i = 0; i < 3; ++i) {
                clock += NetworkWrangler::RETRY_DELAY;
                guest.wrangler.poll();
                Sleep(2);
            }
        }
        host.wrangler.connect({true, 0, LOOPBACK});
        if (!guestFirst)
            guest.wrangler.connect({false, LOOPBACK});
        return pollUntil(
            [&] {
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
    writer.finish();
    return m;
}

// Receives up to count messages within 5 s.
std::vector<NetworkMessagePtr> receive(NetworkWrangler& from, size_t count,
                                       NetworkWrangler& other) {
    std::vector<NetworkMessagePtr> got;
    pollUntil(
        [&] {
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

    pair.host.wrangler.close();
    pair.guest.wrangler.close();
    ASSERT_TRUE(pair.connect());
    ASSERT_TRUE(pair.guest.wrangler.send(timeLeft(8)));
    ASSERT_TRUE(pair.host.wrangler.send(timeLeft(9)));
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
    const uint16_t port = freePort();
    Side host(port, clock);
    host.wrangler.connect({true});
    UUTCPClient raw;
    ASSERT_TRUE(raw.connect(htonl(LOOPBACK), htons(port)));
    ASSERT_TRUE(pollUntil([&] { return host.wrangler.isConnected(); }, {&host.wrangler}));
    NetworkMessage message(NETWORK_TIME_UP);
    message.sequence = 4;
    message.sender = 1;
    uint8_t header[NETWORK_HEADER_SIZE];
    NetworkWriteHeader(message, header);
    NetworkMessagePtr got;
    for (uint8_t byte : header) {
        EXPECT_EQ(host.wrangler.receive(), nullptr);
        ASSERT_TRUE(raw.send(&byte, 1));
        ASSERT_TRUE(pollUntil([&] { return !raw.isSendPending(); }, {}));
        pollUntil([&] { return (got = host.wrangler.receive()) != nullptr || true; }, {});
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
        EXPECT_TRUE(pollUntil([&] { return pair.host.wrangler.isLost(); }, {&pair.host.wrangler}));
        EXPECT_FALSE(pair.host.wrangler.send(timeLeft(1)));
    }
    {
        // Half a message, then nothing for 30 s.
        uint32_t clock = 1000;
        const uint16_t port = freePort();
        Side host(port, clock);
        host.wrangler.connect({true});
        UUTCPClient raw;
        ASSERT_TRUE(raw.connect(htonl(LOOPBACK), htons(port)));
        ASSERT_TRUE(pollUntil([&] { return host.wrangler.isConnected(); }, {&host.wrangler}));
        NetworkMessage message(NETWORK_QUESTION);
        message.sender = 1;
        message.length = 4000;
        uint8_t bytes[NETWORK_HEADER_SIZE + 10] = {};
        NetworkWriteHeader(message, bytes);
        ASSERT_TRUE(raw.send(bytes, sizeof bytes));
        for (int i = 0; i < 50; ++i, Sleep(1))
            EXPECT_EQ(host.wrangler.receive(), nullptr);
        EXPECT_FALSE(host.wrangler.isLost());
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
            m->length = NETWORK_PAYLOAD_SIZE;
            return m;
        };
        for (int i = 0; i < 8000 && !pair.host.wrangler.isLost(); ++i)
            pair.host.wrangler.send(big());
        pair.clock += NetworkWrangler::UNDRAINED_LIMIT;
        pair.host.wrangler.poll();
        EXPECT_TRUE(pair.host.wrangler.isLost());
    }
}

TEST(NetworkWrangler, AHostWithoutGuestAndAGuestWithoutHostFailInTime) {
    uint32_t clock = 1000;
    const uint16_t port = freePort();
    Side host(port, clock);
    host.wrangler.connect({true, 0, 0x7F000002}); // only that guest
    UUTCPClient stranger;
    ASSERT_TRUE(stranger.connect(htonl(LOOPBACK), htons(port)));
    for (int i = 0; i < 20; ++i, Sleep(1))
        host.wrangler.poll();
    EXPECT_FALSE(host.wrangler.isConnected());
    clock += NetworkWrangler::HOST_WAIT_TIME;
    host.wrangler.poll();
    EXPECT_EQ(host.events, std::vector<int32_t>{EVENT_CONNECT_FAILED});

    Side guest(freePort(), clock);
    guest.wrangler.connect({false, LOOPBACK});
    pollUntil(
        [&] {
            clock += 100;
            return !guest.events.empty();
        },
        {&guest.wrangler});
    EXPECT_EQ(guest.events, std::vector<int32_t>{EVENT_CONNECT_FAILED});
}
