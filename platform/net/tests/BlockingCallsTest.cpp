/*
 * The tests here run the Windows socket calls over a loopback TCP pair and check when a waiting
 * call comes back: with data, at the peer's close, or with WSAEINTR once the Cancellation given to
 * WSASetBlockingLimits is cancelled. Blocking starts the library and clears the limits afterwards;
 * connectedPair makes the sockets. One lookup test swaps in SlowResolver, whose static flags let
 * the test, a cancelling thread and the lookup wait for one another. A test that installs a
 * resolver has to put the previous one back.
 */
#include "platform/net/SocketCalls.h"
#include "platform/net/WinSock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

class Blocking : public ::testing::Test {
  protected:
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    }
    void TearDown() override {
        // Also runs after a failed ASSERT has left the test early, so the limits don't keep
        // pointing at a Cancellation local to that test.
        WSASetBlockingLimits(nullptr, 0);
        WSACleanup();
    }
};

// A connected pair over a loopback listener.
void connectedPair(SOCKET& client, SOCKET& server) {
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // The port stays 0, so bind picks a free one and getsockname below reads it back for connect.
    SOCKADDR_IN address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    ASSERT_EQ(bind(listener, reinterpret_cast<SOCKADDR*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    int length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<SOCKADDR*>(&address), &length), 0);
    client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_EQ(connect(client, reinterpret_cast<SOCKADDR*>(&address), sizeof address), 0);
    WSA_FD_SET ready{1, {listener}};
    TIMEVAL wait{5, 0};
    // Waits up to five seconds for the connection, so a missing one ends in an assertion and not
    // in an accept that never returns.
    ASSERT_EQ(select(0, &ready, nullptr, nullptr, &wait), 1);
    server = accept(listener, nullptr, nullptr);
    ASSERT_NE(server, INVALID_SOCKET);
    closesocket(listener);
}

} // namespace

TEST(InetAddr, DottedAddressesOnly) {
    EXPECT_EQ(inet_addr("127.0.0.1"), htonl(0x7F000001));
    EXPECT_EQ(inet_addr("10.1.2.255"), htonl(0x0A0102FF));
    for (const char* bad : {"", "1.2.3", "1.2.3.4.", "256.1.1.1", "1.2.3.4x", "a.b.c.d", "1..2.3",
                            "0001.1.1.1", " 1.2.3.4"})
        EXPECT_EQ(inet_addr(bad), INADDR_NONE) << bad;
    EXPECT_EQ(inet_addr(nullptr), INADDR_NONE);
}

TEST_F(Blocking, SendReceiveAndSelect) {
    SOCKET client, server;
    connectedPair(client, server);
    WSA_FD_SET readSet{1, {server}};
    TIMEVAL none{0, 0};
    EXPECT_EQ(select(0, &readSet, nullptr, nullptr, &none), 0);
    // select rewrites the set to the sockets that are ready, so it has to be filled again before
    // another call.
    EXPECT_EQ(readSet.fd_count, 0u);
    EXPECT_EQ(send(client, "abc", 3, 0), 3);
    char buffer[8];
    EXPECT_EQ(recv(server, buffer, sizeof buffer, 0), 3);
    closesocket(client);
    EXPECT_EQ(recv(server, buffer, sizeof buffer, 0), 0);
    closesocket(server);
}

TEST_F(Blocking, CancelEndsEveryWait) {
    SOCKET client, server;
    connectedPair(client, server);
    Cancellation cancel;
    // Nothing is sent in this test, so without the cancel neither recv nor the select without a
    // timeout would return.
    ASSERT_TRUE(cancel.cancel());
    WSASetBlockingLimits(&cancel, 0);
    char buffer[8];
    EXPECT_EQ(recv(server, buffer, sizeof buffer, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINTR);
    WSA_FD_SET readSet{1, {server}};
    EXPECT_EQ(select(0, &readSet, nullptr, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINTR);
    WSASetBlockingLimits(nullptr, 0);
    closesocket(client);
    closesocket(server);
}

TEST_F(Blocking, LookupOfADottedName) {
    HOSTENT* entry = gethostbyname("127.0.0.1");
    ASSERT_NE(entry, nullptr);
    std::uint32_t address;
    std::memcpy(&address, entry->h_addr_list[0], 4);
    EXPECT_EQ(address, inet_addr("127.0.0.1"));
    EXPECT_EQ(gethostbyname("name.invalid"), nullptr);
}

namespace {

// Every name is 10.0.0.7; "slow" answers only once released.
struct SlowResolver {
    // Guards the count and the flags below. Nothing resets them, so another test using this
    // resolver would find them as they were left.
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline int calls = 0;
    static inline bool asked = false, released = false, answered = false;

    static SocketCalls::LookupResult resolve(const std::string& name,
                                             std::vector<std::uint32_t>& addresses,
                                             std::string& canonical) {
        std::unique_lock held(mutex);
        ++calls;
        if (name == "slow") {
            asked = true;
            changed.notify_all();
            // The wait gives up the mutex, so the test can set released; the 30-second limit ends
            // the lookup even if it never does.
            changed.wait_for(held, std::chrono::seconds(30), [] { return released; });
            answered = true;
            changed.notify_all();
        }
        addresses.push_back(inet_addr("10.0.0.7"));
        canonical = name;
        return SocketCalls::LookupResult::Found;
    }
    template <typename Condition> static bool waitUntil(Condition condition) {
        std::unique_lock held(mutex);
        return changed.wait_for(held, std::chrono::seconds(30), condition);
    }
};

std::uint32_t firstAddress(HOSTENT* entry) {
    std::uint32_t address = 0;
    if (entry)
        std::memcpy(&address, entry->h_addr_list[0], 4);
    return address;
}

} // namespace

TEST_F(Blocking, CancelledLookupIsLeftToFinish) {
    SocketCalls::Resolver previous = SocketCalls::installResolver(SlowResolver::resolve);
    Cancellation cancel;
    WSASetBlockingLimits(&cancel, 0);
    EXPECT_EQ(firstAddress(gethostbyname("quick")), inet_addr("10.0.0.7"));
    std::thread canceller([&] {
        // Cancelling only after the resolver was asked makes sure the lookup is interrupted midway
        // and not refused at its start.
        if (SlowResolver::waitUntil([] { return SlowResolver::asked; })) {
            EXPECT_TRUE(cancel.cancel());
        }
    });
    EXPECT_EQ(gethostbyname("slow"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAEINTR);
    canceller.join();
    {
        std::lock_guard held(SlowResolver::mutex);
        // gethostbyname came back while the resolver was still waiting for released, so it did not
        // wait for the answer.
        EXPECT_FALSE(SlowResolver::answered);
        SlowResolver::released = true;
        SlowResolver::changed.notify_all();
    }
    // Once cancelled, a lookup is not even started.
    EXPECT_EQ(gethostbyname("quick"), nullptr);
    EXPECT_TRUE(SlowResolver::waitUntil([] { return SlowResolver::answered; }));
    // One "quick" and one "slow"; the "quick" after the cancel did not reach the resolver.
    EXPECT_EQ(SlowResolver::calls, 2);
    WSASetBlockingLimits(nullptr, 0);
    EXPECT_EQ(firstAddress(gethostbyname("quick")), inet_addr("10.0.0.7"));
    SocketCalls::installResolver(previous);
}
