/*
 * Checks that SocketCalls::bytesReceived still counts bytes after they have been read: over a
 * loopback TCP pair it is 0 at first, 5 once "hello" has arrived and still 5 after receive has
 * taken it.
 */
#include "platform/net/SocketCalls.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SocketCalls, BytesReceivedCountsWhatCameReadOrNot) {
    const int listener = SocketCalls::open(SocketCalls::Kind::Stream);
    SocketCalls::Address address{};
    const unsigned char loopback[4] = {127, 0, 0, 1};
    std::memcpy(&address.address, loopback, sizeof loopback);
    ASSERT_EQ(SocketCalls::bind(listener, address), 0);
    ASSERT_EQ(SocketCalls::listen(listener, 1), 0);
    // The address was bound with port 0, so the port that was picked is read back here for
    // connect.
    ASSERT_EQ(SocketCalls::localAddress(listener, address), 0);
    const int client = SocketCalls::open(SocketCalls::Kind::Stream);
    const int started = SocketCalls::connect(client, address);
    // The connection may still be under way here, so the steps below first wait up to five seconds
    // for their socket.
    ASSERT_TRUE(started == 0 || started == -EINPROGRESS);
    ASSERT_EQ(SocketCalls::waitFor(listener, false, -1, 5000), 1);
    SocketCalls::Address peer;
    const int server = SocketCalls::accept(listener, peer);
    ASSERT_GE(server, 0);
    EXPECT_EQ(SocketCalls::bytesReceived(server), 0);
    ASSERT_EQ(SocketCalls::waitFor(client, true, -1, 5000), 1);
    ASSERT_EQ(SocketCalls::send(client, "hello", 5), 5);
    ASSERT_EQ(SocketCalls::waitFor(server, false, -1, 5000), 1);
    EXPECT_EQ(SocketCalls::bytesReceived(server), 5) << "waiting";
    char buffer[8];
    ASSERT_EQ(SocketCalls::receive(server, buffer, sizeof buffer), 5);
    EXPECT_EQ(SocketCalls::bytesReceived(server), 5) << "read";
    for (int fd : {client, server, listener})
        SocketCalls::close(fd);
}
