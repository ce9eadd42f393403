// The program matchmaker over loopback, played by clients that send the game's requests
// and by abusive ones.
#include "cmake/TestEnvironment.h"
#include "matchmaker/MatchBoard.h"
#include "matchmaker/MatchService.h"
#include "matchmaker/testsupport/LoopbackPlayer.h"
#include "matchmaker/testsupport/PlayerCrowd.h"
#include "matchmaker/testsupport/ServiceProcess.h"
#include "matchmaker/testsupport/SlowFlood.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool FREED_MEMORY_STAYS = true; // the sanitizers' allocators keep it for themselves
#else
constexpr bool FREED_MEMORY_STAYS = false;
#endif

const uint32_t FIRST = LoopbackPlayer::address(127, 0, 0, 1);
const uint32_t SECOND = LoopbackPlayer::address(127, 0, 0, 2);

struct Pairing {
    std::string host, guest; // the bodies of their match replies
};

// Two players from one address: cookies, Challenge grade 6, then each polls in turn until
// both have heard of their match. Stops at the first reply the game would not take (it must
// be HTTP/1.0 200), leaving the match bodies empty.
Pairing pairUp(uint16_t port, uint32_t from) {
    Pairing pairing;
    LoopbackPlayer players[2] = {{from, port}, {from, port}};
    std::string* heard[2] = {&pairing.host, &pairing.guest};
    std::string body;
    auto exchange = [&](auto send) {
        const std::string reply = send();
        body = LoopbackPlayer::body(reply);
        return reply.rfind("HTTP/1.0 200 ", 0) == 0;
    };
    for (LoopbackPlayer& player : players)
        if (!exchange([&] { return player.askCookie(); }) ||
            !exchange([&] { return player.postMode("challenge", 6); }))
            return pairing;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    while ((heard[0]->empty() || heard[1]->empty()) && Clock::now() < deadline)
        for (int i = 0; i < 2; ++i) {
            if (!heard[i]->empty())
                continue;
            if (!exchange([&] { return players[i].poll(); }))
                return pairing;
            if (body.rfind("match=1", 0) == 0)
                *heard[i] = body;
        }
    return pairing;
}

// Sends head, then piece after piece up to 100 MB: the bytes sent until the service
// refused (closed or reset the connection), or -1 when it did not.
long long flood(uint16_t port, const std::string& head, const std::string& piece) {
    const int fd = LoopbackPlayer(FIRST, port).connect();
    if (fd < 0)
        return -1;
    long long sent = 0;
    std::string bytes = head;
    for (size_t at = 0; sent < 100'000'000;) {
        const int count =
            SocketCalls::send(fd, bytes.data() + at, static_cast<int>(bytes.size() - at));
        if (count == -EAGAIN) {
            if (SocketCalls::waitFor(fd, true, -1, LoopbackPlayer::WAIT_MS) <= 0) {
                sent = -1; // neither reading nor refusing
                break;
            }
            continue;
        }
        if (count < 0)
            break;
        sent += count;
        at += static_cast<size_t>(count);
        if (at == bytes.size())
            bytes = piece, at = 0;
    }
    SocketCalls::close(fd);
    return sent >= 100'000'000 ? -1 : sent;
}

