/*
 * Checks the Windows socket calls on loopback with sockets that don't wait, and that
 * GetLocalInterfaces lists 127.0.0.1. Calls report WSAEWOULDBLOCK or a pending result instead of
 * waiting, so the tests try again every millisecond or so, up to 5000 times. Started puts a
 * WSAStartup for version 2.0 and a WSACleanup around its tests; the version test stands outside it
 * because it counts the start-ups itself.
 */
#include "platform/net/LocalInterfaces.h"
#include "platform/net/WinSock.h"

#include "platform/kernel/Threads.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const std::uint32_t LOOPBACK = htonl(0x7F000001);

class Started : public ::testing::Test {
  protected:
    Started() { WSAStartup(MAKEWORD(2, 0), &data); }
    ~Started() override { WSACleanup(); }

    // The port is taken in network byte order, just as portOf returns it; 0 lets bind choose one.
    SOCKADDR_IN address(std::uint16_t port = 0) {
        SOCKADDR_IN in{};
        in.sin_family = AF_INET;
        in.sin_port = port;
        in.sin_addr.s_addr = LOOPBACK;
        return in;
    }
    static const SOCKADDR* raw(const SOCKADDR_IN& in) {
        return reinterpret_cast<const SOCKADDR*>(&in);
    }
    std::uint16_t portOf(SOCKET s) {
        SOCKADDR_IN in{};
        int length = sizeof in;
        getsockname(s, reinterpret_cast<SOCKADDR*>(&in), &length);
        return in.sin_port;
    }
    // Enumerates until the event arrives, at most tries milliseconds.
    WSANETWORKEVENTS waitFor(SOCKET s, long event, int tries = 5000) {
        WSANETWORKEVENTS seen{};
        for (int i = 0; i < tries && !(seen.lNetworkEvents & event); ++i) {
            WSANETWORKEVENTS now{};
            WSAEnumNetworkEvents(s, nullptr, &now);
            // Reading the events clears them on the socket, so they are gathered over the rounds.
            // The result also holds events other than the awaited one, which lets a test check
            // that nothing else came.
            seen.lNetworkEvents |= now.lNetworkEvents;
            // A code of 0 means no error, so the OR keeps a failure seen in an earlier round.
            for (int bit = 0; bit < FD_MAX_EVENTS; ++bit)
                seen.iErrorCode[bit] |= now.iErrorCode[bit];
            Sleep(1);
        }
        return seen;
    }

    WSADATA data{};
};

