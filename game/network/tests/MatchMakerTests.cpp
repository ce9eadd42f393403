/*
 * Drives MatchMaker searches step by step against a scripted service on loopback or a MatchService
 * on its own thread. Client records the a value of each event: 1 when a search starts, then 6 for
 * a found partner or 5 for a failure, and whatever follows the 1 ends the search. With the
 * scripted service, run alternates client steps and service polls on one thread, so the outcome
 * does not hang on thread timing; with the threaded one it sleeps between rounds. The tests then
 * compare the events, the requests made and the result each side holds.
 */
#include "cmake/TestEnvironment.h"
#include "framework/uu/UUTCPListener.h"
#include "framework/uu/UUTCPServer.h"
#include "game/events/EMEventType.h"
#include "game/network/MatchMaker.h"
#include "matchmaker/MatchService.h"
#include "platform/kernel/ResourceLimits.h"
#include "platform/kernel/Threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The port of the test process's own (cmake/TestEnvironment.h) that the listener listens
// on, the nth one it hands out; 0 when it cannot listen.
uint16_t ownPort(UUTCPListener& listener, int n = 0) {
    // n keeps two listeners of one test apart, as the first still holds its port when the second
    // is made.
    const uint16_t port = testenv::port(testenv::DISCOVERY_PORT + 1 + n);
    return listener.listen(htons(port), 4) ? port : 0;
}

// A service on loopback that answers each request with the next scripted reply, written in
// two pieces, then closes; it keeps every request it got. An empty reply never closes.
struct ScriptedService {
    // Members are initialised in the order they are declared, so listener must stay above port:
    // ownPort already listens on it.
    explicit ScriptedService(int n = 0) : port(ownPort(listener, n)) {}
    UUTCPListener listener;
    uint16_t port;
    std::deque<std::string> replies;
    std::vector<std::string> requests;
    std::unique_ptr<UUTCPServer> connection;
    std::string request;
    std::string reply;
    char buffer[2048];

    // A request without a Content-length ends at the blank line. Otherwise the body must be there
    // too: the 4 is the blank line's "\r\n\r\n", the 16 the length of "Content-length: ", and
    // stoul stops at the line end. For a length of 51 that is head + 55 bytes.
    bool requestComplete() const {
        const size_t head = request.find("\r\n\r\n");
        if (head == std::string::npos)
            return false;
        const size_t length = request.find("Content-length: ");
        if (length == std::string::npos)
            return true;
        return request.size() >= head + 4 + std::stoul(request.substr(length + 16));
    }

    bool answering = false;
    // The bytes of the send in progress. A member rather than a local, so they outlive the poll
    // that started the send.
    std::string piece;

    // Does one thing a call: accept, read, send a piece or close. A whole exchange therefore takes
    // several polls.
    void poll() {
        if (!connection) {
            connection.reset(listener.accept());
            request.clear();
            answering = false;
            return;
        }
        if (!answering)
            return readRequest();
        // piece tells the two empty cases apart: with a scripted reply it still holds the last
        // bytes sent, and the code goes on to close; with an empty script it was never filled.
        if (reply.empty() && piece.empty())
            return; // silent: never answers
        if (connection->isSendPending())
            return;
        if (!reply.empty()) {
            // At most 20 bytes go out at a time, so a 45-byte reply leaves as 20, 20 and 5, and
            // the client may have to join a value split between two reads.
            piece = reply.substr(0, std::min<size_t>(reply.size(), 20));
            reply.erase(0, piece.size());
            connection->send(piece.data(), static_cast<uint32_t>(piece.size()));
            return;
        }
        connection->shutdownSend();
        connection.reset();
        piece.clear();
    }

    void readRequest() {
        if (connection->isReceivePending())
            return;
        // Takes what the last receive brought, which is nothing on the first call, before asking
        // for more. buffer is not read while a receive is pending.
        request.append(buffer, connection->takeReceivedCount());
        if (requestComplete()) {
            requests.push_back(request);
            answering = true;
            // When the script has run out, the request gets the same silence as an empty reply.
            reply = replies.empty() ? "" : replies.front();
            if (!replies.empty())
                replies.pop_front();
            return;
        }
        if (uint32_t waiting = connection->bytesWaiting())
            connection->receive(buffer, std::min<uint32_t>(waiting, sizeof buffer));
    }
};

