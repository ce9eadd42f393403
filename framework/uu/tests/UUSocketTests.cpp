/*
 * Runs the UDP and TCP classes against each other over loopback, with both ends in one thread.
 * Nothing blocks: a test starts an operation and then polls through within5s() until it has
 * finished, which also dispatches window messages. TcpPair sets up a listener, a client and the
 * accepted server for the connection tests, and receiveAll() collects what arrives. Errors stay
 * set on a connection until cleared or closed, so many tests check getError() after the data.
 */
#include "cmake/TestEnvironment.h"
#include "framework/uu/UUTCPClient.h"
#include "framework/uu/UUTCPListener.h"
#include "framework/uu/UUTCPServer.h"
#include "framework/uu/UUUDPConnection.h"

#include "platform/kernel/Threads.h"
#include "platform/window/WinUser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Initialised before main() runs, so the variable is set before a test can need a display. The 0
// keeps a value already given in the environment.
const bool headless = (setenv("SDL_VIDEODRIVER", "dummy", 0), true);

const uint32_t LOOPBACK = htonl(0x7F000001);
const uint32_t LOOPBACK_BROADCAST = htonl(0x7FFFFFFF);

// Repeats step until it returns true, at most 5 s; serves the thread's
// messages in between.
template <typename Step> bool within5s(Step step) {
    for (int i = 0; i < 5000; ++i) {
        // The step is tried before the first sleep, so a condition that already holds costs no
        // time.
        if (step())
            return true;
        MSG message;
        // Empties the whole queue in each round, not just one message.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        Sleep(1);
    }
    return false;
}

// A port of the test process's own (cmake/TestEnvironment.h), in network order; nothing
// listens on it before the test does.
uint16_t ownPort() {
    return htons(testenv::port(testenv::DISCOVERY_PORT + 1));
}

// Exposes the socket handle so that tests can set and read options on the system's socket
// directly.
class TestClient : public UUTCPClient {
  public:
    SOCKET handle() const { return socket_; }
};

// A connected pair on loopback.
struct TcpPair {
    uint16_t port = ownPort();
    UUTCPListener listener;
    TestClient client;
    std::unique_ptr<UUTCPServer> server;

    bool connect() {
        // Listening has to come first, or the client's connection would be refused.
        if (!listener.listen(port, 4) || !client.connect(LOOPBACK, port))
            return false;
        // Both ends must be ready: the client may count as connected before accept() returns the
        // server's end, or the other way round. accept() gives null while nothing waits, and once
        // a server is held it is not called again.
        return within5s([&] {
            if (!server)
                server.reset(listener.accept());
            return server && client.connectState() == UU_TCP_CONNECTED;
        });
    }
};

// Receives until count bytes have arrived or an error is set.
std::vector<char> receiveAll(UUTCPConnection& connection, size_t count) {
    // May end up shorter than count after an error or a timeout, or longer, because whatever is
    // waiting is taken. Callers therefore compare the contents as well.
    std::vector<char> received;
    std::vector<char> buffer(65536);
    within5s([&] {
        if (connection.getError() != 0 || received.size() >= count)
            return true;
        uint32_t waiting = connection.bytesWaiting();
        if (waiting == 0)
            return false;
        connection.receive(buffer.data(), std::min<uint32_t>(waiting, buffer.size()));
        // The buffer's contents count only once the receive has finished, and the next round uses
        // the same buffer again.
        if (!within5s([&] { return !connection.isReceivePending(); }))
            return true;
        // Only the first got bytes are new; what follows them in the buffer may be left from an
        // earlier round.
        uint32_t got = connection.takeReceivedCount();
        received.insert(received.end(), buffer.begin(), buffer.begin() + got);
        return false;
    });
    return received;
}