template <typename Condition> bool waitUntil(Condition condition, std::chrono::seconds most) {
    const Clock::time_point deadline = Clock::now() + most;
    while (!condition()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

// Cookies taken from the address, each with a mode posted, on a few connections at once, as
// fast as they are answered: until the first refusal, or else until stop is set. How many
// cookies it was given.
size_t takeAll(uint16_t port, uint32_t from, const std::atomic<bool>* stop = nullptr) {
    std::atomic<size_t> given{0};
    std::atomic<bool> refused{false};
    std::vector<std::thread> ways;
    for (int way = 0; way < (stop ? 1 : 8); ++way)
        ways.emplace_back([&, way] {
            LoopbackPlayer player(from, port);
            const Clock::time_point deadline = Clock::now() + testenv::TIME_LIMIT / 4;
            while (!refused && !(stop && *stop) && Clock::now() < deadline) {
                const int status = LoopbackPlayer::status(player.askCookie());
                if (status == 200) {
                    ++given;
                    player.postMode("challenge", 1 + way % 6);
                } else if (!stop) {
                    refused = status == 503;
                }
            }
        });
    for (std::thread& way : ways)
        way.join();
    return given;
}

// Fifteen addresses take all they can of the board, one after another, and go on asking while
// players at new addresses search at the game's pace: every one of those players is answered
// 200 at every step.
TEST(MatchService, GreedyAddressesLeaveRoomForNewcomers) {
    constexpr int GREEDY = 15;
    ServiceProcess service;
    ASSERT_NE(service.port(), 0);
    const auto greedy = [](int i) { return LoopbackPlayer::address(127, 0, 6, uint8_t(1 + i)); };
    size_t given = 0;
    for (int i = 0; i < GREEDY; ++i)
        given += takeAll(service.port(), greedy(i));
    ASSERT_GE(given, MatchBoard::BOARD_LIMIT) << "the board was full";

    std::atomic<bool> stop{false};
    std::vector<std::thread> pressing;
    for (int i = 0; i < GREEDY; ++i)
        pressing.emplace_back([&, i] { takeAll(service.port(), greedy(i), &stop); });
    PlayerCrowd::Plan plan;
    plan.port = service.port();
    plan.players = 300;
    plan.pace = PlayerCrowd::Pace::Game;
    plan.from = [](size_t i) {
        return LoopbackPlayer::address(127, 0, uint8_t(7 + i / 250), uint8_t(1 + i % 250));
    };
    PlayerCrowd::Tally tally;
    {
        PlayerCrowd newcomers(plan);
        std::this_thread::sleep_for(std::chrono::seconds(4)); // some five steps each
        tally = newcomers.take();
    }
    stop = true;
    for (std::thread& way : pressing)
        way.join();
    EXPECT_GE(tally.answers, plan.players) << "every newcomer was answered";
    EXPECT_EQ(tally.ok, tally.answers);
    EXPECT_EQ(tally.lost, 0u);
}

// A school behind one address asks for many cookies at once: it gets them, and others pair.
TEST(MatchService, OneAddressAskingForManyCookiesLeavesRoomForOthers) {
    ServiceProcess service;
    ASSERT_NE(service.port(), 0);
    LoopbackPlayer school(FIRST, service.port());
    size_t granted = 0;
    for (int i = 0; i < 1000; ++i)
        granted += LoopbackPlayer::status(school.askCookie()) == 200;
    EXPECT_EQ(granted, 1000u);
    const Pairing pairing = pairUp(service.port(), SECOND);
    EXPECT_EQ(pairing.host, "match=1&gameboss=1&grade=6&server=127.0.0.2\n");
    EXPECT_EQ(pairing.guest, "match=1&gameboss=0&grade=6&server=127.0.0.2\n");
}

// Connections from the address, each with the first half of the game's cookie request sent,
// once the service holds them or has closed them: the ones it closed.
std::vector<int> openHalfRequests(ServiceProcess& service, uint32_t from, size_t count,
                                  std::vector<int>& held) {
    const std::string request = LoopbackPlayer::cookieRequest();
    std::vector<int> opened;
    for (size_t i = 0; i < count; ++i) {
        const int fd = LoopbackPlayer(from, service.port()).connect();
        if (fd < 0 || SocketCalls::send(fd, request.data(), int(request.size() / 2)) < 0)
            ADD_FAILURE() << "connection " << i;
        opened.push_back(fd);
    }
    std::vector<int> closed;
    size_t closedBefore = SIZE_MAX;
    // The service shuts a connection past the share just after accepting it, so one look can
    // find it still open there and not yet closed here: sorted once a second look, after every
    // connection was taken, finds none newly closed.
    auto sorted = [&] {
        closed.clear();
        for (int fd : opened)
            if (SocketCalls::waitFor(fd, false, -1, 0) != 0)
                closed.push_back(fd);
        const bool taken = service.connectionsWaiting() == 0;
        const bool settled = taken && closed.size() == closedBefore;
        closedBefore = taken ? closed.size() : SIZE_MAX;
        return settled;
    };
    EXPECT_TRUE(waitUntil(sorted, std::chrono::seconds(20)))
        << "of " << count << ": " << closed.size() << " closed, " << service.connectionsWaiting()
        << " not taken";
    for (int fd : opened)
        if (std::find(closed.begin(), closed.end(), fd) == closed.end())
            held.push_back(fd);
    return closed;
}

// The rest of the game's cookie request on each connection: how many were answered 200.
size_t finishRequests(const std::vector<int>& held) {
    const std::string request = LoopbackPlayer::cookieRequest();
    const std::string rest = request.substr(request.size() / 2);
    size_t answered = 0;
    for (int fd : held)
        SocketCalls::send(fd, rest.data(), int(rest.size()));
    for (int fd : held) {
        std::string reply;
        char buffer[1024];
        for (int count; SocketCalls::waitFor(fd, false, -1, LoopbackPlayer::WAIT_MS) > 0 &&
                        (count = SocketCalls::receive(fd, buffer, sizeof buffer)) > 0;)
            reply.append(buffer, size_t(count));
        answered += LoopbackPlayer::status(reply) == 200;
    }
    return answered;
}

void closeAll(const std::vector<int>& fds) {
    for (int fd : fds)
        SocketCalls::close(fd);
}

// SIGTERM while a crowd asks as fast as it is answered and requests are half sent: the
// service says so, takes no more connections, answers every one of those requests once the
// rest comes, and ends with 0 within two seconds (longer in the sanitizer builds).
TEST(MatchService, OnSigtermItAnswersWhatItHoldsAndEnds) {
    ServiceProcess service;
    ASSERT_NE(service.port(), 0);
    PlayerCrowd::Plan plan;
    plan.port = service.port();
    plan.players = 200;
    plan.threads = 2;
    plan.from = [](size_t i) { return LoopbackPlayer::address(127, 0, 9, uint8_t(1 + i)); };
    PlayerCrowd crowd(plan);
    ASSERT_TRUE(waitUntil([&] { return crowd.take().answers > 0; }, std::chrono::seconds(10)));
    // Sent before the signal: the service holds them, or they wait in its listening sockets.
    const std::string request = LoopbackPlayer::cookieRequest();
    std::vector<int> held;
    for (int i = 0; i < 100; ++i) {
        held.push_back(LoopbackPlayer(FIRST, service.port()).connect());
        ASSERT_GE(held.back(), 0);
        ASSERT_GT(SocketCalls::send(held.back(), request.data(), int(request.size() / 2)), 0);
    }

    const Clock::time_point signalled = Clock::now();
    service.signal(SIGTERM);
    EXPECT_TRUE(waitUntil(
        [&] {
            return service.errorOutput().find(
                       "SIGTERM: taking no more connections, answering those held") !=
                   std::string::npos;
        },
        std::chrono::seconds(1)))
        << service.errorOutput();
    EXPECT_EQ(finishRequests(held), held.size());
    const auto bound = std::chrono::seconds(2) * (testenv::TIME_LIMIT / std::chrono::seconds(120));
    EXPECT_EQ(service.exitStatus(signalled + bound - Clock::now()), 0);
    EXPECT_NE(service.errorOutput().find("matchmaker: stopped after "), std::string::npos)
        << service.errorOutput();
    EXPECT_LT(LoopbackPlayer(SECOND, service.port()).connect(), 0) << "it takes no more";
    closeAll(held);
}

// A school on a slow uplink: its pupils' requests come slowly, so the service holds many of
// its connections at once, far more than a fixed bound for one address would let it.
TEST(MatchService, ASchoolOnASlowUplinkKeepsItsConnections) {
    constexpr size_t PUPILS = 1000;
    ASSERT_TRUE(SlowFlood::allowOpenFiles(PUPILS + 200));
    ServiceProcess service;
    ASSERT_NE(service.port(), 0);
    std::vector<int> held;
    const std::vector<int> closed = openHalfRequests(service, FIRST, PUPILS, held);
    EXPECT_EQ(closed.size(), 0u);
    EXPECT_EQ(finishRequests(held), PUPILS);
    closeAll(held);
    closeAll(closed);
}

// Once connections run short, an address holds fewer than are left free: the first of two
// greedy addresses half of the service's, the second half of the rest, and a player at a
// third address is still answered.
TEST(MatchService, AnAddressHoldsFewerConnectionsThanAreLeftFree) {
    constexpr unsigned CONNECTIONS = 400;
    ServiceProcess service(0, CONNECTIONS);
    ASSERT_NE(service.port(), 0);
    const uint32_t THIRD = LoopbackPlayer::address(127, 0, 0, 3);
    std::vector<int> first, second;
    const std::vector<int> firstClosed = openHalfRequests(service, FIRST, 300, first);
    const std::vector<int> secondClosed = openHalfRequests(service, SECOND, 300, second);
    EXPECT_EQ(first.size(), CONNECTIONS / 2);
    EXPECT_EQ(second.size(), CONNECTIONS / 4);
    LoopbackPlayer player(THIRD, service.port());
    EXPECT_EQ(LoopbackPlayer::status(player.askCookie()), 200);
    EXPECT_EQ(finishRequests(first), first.size()) << "those it holds are served";
    for (const std::vector<int>& fds : {first, second, firstClosed, secondClosed})
        closeAll(fds);
}

// 300 connections that sent nothing and 300 that sent the start of a request and then
// nothing more, all held open while two players pair (once the service has taken the slow
// ones, each on a socket of its own). The players are paired while the service still holds
// every one of them: a player who waited behind one would be served only once its time ran
// out and the service cut it.
TEST(MatchService, IdleAndSlowConnectionsDoNotHoldUpPlayers) {
    ServiceProcess service;
    ASSERT_NE(service.port(), 0);
    const long resting = service.openFiles();
    std::vector<int> held;
    for (int i = 0; i < 600; ++i) {
        held.push_back(LoopbackPlayer(FIRST, service.port()).connect());
        ASSERT_GE(held.back(), 0);
        if (i % 2) {
            ASSERT_EQ(SocketCalls::send(held.back(), "GET /cgi-zvm/", 13), 13);
        }
    }
    const Clock::time_point taken = Clock::now() + std::chrono::seconds(5);
    while (service.openFiles() < resting + 300 && Clock::now() < taken)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const Pairing pairing = pairUp(service.port(), SECOND);
    EXPECT_FALSE(pairing.host.empty());
    EXPECT_FALSE(pairing.guest.empty());
    size_t cut = 0;
    for (int fd : held) {
        cut += SocketCalls::waitFor(fd, false, -1, 0) != 0; // the service's reply or its end
        SocketCalls::close(fd);
    }
    EXPECT_EQ(cut, 0u);
}

TEST(MatchService, LongRequestsAreRefusedAsSoonAsTheyPassTheBound) {
    const std::string filler(65536, 'a');
    const std::string poll = "POST /cgi-zvm/cookie_client.pl HTTP/1.1\r\n";
    const struct {
        const char* what;
        std::string head, piece;
    } requests[] = {
        {"a chunked body", poll + "Transfer-Encoding: chunked\r\n\r\n",
         "10000\r\n" + filler + "\r\n"},
        {"a body of a declared length", poll + "Content-Length: 100000000\r\n\r\n", filler},
        {"a body up to the close", poll + "\r\n", filler},
        {"endless headers", poll, "X-Filler: " + filler.substr(0, 1000) + "\r\n"},
        {"a chunked body of another method",
         "PUT /cgi-zvm/cookie_client.pl HTTP/1.1\r\n"
         "Transfer-Encoding: chunked\r\n\r\n",
         "10000\r\n" + filler + "\r\n"},
    };
    ServiceProcess service;
    ASSERT_NE(service.port(), 0);
    const long resting = service.residentKilobytes();
    for (const auto& request : requests) {
        const long long sent = flood(service.port(), request.head, request.piece);
        EXPECT_GE(sent, 0) << request.what << ": not refused";
        EXPECT_LT(sent, 20'000'000) << request.what << ": refused late";
    }
    EXPECT_LT(service.residentKilobytes(), resting + 14 * 1024) << "kept what it was sent";
    LoopbackPlayer player(SECOND, service.port());
    EXPECT_EQ(LoopbackPlayer::status(player.askCookie()), 200);
}

// Whether the reply is one whole reply of the version: a status line, headers with one
// Content-Length, and a body of that length, then the close.
::testing::AssertionResult oneReply(const std::string& reply, const std::string& version) {
    const size_t head = reply.find("\r\n\r\n");
    if (reply.rfind(version + " ", 0) != 0 || head == std::string::npos)
        return ::testing::AssertionFailure() << "not a reply of " << version << ": " << reply;
    const std::string key = "\r\nContent-Length: ";
    const size_t length = reply.find(key);
    if (length == std::string::npos || length > head || reply.find(key, length + 1) < head)
        return ::testing::AssertionFailure() << "not one length: " << reply;
    const size_t declared = std::stoul(reply.substr(length + key.size()));
    if (reply.size() - head - 4 != declared)
        return ::testing::AssertionFailure() << "more or less than its length: " << reply;
    return ::testing::AssertionSuccess();
}

// Heads that say in more than one way how long their bodies are, which a server and a proxy
// in front of it could read apart, malformed heads and heads past the bound; beside them,
// alike lengths and a chunked body, which are served (the cookie is unknown). Each gets one
// well-formed reply of the request's version (HTTP/1.0 where it has none).
TEST(MatchService, MalformedAmbiguousAndOversizeHeadsGetOneWellFormedReply) {
    const std::string poll = "POST /cgi-zvm/cookie_client.pl HTTP/1.1\r\n";
    const std::string oldPoll = "POST /cgi-zvm/cookie_client.pl HTTP/1.0\r\n";
    const std::string body = "Magic_Cookie=nosuchcookie1\r\v"; // 28 bytes, 1c in hex
    const std::string chunked = "1c\r\n" + body + "\r\n0\r\n\r\n";
    const struct {
        const char* what;
        std::string request;
        int status;
        const char* version;
    } requests[] = {
        {"lengths that differ", poll + "Content-Length: 28\r\nContent-length: 27\r\n\r\n" + body,
         400, "HTTP/1.1"},
        {"a length beside a transfer coding",
         poll + "Content-Length: 28\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked, 400,
         "HTTP/1.1"},
        {"a coding other than chunked", poll + "Transfer-Encoding: gzip\r\n\r\n" + body, 400,
         "HTTP/1.1"},
        {"a blank before a name's colon", poll + "Content-Length : 28\r\n\r\n" + body, 400,
         "HTTP/1.1"},
        {"a length of -1", oldPoll + "Content-Length: -1\r\n\r\n" + body, 400, "HTTP/1.0"},
        {"a length of abc", oldPoll + "Content-Length: abc\r\n\r\n" + body, 400, "HTTP/1.0"},
        {"a length no body fits", oldPoll + "Content-Length: 99999999999999999999\r\n\r\n", 413,
         "HTTP/1.0"},
        {"a header line without a colon", oldPoll + "X-Filler\r\n\r\n", 400, "HTTP/1.0"},
        {"a line of binary garbage", std::string("\x00\x01\x02\xff garbage\r\n", 14), 400,
         "HTTP/1.0"},
        {"a request line past the bound",
         "GET /cgi-zvm/cookie_client.pl?start=" + std::string(20000, 'm') + " HTTP/1.0\r\n\r\n",
         414, "HTTP/1.0"},
        {"headers past the bound",
         "GET /cgi-zvm/cookie_client.pl?start=mm.html HTTP/1.0\r\nX-Filler: " +
             std::string(20000, 'x') + "\r\n\r\n",
         431, "HTTP/1.0"},
        {"a version the service does not speak", "GET / HTTP/2.0\r\n\r\n", 505, "HTTP/1.1"},
        {"one length twice", poll + "Content-Length: 28\r\nContent-Length: 28\r\n\r\n" + body, 404,
         "HTTP/1.1"},
        {"a chunked body", poll + "Transfer-Encoding: chunked\r\n\r\n" + chunked, 404, "HTTP/1.1"},
    };
    ServiceProcess service;
    ASSERT_NE(service.port(), 0);
    const LoopbackPlayer client(SECOND, service.port());
    for (const auto& request : requests) {
        const std::string reply = client.exchange(request.request);
        EXPECT_EQ(LoopbackPlayer::status(reply), request.status) << request.what;
        EXPECT_TRUE(oneReply(reply, request.version)) << request.what;
    }
}

// The service answers a whole request itself and hands its HTTP server one whose body comes
// chunked: the replies are the same but for their dates and cookies, in a whole match-making
// each way and for a request the service refuses.
TEST(MatchService, TheReplyIsTheSameWhicheverServerReadsTheRequest) {
    ServiceProcess service;
    ASSERT_NE(service.port(), 0);
    const auto chunked = [](const std::string& request) {
        const size_t head = request.find("\r\n\r\n");
        const std::string body = request.substr(head + 4);
        std::string text = request.substr(0, head);
        text.replace(text.find(" HTTP/1.0"), 9, " HTTP/1.1");
        text.replace(text.find("Content-length: "), std::string::npos,
                     "Transfer-Encoding: chunked");
        char size[8];
        std::snprintf(size, sizeof size, "%zx", body.size());
        return text + "\r\n\r\n" + size + "\r\n" + body + "\r\n0\r\n\r\n";
    };
    const auto same = [](const std::string& request) { return request; };
    // The replies of two players who pair, the cookies and dates left out.
    const auto matchMaking = [&](const auto& way) {
        std::vector<std::string> replies;
        const auto heard = [&](std::string reply) {
            const size_t date = reply.find("\r\nDate: ");
            if (date != std::string::npos)
                reply.erase(date, reply.find("\r\n", date + 2) - date);
            const std::string cookie = LoopbackPlayer::cookieIn(reply);
            if (!cookie.empty())
                reply.replace(reply.find(cookie), cookie.size(), "cookie");
            replies.push_back(reply.replace(0, 8, "HTTP/1.x"));
        };
        LoopbackPlayer host(FIRST, service.port()), guest(SECOND, service.port());
        for (LoopbackPlayer* player : {&host, &guest}) {
            heard(player->askCookie());
            heard(
                player->exchange(way(LoopbackPlayer::modeRequest(player->cookie, "challenge", 2))));
        }
        for (LoopbackPlayer* player : {&host, &guest, &host, &guest})
            heard(player->exchange(way(LoopbackPlayer::pollRequest(player->cookie))));
        heard(host.exchange(way(LoopbackPlayer::pollRequest("nosuchcookie1"))));
        return replies;
    };
    const std::vector<std::string> here = matchMaking(same);
    ASSERT_EQ(here.size(), 9u);
    EXPECT_NE(here[6].find("match=1&gameboss=1&grade=2&server=127.0.0.1"), std::string::npos)
        << here[6];
    EXPECT_EQ(here, matchMaking(chunked));
}

// 2,000 connections from one address trickle requests that never end, made again as the
// service cuts them, while a player at another address asks for a cookie once a second:
// every answer comes within half a second. The service holds the flood on the threads it
// started with and lets go of all of it afterwards.
TEST(MatchService, AFloodOfSlowConnectionsFromOneAddressHoldsUpNoOther) {
    constexpr size_t FLOOD = 2000;
    ASSERT_TRUE(SlowFlood::allowOpenFiles(FLOOD + 200)) << "the flood's sockets need files";
    ServiceProcess service;
    ASSERT_NE(service.port(), 0);
    // Its size at rest once every thread has served, itself and through its HTTP server (a
    // body that comes chunked), as each keeps some memory for the next; connections are spread
    // over the threads by their ports.
    LoopbackPlayer player(SECOND, service.port());
    const std::string chunkedPoll = "POST /cgi-zvm/cookie_client.pl HTTP/1.1\r\n"
                                    "Transfer-Encoding: chunked\r\n\r\n"
                                    "1c\r\nMagic_Cookie=nosuchcookie1\r\v\r\n0\r\n\r\n";
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(LoopbackPlayer::status(player.askCookie()), 200);
        ASSERT_EQ(LoopbackPlayer::status(player.exchange(chunkedPoll)), 404);
    }
    const long threads = service.threads(), files = service.openFiles(),
               resident = service.residentKilobytes();
    {
        SlowFlood flood(FIRST, service.port(), FLOOD);
        ASSERT_TRUE(waitUntil(
            [&] { return flood.made() >= FLOOD && service.openFiles() >= files + long(FLOOD) / 2; },
            std::chrono::seconds(30)))
            << "the flood did not take its share of the service";
        const Clock::time_point start = Clock::now();
        for (int second = 0; second < 8; ++second) {
            std::this_thread::sleep_until(start + std::chrono::seconds(second));
            const Clock::time_point asked = Clock::now();
            EXPECT_EQ(LoopbackPlayer::status(player.askCookie()), 200) << "second " << second;
            EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(500)) << "second " << second;
            EXPECT_EQ(service.threads(), threads) << "second " << second;
        }
        EXPECT_GT(flood.made(), FLOOD + FLOOD / 4) << "the service cut the flood's connections";
    }
    EXPECT_TRUE(waitUntil([&] { return service.openFiles() == files; }, std::chrono::seconds(10)));
    EXPECT_EQ(service.threads(), threads);
    // The freed memory goes back once the last of the flood is closed, just after its socket.
    if (!FREED_MEMORY_STAYS) {
        EXPECT_TRUE(waitUntil([&] { return service.residentKilobytes() < resident + 1024; },
                              std::chrono::seconds(5)))
            << service.residentKilobytes() << " KB, " << resident << " KB before";
    }
}