struct Client {
    explicit Client(const std::string& host, uint16_t port)
        : maker(nullptr, settings(host, port),
                [this](const EMEvent& e) { events.push_back(e.a); }) {}
    static NetworkSettings settings(const std::string& host, uint16_t port) {
        NetworkSettings s;
        s.matchMakerHost = host;
        s.matchMakerPort = port;
        return s;
    }
    // An event of 1 only says that the search began, so it does not count as an end.
    bool ended() const { return !events.empty() && events.back() != 1; }
    // One step, counting the connections it opens.
    void step() {
        // Counted before timerFired, which may change the next step.
        connections += maker.nextStep() == MatchMaker::CONNECT;
        maker.timerFired(maker.nextStep());
    }
    std::vector<int32_t> events;
    size_t connections = 0;
    // Declared last, so events and connections are ready before it is built and outlive it; its
    // callback writes to events.
    MatchMaker maker;
};

// The real time a client's step gives a service that runs on a thread of its own: a reply
// not read within the client's 400 steps fails it, so 4 s at least, however slow the
// service's thread (the sanitizer builds on a loaded machine).
constexpr DWORD SERVICE_STEP_MS = 10;

// Steps the clients until all ended, at most 20000 rounds: with the scripted service polled
// between the steps, else beside a service on its own thread.
void run(std::vector<Client*> clients, ScriptedService* service = nullptr) {
    // The bound turns a search that never ends into a failed expectation instead of a hung test. A
    // client that was stepped keeps all false, even if that step ended it, so the loop returns one
    // round later.
    for (int i = 0; i < 20000; ++i) {
        bool all = true;
        for (Client* c : clients) {
            if (!c->ended())
                c->step(), all = false;
        }
        if (all)
            return;
        if (service)
            for (int j = 0; j < 4; ++j)
                service->poll();
        else
            Sleep(SERVICE_STEP_MS);
    }
}

const std::string OK = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";
// The value has thirteen letters, the length that the request bodies below are counted with.
const std::string COOKIE = OK + "<input name=\"Magic_Cookie\" VALUE=\"abcdefghijklm\">";

} // namespace

TEST(MatchMaker, SendsTheThreeRequestsByteForByte) {
    ScriptedService service;
    ASSERT_NE(service.port, 0);
    // One reply for each request: the cookie, the accepted mode, no partner yet, then a partner.
    // The match=0 makes the client ask again, which is why the fourth request equals the third.
    service.replies = {COOKIE, OK + "ok", OK + "match=0",
                       OK + "match=1&gameboss=0&grade=3&server=127.0.0.9"};
    Client client("127.0.0.1", service.port);
    client.maker.start(2, 1);
    run({&client}, &service);
    ASSERT_EQ(client.events, (std::vector<int32_t>{1, 6}));
    ASSERT_EQ(service.requests.size(), 4u);
    EXPECT_EQ(service.requests[0], "GET /cgi-zvm/cookie_client.pl?start=mm.html  HTTP/1.0\r\n\r\n");
    // A start with 2 is sent as grade=3. The length counts the closing "\r\v" as well: 13 for
    // "Magic_Cookie=", 13 for the cookie, 15 for the mode, 8 for the grade and 2 make 51.
    EXPECT_EQ(service.requests[1],
              "POST /cgi-zvm/cookie_client.pl?next=mm2.html HTTP/1.0\r\n"
              "Content-type: application/x-www-urlencoded\r\nContent-length: 51\r\n\r\n"
              "Magic_Cookie=abcdefghijklm&mode=challenge&grade=3\r\v");
    EXPECT_EQ(service.requests[2],
              "POST /cgi-zvm/cookie_client.pl HTTP/1.0\r\n"
              "Content-type: application/x-www-urlencoded\r\nContent-length: 28\r\n\r\n"
              "Magic_Cookie=abcdefghijklm\r\v");
    EXPECT_EQ(service.requests[3], service.requests[2]);
    const NetworkFinderResult result = client.maker.getResult();
    EXPECT_FALSE(result.host);
    EXPECT_EQ(result.hostAddress, 0x7F000009u);
    EXPECT_EQ(client.maker.getPartnerGrade(), 3);

    ScriptedService second(1);
    second.replies = {COOKIE, OK, OK + "match=1&gameboss=1&grade=1&server=127.0.0.1"};
    Client competition("127.0.0.1", second.port);
    competition.maker.start(0, 2);
    run({&competition}, &second);
    ASSERT_EQ(competition.events, (std::vector<int32_t>{1, 6}));
    // Two bytes more than the 51 above: the mode word of this search is longer, and the grade
    // still takes one digit.
    EXPECT_NE(second.requests[1].find("Content-length: 53\r\n"), std::string::npos);
    EXPECT_TRUE(competition.maker.getResult().host);
}