TEST(WinSock, StartUpGivesTheVersionAskedForUpTo22) {
    WSADATA data{};
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &data), WSAVERNOTSUPPORTED);
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 0));
    ASSERT_EQ(WSAStartup(MAKEWORD(3, 1), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
    // The refused start-up doesn't count: the two that succeeded take two cleanups, and the third
    // cleanup fails.
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
}

TEST_F(Started, ADatagramLongerThanTheBufferFillsItAndFailsWithMessageSize) {
    SOCKET receiver = socket(AF_INET, SOCK_DGRAM, 0);
    SOCKET sender = socket(AF_INET, SOCK_DGRAM, 0);
    SOCKADDR_IN local = address();
    ASSERT_EQ(bind(receiver, raw(local), sizeof local), 0);
    SOCKADDR_IN to = address(portOf(receiver));
    char datagram[60];
    std::memset(datagram, 'x', sizeof datagram);
    ASSERT_EQ(sendto(sender, datagram, 60, 0, raw(to), sizeof to), 60);
    char buffer[48] = {};
    SOCKADDR_IN from{};
    int fromLength = sizeof from;
    int count = SOCKET_ERROR;
    // Starts as WSAEWOULDBLOCK so that the loop is entered.
    int error = WSAEWOULDBLOCK;
    for (int i = 0; i < 5000 && error == WSAEWOULDBLOCK; ++i, Sleep(1)) {
        count = recvfrom(receiver, buffer, sizeof buffer, 0, reinterpret_cast<SOCKADDR*>(&from),
                         &fromLength);
        error = count == SOCKET_ERROR ? WSAGetLastError() : 0;
    }
    EXPECT_EQ(count, SOCKET_ERROR);
    EXPECT_EQ(error, WSAEMSGSIZE);
    // 60 bytes went into 48: the buffer is filled to index 47 and the sender is reported, although
    // the call fails.
    EXPECT_EQ(buffer[47], 'x');
    EXPECT_EQ(from.sin_port, portOf(sender));
    // The 12 bytes that did not fit are gone, not kept for the next call.
    EXPECT_EQ(recvfrom(receiver, buffer, sizeof buffer, 0, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK) << "nothing waits, and nothing blocks";
    closesocket(receiver);
    closesocket(sender);
}

TEST_F(Started, ConnectAndCloseAreEachReportedOnceAndAReceiveEndsWithZeroBytes) {
    SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
    SOCKADDR_IN local = address();
    ASSERT_EQ(bind(listener, raw(local), sizeof local), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    SOCKET client = WSASocketA(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    // With no event object the events are only recorded, for WSAEnumNetworkEvents to fetch.
    ASSERT_EQ(WSAEventSelect(client, nullptr, FD_CONNECT | FD_CLOSE), 0);
    SOCKADDR_IN remote = address(portOf(listener));
    int status = WSAConnect(client, raw(remote), sizeof remote, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(status == 0 || WSAGetLastError() == WSAEWOULDBLOCK);

    WSANETWORKEVENTS events = waitFor(client, FD_CONNECT);
    EXPECT_EQ(events.lNetworkEvents, FD_CONNECT);
    EXPECT_EQ(events.iErrorCode[FD_CONNECT_BIT], 0);
    SOCKET server = INVALID_SOCKET;
    for (int i = 0; i < 5000 && server == INVALID_SOCKET; ++i, Sleep(1))
        server = accept(listener, nullptr, nullptr);
    ASSERT_NE(server, INVALID_SOCKET);

    char buffer[16];
    WSABUF into{sizeof buffer, buffer};
    WSAOVERLAPPED overlapped{};
    // A start value that the later check for 0 can't mistake for a result.
    DWORD received = 99;
    DWORD flags = 0;
    EXPECT_EQ(WSARecv(client, &into, 1, &received, &flags, &overlapped, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSA_IO_PENDING);
    // FALSE asks without waiting, and the server has sent nothing yet.
    EXPECT_FALSE(WSAGetOverlappedResult(client, &overlapped, &received, FALSE, &flags));
    EXPECT_EQ(WSAGetLastError(), WSA_IO_INCOMPLETE);

    // Ends only the server's sending side; the client then sees FD_CLOSE, and its pending receive
    // completes with 0 bytes.
    ASSERT_EQ(shutdown(server, SD_SEND), 0);
    events = waitFor(client, FD_CLOSE);
    EXPECT_EQ(events.lNetworkEvents, FD_CLOSE);
    EXPECT_EQ(events.iErrorCode[FD_CLOSE_BIT], 0);
    EXPECT_EQ(waitFor(client, FD_CLOSE | FD_CONNECT, 20).lNetworkEvents, 0) << "each only once";
    EXPECT_TRUE(WSAGetOverlappedResult(client, &overlapped, &received, FALSE, &flags));
    EXPECT_EQ(received, 0u) << "the peer's close ends the receive";
    for (SOCKET s : {client, server, listener})
        EXPECT_EQ(closesocket(s), 0);
    EXPECT_EQ(closesocket(client), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

} // namespace

TEST(LocalInterfaces, TheLoopbackInterfaceIsListed) {
    bool loopback = false;
    for (const LocalInterface& local : GetLocalInterfaces())
        loopback = loopback || local.address == htonl(0x7F000001);
    EXPECT_TRUE(loopback);
}