TEST(UUIPBase, SocketsStayStartedWhileAnySocketObjectLives) {
    auto first = std::make_unique<UUUDPConnection>();
    auto second = std::make_unique<UUUDPConnection>();
    // Destroying one object must not shut the socket library down while another still uses it.
    first.reset();
    EXPECT_TRUE(second->bind(0));
    second->close();
    second.reset();
    // With the last object gone the library is shut down, so even a plain socket() call is
    // refused.
    EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

TEST(UUIPBase, KeepsTheFirstErrorUntilCleared) {
    UUUDPConnection connection;
    connection.setError(WSAECONNRESET);
    // The second error is dropped, so getError() names the cause and not something that followed
    // from it.
    connection.setError(WSAENOTSOCK);
    EXPECT_EQ(connection.getError(), WSAECONNRESET);
    connection.clearError();
    EXPECT_EQ(connection.getError(), 0);
}

TEST(UUUDPConnection, DatagramsCarryTheSenderAndTruncationIsReported) {
    uint16_t port = ownPort();
    UUUDPConnection receiver, sender;
    ASSERT_TRUE(receiver.bind(port));
    ASSERT_TRUE(sender.bind(0));
    char datagram[60];
    for (int i = 0; i < 60; ++i)
        datagram[i] = static_cast<char>(i);
    ASSERT_TRUE(sender.sendTo(LOOPBACK, port, datagram, 60));
    ASSERT_TRUE(within5s([&] { return receiver.bytesWaiting() == 60; }));

    char buffer[48];
    // Goes in as the buffer's size and comes back as the datagram's length, or as -1 when the
    // datagram was cut: 60 bytes do not fit into 48.
    int32_t length = sizeof buffer;
    uint32_t from = 0;
    uint16_t fromPort = 0;
    EXPECT_TRUE(receiver.receiveFrom(from, fromPort, buffer, length));
    EXPECT_EQ(length, -1);
    // Truncation is reported through the length alone, so the socket stays usable for the next
    // datagram.
    EXPECT_EQ(receiver.getError(), 0);
    EXPECT_EQ(std::memcmp(buffer, datagram, sizeof buffer), 0);
    EXPECT_EQ(from, LOOPBACK);
    EXPECT_NE(fromPort, 0);
    EXPECT_EQ(receiver.bytesWaiting(), 0u) << "the cut datagram's rest is gone";

    ASSERT_TRUE(sender.sendTo(LOOPBACK, port, datagram, 20));
    ASSERT_TRUE(within5s([&] { return receiver.bytesWaiting() == 20; }));
    // Has to be set again, because the last call left -1 in it.
    length = sizeof buffer;
    EXPECT_TRUE(receiver.receiveFrom(from, fromPort, buffer, length));
    EXPECT_EQ(length, 20);
    receiver.close();
    sender.close();
}

TEST(UUUDPConnection, BroadcastReachesAReceiverBoundToEveryAddress) {
    uint16_t port = ownPort();
    UUUDPConnection receiver, sender;
    ASSERT_TRUE(receiver.bind(port));
    ASSERT_TRUE(sender.bind(0));
    // Sockets refuse to send to a broadcast address unless broadcasting is enabled, so success
    // shows that the class has enabled it.
    ASSERT_TRUE(sender.sendTo(LOOPBACK_BROADCAST, port, "hello", 5))
        << "error " << sender.getError();
    ASSERT_TRUE(within5s([&] { return receiver.bytesWaiting() == 5; }));
    char buffer[8];
    int32_t length = sizeof buffer;
    uint32_t from;
    uint16_t fromPort;
    ASSERT_TRUE(receiver.receiveFrom(from, fromPort, buffer, length));
    EXPECT_EQ(std::string(buffer, length), "hello");
    receiver.close();
    sender.close();
}

TEST(UUTCPListener, AcceptWithNothingWaitingGivesNullAndNoError) {
    UUTCPListener listener;
    ASSERT_TRUE(listener.listen(ownPort(), 4));
    EXPECT_EQ(listener.accept(), nullptr);
    // Polling relies on this: an error left by an early accept() would stop the later ones.
    EXPECT_EQ(listener.getError(), 0);
}

TEST(UUTCPClient, ConnectToAClosedPortRecordsTheRefusal) {
    TestClient client;
    // The result is ignored because a refusal may come at once or only while the connection is
    // being made; the wait below covers both.
    client.connect(LOOPBACK, ownPort());
    EXPECT_TRUE(within5s(
        [&] { return client.getError() != 0 || client.connectState() != UU_TCP_CONNECTING; }));
    EXPECT_EQ(client.getError(), WSAECONNREFUSED);
    EXPECT_FALSE(client.connect(LOOPBACK, 1)) << "an error set stops every later call";
}

TEST(UUTCPConnection, ConnectsAndCarriesBytesBothWays) {
    TcpPair pair;
    ASSERT_TRUE(pair.connect());
    EXPECT_EQ(pair.server->getPeerAddress(), LOOPBACK);
    EXPECT_EQ(pair.server->connectState(), UU_TCP_CONNECTED);

    EXPECT_TRUE(pair.client.send("ping", 4));
    EXPECT_TRUE(within5s([&] { return !pair.client.isSendPending(); }));
    std::vector<char> got = receiveAll(*pair.server, 4);
    EXPECT_EQ(std::string(got.begin(), got.end()), "ping");

    EXPECT_TRUE(pair.server->send("pong!", 5));
    EXPECT_TRUE(within5s([&] { return !pair.server->isSendPending(); }));
    got = receiveAll(pair.client, 5);
    EXPECT_EQ(std::string(got.begin(), got.end()), "pong!");
    EXPECT_TRUE(pair.client.send(nullptr, 0));
    EXPECT_FALSE(pair.client.isSendPending()) << "an empty send starts nothing";
}

TEST(UUTCPConnection, APartialSendThroughATinyBufferCompletes) {
    TcpPair pair;
    ASSERT_TRUE(pair.connect());
    // A small send buffer makes sure that 1 MB goes out in many pieces.
    int tiny = 4096;
    ASSERT_EQ(setsockopt(pair.client.handle(), SOL_SOCKET, SO_SNDBUF,
                         reinterpret_cast<const char*>(&tiny), sizeof tiny),
              0);
    std::vector<char> data(1 << 20);
    // The second term keeps blocks of 256 bytes from being alike: byte 0 is 0, but byte 256 is
    // 1792 + 1, which is 1 as a char. A lost or repeated block therefore shows.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);
    ASSERT_TRUE(pair.client.send(data.data(), data.size()));
    EXPECT_TRUE(pair.client.isSendPending()) << "the kernel cannot take 1 MB at once";

    std::vector<char> received;
    std::vector<char> buffer(65536);
    bool done = within5s([&] {
        // Called for its effect, as the result is dropped. Sender and receiver share this thread,
        // so each round has to serve both; receiveAll() would serve only the server.
        pair.client.isSendPending();
        if (uint32_t waiting = pair.server->bytesWaiting()) {
            pair.server->receive(buffer.data(), std::min<uint32_t>(waiting, buffer.size()));
            within5s([&] { return !pair.server->isReceivePending(); });
            uint32_t got = pair.server->takeReceivedCount();
            received.insert(received.end(), buffer.begin(), buffer.begin() + got);
        }
        return received.size() == data.size();
    });
    ASSERT_TRUE(done) << received.size() << " of " << data.size();
    EXPECT_FALSE(pair.client.isSendPending());
    EXPECT_EQ(pair.client.getError(), 0);
    EXPECT_TRUE(received == data);
}

TEST(UUTCPConnection, PeerClosedOnlyAfterEveryWaitingByteIsReadThenAnOrderlyClose) {
    TcpPair pair;
    ASSERT_TRUE(pair.connect());
    ASSERT_TRUE(pair.server->send("last words", 10));
    ASSERT_TRUE(within5s([&] { return !pair.server->isSendPending(); }));
    // Ends the server's direction after the ten bytes while the other direction stays open.
    ASSERT_TRUE(pair.server->shutdownSend());

    ASSERT_TRUE(within5s([&] { return pair.client.bytesWaiting() == 10; }));
    // Gives the end of the stream time to arrive behind the bytes, so that the next check sees
    // both waiting.
    Sleep(10);
    EXPECT_FALSE(pair.client.isPeerClosed()) << "bytes are still waiting";
    std::vector<char> got = receiveAll(pair.client, 10);
    EXPECT_EQ(std::string(got.begin(), got.end()), "last words");
    EXPECT_TRUE(within5s([&] { return pair.client.isPeerClosed(); }));
    EXPECT_EQ(pair.client.getError(), 0);

    EXPECT_TRUE(pair.client.shutdownSend());
    EXPECT_TRUE(pair.client.shutdownReceive());
    EXPECT_FALSE(pair.client.isOpen()) << "both directions shut down close the socket";
    EXPECT_EQ(pair.client.connectState(), UU_TCP_NOT_CONNECTED);
    EXPECT_TRUE(within5s([&] { return pair.server->isPeerClosed(); }));
    // The server shut down its sending side earlier, so this closes its second direction and with
    // it the socket.
    EXPECT_TRUE(pair.server->shutdownReceive());
    EXPECT_FALSE(pair.server->isOpen());
}

TEST(UUTCPConnection, SendingToAResetPeerRecordsTheResetAndGoesOn) {
    TcpPair pair;
    ASSERT_TRUE(pair.connect());
    ASSERT_TRUE(pair.client.send("unread", 6));
    ASSERT_TRUE(within5s([&] { return pair.server->bytesWaiting() == 6; }));
    pair.server->close(); // unread bytes make the close a reset
    // The first send after the reset may still succeed, since the system learns of the reset only
    // later. Sending is repeated until the error turns up.
    bool failed = within5s([&] {
        pair.client.send("more", 4);
        pair.client.isSendPending();
        pair.client.pollEvents();
        return pair.client.getError() != 0;
    });
    ASSERT_TRUE(failed);
    EXPECT_EQ(pair.client.getError(), WSAECONNRESET);
    EXPECT_TRUE(pair.client.isPeerClosed()) << "an error ends the connection";
    pair.client.close();
    // Closing also clears the error, so the object can be used for a new connection.
    EXPECT_EQ(pair.client.getError(), 0);
}

TEST(UUTCPListener, APortCanBeListenedOnAgainInTheSameRun) {
    uint16_t port;
    {
        TcpPair pair;
        port = pair.port;
        ASSERT_TRUE(pair.connect());
        pair.server->close(); // the side closing first keeps the port in TIME_WAIT
        ASSERT_TRUE(within5s([&] { return pair.client.isPeerClosed(); }));
        pair.client.close();
        pair.listener.close();
    }
    // The pair is destroyed by now, but its old connection can still hold the port in TIME_WAIT.
    // Binding it again then fails unless the listener allows the address to be reused.
    UUTCPListener again;
    EXPECT_TRUE(again.listen(port, 4)) << "error " << again.getError();
}

} // namespace