namespace {

// What a broken service replies, one reply a request, and how many requests the search makes.
struct BadReplies {
    const char* name;
    std::deque<std::string> replies;
    size_t requests;
};

// GoogleTest finds this function by the argument's type and names the case in its messages instead
// of dumping the struct's bytes.
void PrintTo(const BadReplies& c, std::ostream* out) {
    *out << c.name;
}

// Ends at "server=", so a case adds just the address it is about.
const std::string BROKEN_MATCH = OK + "match=1&gameboss=0&grade=3&server=";

// A bad status or an oversized reply ends the search at that request, so the count is 1 for the
// first request and 2 for the mode. A reply without a usable cookie is followed by another try, up
// to three. The match cases also count 3, but as cookie, mode and poll. "abcdef hijklm" has the
// right length, so the blank alone makes it unusable.
const BadReplies badReplies[] = {
    {"Status302", {"HTTP/1.0 302 Found\r\n\r\n"}, 1},
    {"NotHttp", {"HTTP/2.0 200 OK\r\n\r\n"}, 1},
    {"NoCookieThreeTimes", {OK, OK + "Magic_Cookie", OK + "Magic_Cookie\" VALUE=\"short\""}, 3},
    {"CookieWithABlank", {OK + "Magic_Cookie\" VALUE=\"abcdef hijklm\"", OK, OK}, 3},
    {"Server0000", {COOKIE, OK, BROKEN_MATCH + "0.0.0.0"}, 3},
    {"ServerBroadcast", {COOKIE, OK, BROKEN_MATCH + "255.255.255.255"}, 3},
    {"ServerMissing", {COOKIE, OK, OK + "match=1&gameboss=0&grade=3"}, 3},
    {"Grade7", {COOKIE, OK, OK + "match=1&gameboss=0&grade=7&server=10.0.0.1"}, 3},
    {"NoMatchKey", {COOKIE, OK, OK + "nothing"}, 3},
    {"ModeNotFound", {COOKIE, "HTTP/1.0 404 Not Found\r\n\r\n"}, 2},
    {"ReplyTooLong", {OK + std::string(2100, 'x')}, 1},
    {"ServiceNeverAnswers", {""}, 1},
};

class BadService : public testing::TestWithParam<BadReplies> {};

} // namespace