// What its operator reads on standard error: a line at the start, with its address, port,
// processors and connection limit; after each interval (a second here) in which anything was
// refused or cut, the counts by reason and the addresses with the most; a line at the stop.
// Nothing of the players: neither their cookies nor their modes.
TEST(MatchService, TellsItsOperatorWhatItRefusedAndCut) {
    ServiceProcess service(0, 40, {"MATCHMAKER_SUMMARY_SECONDS=1"});
    ASSERT_NE(service.port(), 0);
    const std::string port = std::to_string(service.port());
    const auto said = [&](const std::string& text) {
        return waitUntil([&] { return service.errorOutput().find(text) != std::string::npos; },
                         std::chrono::seconds(10));
    };
    EXPECT_TRUE(said("matchmaker: serving 127.0.0.1:" + port + " on ")) << service.errorOutput();
    EXPECT_TRUE(said(" processors), up to 40 connections\n")) << service.errorOutput();

    LoopbackPlayer player(LoopbackPlayer::address(127, 0, 0, 3), service.port());
    ASSERT_EQ(LoopbackPlayer::status(player.askCookie()), 200);
    ASSERT_EQ(LoopbackPlayer::status(player.postMode("competition", 4)), 200);
    // Alone, the first address holds half of the 40 connections: ten of these are refused,
    // and the twenty it holds are cut after 5 s.
    std::vector<int> slow;
    for (int i = 0; i < 30; ++i) {
        slow.push_back(LoopbackPlayer(FIRST, service.port()).connect());
        SocketCalls::send(slow.back(), "GET /cgi", 8);
    }
    EXPECT_EQ(LoopbackPlayer::status(LoopbackPlayer(SECOND, service.port())
                                         .exchange(std::string("\x00\x01garbage\r\n", 11))),
              400);
    EXPECT_TRUE(said("10 connections refused (their address past its share), 1 request "
                     "refused as malformed; most from 127.0.0.1 (10), 127.0.0.2 (1)\n"))
        << service.errorOutput();
    // The cuts may fall into two intervals, one of them a single "connection cut".
    const auto cut = [&] {
        const std::string what = " cut (the request not whole within 5 s); most from 127.0.0.1 (";
        const std::string errors = service.errorOutput();
        size_t count = 0;
        for (size_t at = errors.find(what); at != std::string::npos; at = errors.find(what, at + 1))
            count += std::stoul(errors.substr(at + what.size()));
        return count;
    };
    EXPECT_TRUE(waitUntil([&] { return cut() == 20; }, std::chrono::seconds(10)))
        << service.errorOutput();
    service.signal(SIGTERM);
    EXPECT_EQ(service.exitStatus(std::chrono::seconds(10)), 0);
    const std::string errors = service.errorOutput();
    EXPECT_NE(errors.find("\nmatchmaker: SIGTERM: taking no more connections, answering those "
                          "held\nmatchmaker: stopped after "),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find(" s: 2 requests answered\n"), std::string::npos) << errors;
    EXPECT_EQ(errors.find(player.cookie), std::string::npos) << errors;
    EXPECT_EQ(errors.find("competition"), std::string::npos) << errors;
    closeAll(slow);
}