TEST(UUTCPConnection, NoDelayAndKeepAliveTimesAreSet) {
    TcpPair pair;
    ASSERT_TRUE(pair.connect());
    EXPECT_TRUE(pair.client.setNoDelay(true));
    // Idle seconds, seconds between probes and number of probes, in the order of the last three
    // rows below.
    EXPECT_TRUE(pair.client.setKeepAlive(10, 5, 3));
    struct Expected {
        int level, name, value;
    } expected[] = {{IPPROTO_TCP, TCP_NODELAY, 1},
                    {SOL_SOCKET, SO_KEEPALIVE, 1},
                    {IPPROTO_TCP, TCP_KEEPIDLE, 10},
                    {IPPROTO_TCP, TCP_KEEPINTVL, 5},
                    {IPPROTO_TCP, TCP_KEEPCNT, 3}};
    for (const Expected& e : expected) {
        int value = 0;
        int length = sizeof value;
        ASSERT_EQ(getsockopt(pair.client.handle(), e.level, e.name, reinterpret_cast<char*>(&value),
                             &length),
                  0);
        // A switch may read back as any nonzero number, so where 1 is expected every nonzero value
        // counts as 1. Other options must match exactly: 10 stays 10.
        EXPECT_EQ(value != 0 ? (e.value == 1 ? 1 : value) : 0, e.value) << e.name;
    }
}