TEST_P(BadService, EndsTheSearchInBoundedSteps) {
    const BadReplies& c = GetParam();
    ScriptedService service;
    service.replies = c.replies;
    Client client("127.0.0.1", service.port);
    client.maker.start(2, 1);
    run({&client}, &service);
    EXPECT_EQ(client.events, (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(service.requests.size(), c.requests);
    EXPECT_EQ(client.connections, c.requests) << "a request that failed is not asked again";
}

INSTANTIATE_TEST_SUITE_P(MatchMaker, BadService, testing::ValuesIn(badReplies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MatchMaker, WithoutAServiceItFailsAtOnce) {
    // With an empty host the search fails inside start, so both events are there without a single
    // step. The refused client below needs steps, because it first has to try a connection.
    Client none("", 80);
    none.maker.start(2, 1);
    EXPECT_EQ(none.events, (std::vector<int32_t>{1, 5}));
    Client refused("127.0.0.1", testenv::port(testenv::DISCOVERY_PORT + 1)); // nothing listens
    refused.maker.start(2, 1);
    run({&refused});
    EXPECT_EQ(refused.events, (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(refused.connections, 1u);
}

TEST(MatchMaker, ClientsPairThroughTheServiceByGrade) {
    MatchBoard board;
    MatchService service(board);
    // Port 0 lets the system pick a free port, and bind returns the one it got.
    const int port = service.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { service.run(); });
    Client first("127.0.0.1", static_cast<uint16_t>(port));
    Client other("127.0.0.1", static_cast<uint16_t>(port));
    Client second("127.0.0.1", static_cast<uint16_t>(port));
    first.maker.start(2, 1);
    other.maker.start(4, 1);
    // The first waits longer: the second starts once the first's mode is on the board (the
    // first polls), however long the service takes.
    const auto polling = [](const Client& client) {
        // The cookie and mode requests have a "?" after ".pl", so this prefix fits only the
        // repeated poll. rfind from position 0 tests the start of the text without searching
        // further.
        return client.maker.request().rfind("POST /cgi-zvm/cookie_client.pl HTTP/1.0", 0) == 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(polling(first) && polling(other)) && std::chrono::steady_clock::now() < deadline) {
        first.step();
        other.step();
        Sleep(SERVICE_STEP_MS);
    }
    ASSERT_TRUE(polling(first) && polling(other));
    second.maker.start(2, 1);
    // other is left out because nobody shares its grade: it would never end, and run would go
    // through all its 20000 rounds.
    run({&first, &second});
    service.stop();
    serving.join();
    ASSERT_EQ(first.events, (std::vector<int32_t>{1, 6}));
    ASSERT_EQ(second.events, (std::vector<int32_t>{1, 6}));
    // The client that waited longer hosts, and the later one gets its address.
    EXPECT_TRUE(first.maker.getResult().host);
    EXPECT_FALSE(second.maker.getResult().host);
    EXPECT_EQ(second.maker.getResult().hostAddress, 0x7F000001u);
    EXPECT_EQ(second.maker.getPartnerGrade(), 3);
    // Just the start event: a client of another grade is neither paired nor failed.
    EXPECT_EQ(other.events, (std::vector<int32_t>{1}));
}

// A district's pupils behind one address (all on 127.0.0.1) search at once, of every grade
// and both modes: the service pairs every one of them, half hosting.
TEST(MatchMaker, ADistrictBehindOneAddressPairsThroughTheService) {
    constexpr size_t PUPILS = 3000;
    // Clients and service share this process, so a connection can take a descriptor at both ends,
    // and thousands may be open at once.
    ASSERT_TRUE(RaiseOwnResourceToMaximum(ResourceLimit::OpenFiles));
    MatchBoard board;
    MatchService service(board);
    const int port = service.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { service.run(); });
    std::vector<std::unique_ptr<Client>> pupils;
    std::vector<Client*> all;
    for (size_t i = 0; i < PUPILS; ++i) {
        pupils.push_back(std::make_unique<Client>("127.0.0.1", static_cast<uint16_t>(port)));
        all.push_back(pupils.back().get());
        // i / 2 % 6 gives the six grades and i % 2 the two modes. The twelve combinations get 250
        // pupils each, an even number, so nobody has to be left over. A changed PUPILS should stay
        // a multiple of 24.
        pupils.back()->maker.start(uint16_t(i / 2 % 6), i % 2 ? 1 : 2);
    }
    // Until all have found a partner, one has failed (its partner would wait for ever) or a
    // minute has passed.
    const auto any = [&](auto holds) { return std::any_of(all.begin(), all.end(), holds); };
    const auto searching = [](const Client* pupil) { return !pupil->ended(); };
    const auto failed = [](const Client* pupil) {
        // MATCHMAKING_FOUND is the one good ending; any other last event of an ended search stops
        // the loop early.
        return pupil->ended() && pupil->events.back() != MATCHMAKING_FOUND;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (any(searching) && !any(failed) && std::chrono::steady_clock::now() < deadline) {
        for (Client* pupil : all)
            if (!pupil->ended())
                pupil->step();
        Sleep(SERVICE_STEP_MS);
    }
    // run must be told to stop before the join, which waits for the serving thread to return from
    // it.
    service.stop();
    serving.join();
    size_t found = 0, hosts = 0, guestsOfThisAddress = 0;
    for (const auto& pupil : pupils) {
        found += pupil->events == std::vector<int32_t>{1, 6};
        hosts += pupil->maker.getResult().host;
        // Only guests are expected to hold this address. If hosts reported it as well, the sum
        // would exceed half the pupils.
        guestsOfThisAddress += pupil->maker.getResult().hostAddress == 0x7F000001u;
    }
    EXPECT_EQ(found, PUPILS);
    EXPECT_EQ(hosts, PUPILS / 2);
    EXPECT_EQ(guestsOfThisAddress, PUPILS / 2);
}