// A second service on the port is refused and says why, whatever its environment: the
// runtime folder that holds the game's own locks is another one, or there is none. So is a
// service on a port another program listens on.
TEST(MatchService, ASecondServiceOnThePortIsRefusedWhateverItsEnvironment) {
    ServiceProcess first;
    ASSERT_NE(first.port(), 0);
    const std::string other = testenv::home() + "/other-run";
    std::filesystem::create_directory(other);
    const std::string served = "cannot listen on 127.0.0.1:" + std::to_string(first.port()) +
                               ": port " + std::to_string(first.port()) +
                               " is served by another matchmaker";
    for (const std::string& setting :
         {"XDG_RUNTIME_DIR=" + other, std::string("XDG_RUNTIME_DIR=")}) {
        ServiceProcess second(first.port(), 0, {setting});
        EXPECT_EQ(second.port(), 0) << setting;
        EXPECT_EQ(second.exitStatus(std::chrono::seconds(5)), 1) << setting;
        EXPECT_NE(second.errorOutput().find(served), std::string::npos)
            << setting << ": " << second.errorOutput();
    }
    LoopbackPlayer player(SECOND, first.port());
    EXPECT_EQ(LoopbackPlayer::status(player.askCookie()), 200);

    const int listener = SocketCalls::open(SocketCalls::Kind::Stream);
    SocketCalls::Address bound{FIRST, 0};
    ASSERT_EQ(SocketCalls::bind(listener, bound), 0);
    ASSERT_EQ(SocketCalls::listen(listener, 1), 0);
    ASSERT_EQ(SocketCalls::localAddress(listener, bound), 0);
    const int port = uint8_t(bound.port) << 8 | uint8_t(bound.port >> 8);
    ServiceProcess third(port);
    EXPECT_EQ(third.exitStatus(std::chrono::seconds(5)), 1);
    EXPECT_NE(third.errorOutput().find("port " + std::to_string(port) + " is in use"),
              std::string::npos)
        << third.errorOutput();
    SocketCalls::close(listener);
}
