// Two copies with the shipped network.ini (default ports, the limited broadcast address) in
// two network namespaces joined by a veth pair: nothing else hears them, and with no default
// route there the discovery query takes the way of the interfaces' broadcast addresses.
#include "game/events/EMEventType.h"
#include "game/network/NetScrounger.h"
#include "game/network/NetworkSession.h"
#include "game/network/NetworkWrangler.h"
#include "game/network/tests/NetworkNamespaces.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sstream>

namespace {

using std::chrono::steady_clock;

// Forks one child per network side and lets the two find each other, connect and swap player
// records. A child shares no memory with the test, so its outcome comes back as one text line over
// its own report pipe, which the test then parses and checks. Two more pipes order the run: one
// holds back the second fork until the first finder is up, the other keeps both children polling
// after they have reported. A second test checks the namespace helper itself through shell
// commands.
constexpr auto COPY_LIMIT = std::chrono::seconds(50);
// Counts from a copy's own report, so a copy that is not released still closes by itself 20
// seconds later.
constexpr auto RELEASE_LIMIT = std::chrono::seconds(20);
constexpr int LISTEN_LIMIT_MS = 10000;
constexpr uint32_t PACK_ID = 3u << 16;

// A limited broadcast here finds no route (the probe goes nowhere else: this runs in a
// namespace of the test's own).
bool limitedBroadcastHasNoRoute() {
    UUUDPConnection probe;
    // The error is read only after a failed send; a failed bind or a send that goes through gives
    // false.
    return probe.bind(0) && !probe.sendTo(0xFFFFFFFF, htons(9), "x", 1) &&
           probe.getError() == WSAENETUNREACH;
}

// The zero timeout makes this a look without waiting. A closed write end counts as readable too,
// so the read that follows may return 0.
bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
}

// Takes host byte order, top byte first: 0x0AC90002 gives 0x0A, 0xC9, 0 and 2, so 10.201.0.2.
std::string dotted(uint32_t address) {
    return std::to_string(address >> 24) + '.' + std::to_string(address >> 16 & 255) + '.' +
           std::to_string(address >> 8 & 255) + '.' + std::to_string(address & 255);
}

// One copy, in a forked child inside its namespace: finds its partner with the shipped
// settings (writing a byte to listening, unless -1, once its finder listens), connects,
// exchanges player records as the set-up does, writes one line to report, then keeps its
// connection until released (a byte on release) so the partner gets everything too.
int playCopy(const char* name, int listening, int report, int release) {
    setenv("ZENTRIVO_NETWORK_INI", ZV_SHIPPED_NETWORK_INI, 1);
    const NetworkSettings settings = NetworkSettings::load();
    const bool noRoute = limitedBroadcastHasNoRoute();
    std::vector<EMEvent> events;
    const NetworkPoster post = [&events](const EMEvent& e) { events.push_back(e); };
    // Borrowed: the factory below gives ownership away with the pointer it returns, and this stays
    // null until the factory has run. The loop needs it for the timer and for the result.
    NetScrounger* finder = nullptr;
    NetworkWrangler wrangler(
        nullptr, settings,
        [&](bool) -> std::unique_ptr<NetworkFinder> {
            auto made = std::make_unique<NetScrounger>(nullptr, std::make_unique<UDPDatagramPort>(),
                                                       settings, post);
            finder = made.get();
            return made;
        },
        post);
    // Declared after wrangler because it is given a pointer to it and so has to be destroyed
    // first.
    std::unique_ptr<NetworkSession> session;
    std::string line;
    wrangler.match(3, 1, false);
    // Comes after match, since the test forks the second copy on this byte. Exit status 2 means a
    // pipe write failed, 1 that a failure was reported, 0 an ok line.
    if (listening >= 0 && write(listening, "l", 1) != 1)
        return 2;
    bool finding = true;
    auto step = steady_clock::now() + std::chrono::milliseconds(NetScrounger::STEP_TIME);
    const auto deadline = steady_clock::now() + COPY_LIMIT;
    for (size_t seen = 0; line.empty() && steady_clock::now() < deadline;) {
        if (finding && steady_clock::now() >= step) {
            finder->timerFired(0);
            // Steps on from the planned time, not from now, so the sleeps do not add up to a
            // drift; after a delay the missed steps are made up one per pass.
            step += std::chrono::milliseconds(NetScrounger::STEP_TIME);
        }
        for (; seen < events.size() && line.empty(); ++seen) {
            // A copy, because handling an event can post another, and the growing vector may then
            // move its elements.
            const EMEvent e = events[seen];
            // A matchmaking event with a = 1 is passed over; 6 leads on to connect, and another
            // value ends the copy with a failure. In both cases the finder's timer is no longer
            // fired.
            if (e.type == EVENT_MATCHMAKING && e.a != 1) {
                finding = false;
                if (e.a == 6)
                    wrangler.connect();
                else
                    line = "failed finding";
            } else if (e.type == EVENT_CONNECTED) {
                session = std::make_unique<NetworkSession>(
                    &wrangler,
                    NetworkPlayerRecord{name, int16_t(wrangler.getOwnIndex()), 0, PACK_ID}, 2,
                    post);
                if (wrangler.isHost()) // the guest answers the host's hello
                    session->sendHello();
            } else if (e.type == EVENT_ALL_RECORDS) {
                const NetworkFinderResult found = finder->getResult();
                // With two players the indexes are 0 and 1, so 1 minus the own index is the
                // partner's.
                const NetworkPlayerRecord* peer =
                    session->getPeerRecord(1 - wrangler.getOwnIndex());
                std::ostringstream out;
                // The field order must match the extraction chain in the test. Fields are split at
                // spaces, so a name must not contain one. The host reports the guest's address and
                // the guest the host's.
                out << "ok " << wrangler.isHost() << ' ' << noRoute << ' '
                    << dotted(found.host ? found.peerAddress : found.hostAddress) << ' '
                    << peer->playerIndex << ' ' << peer->packId << ' ' << peer->name;
                line = out.str();
            } else if (e.type == EVENT_CONNECT_FAILED || e.type == EVENT_PEER_LEFT_SETUP) {
                line = "failed with event " + std::to_string(e.type);
            }
        }
        wrangler.poll();
        if (session)
            session->pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The newline marks the line as complete for Copy::done, as one read may return only a part.
    line = (line.empty() ? "timed out" : line) + "\n";
    if (write(report, line.data(), line.size()) != ssize_t(line.size()))
        return 2;
    for (const auto until = steady_clock::now() + RELEASE_LIMIT;
         !readable(release) && steady_clock::now() < until;) {
        wrangler.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    wrangler.close();
    return line.rfind("ok", 0) == 0 ? 0 : 1;
}

// The test's view of one child: the pipe it reports on, its process id and the text received so
// far.
struct Copy {
    int report[2] = {-1, -1};
    pid_t pid = -1;
    std::string line;
    bool done() const { return !line.empty() && line.back() == '\n'; }
    // Takes what the copy wrote; false once it has ended without a line.
    bool collect() {
        char buffer[256];
        // Looks before each read, so it does not block; true with an incomplete line means to come
        // back later.
        while (!done() && readable(report[0])) {
            const ssize_t n = read(report[0], buffer, sizeof buffer);
            if (n <= 0)
                return false;
            line.append(buffer, size_t(n));
        }
        return true;
    }
};

} // namespace

TEST(NetworkNamespaces, TwoCopiesWithTheShippedSettingsPairAcrossAVethAndSwapRecords) {
    std::ifstream file(ZV_SHIPPED_NETWORK_INI, std::ios::binary);
    const NetworkSettings shipped = NetworkSettings::parse(
        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    ASSERT_EQ(shipped.broadcastAddress, 0xFFFFFFFFu) << "the shipped settings are the defaults";
    ASSERT_EQ(shipped.discoveryPort, 9010);
    ASSERT_EQ(shipped.discoveryPeerPort, 9010);
    ASSERT_EQ(shipped.gamePort, 9000);
    std::string why;
    const std::unique_ptr<NetworkNamespacePair> pair = NetworkNamespacePair::make(why);
    if (!pair)
        GTEST_SKIP() << "no network namespaces here, so no test on the shipped ports: " << why;
    int release[2];
    ASSERT_EQ(pipe2(release, O_CLOEXEC), 0);
    // The second copy starts once the first listens for questions.
    int listening[2];
    ASSERT_EQ(pipe2(listening, O_CLOEXEC), 0);
    Copy copies[2];
    const char* names[2] = {"Ada", "Bea"};
    for (int side = 0; side < 2; ++side) {
        ASSERT_EQ(pipe2(copies[side].report, O_CLOEXEC), 0);
        const int signal = side == 0 ? listening[1] : -1;
        // The child works on its own copy of these variables and still has the report end that the
        // test closes next.
        copies[side].pid = pair->run(side, [&, side, signal] {
            return playCopy(names[side], signal, copies[side].report[1], release[0]);
        });
        // While the test held this end, or passed it on to the second child, it would see no end
        // of file when this copy dies.
        close(copies[side].report[1]);
        ASSERT_GT(copies[side].pid, 0);
        if (side == 0) {
            // Closed before the second fork, so the first copy holds the last write end and its
            // exit also ends the wait below.
            close(listening[1]);
            pollfd first{listening[0], POLLIN, 0};
            EXPECT_EQ(poll(&first, 1, LISTEN_LIMIT_MS), 1) << "the first copy listens";
            close(listening[0]);
        }
    }
    // Five seconds past the copies' own limit, so that a copy that gives up can still deliver its
    // "timed out" line.
    const auto deadline = steady_clock::now() + COPY_LIMIT + std::chrono::seconds(5);
    while (!(copies[0].done() && copies[1].done()) && steady_clock::now() < deadline &&
           copies[0].collect() && copies[1].collect())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The copies poll this pipe without reading it, so the bytes stay there and both copies see
    // them.
    ASSERT_EQ(write(release[1], "gg", 2), 2);
    for (Copy& copy : copies) {
        EXPECT_EQ(NetworkWaitChild(copy.pid, std::chrono::seconds(10)), 0) << copy.line;
        close(copy.report[0]);
    }
    close(release[0]);
    close(release[1]);

    struct Seen {
        std::string ok, peerAddress, peerName;
        int host = -1, noRoute = -1, peerIndex = -1;
        uint32_t peerPack = 0;
    } seen[2];
    for (int side = 0; side < 2; ++side) {
        std::istringstream in(copies[side].line);
        Seen& s = seen[side];
        in >> s.ok >> s.host >> s.noRoute >> s.peerAddress >> s.peerIndex >> s.peerPack >>
            s.peerName;
        ASSERT_EQ(s.ok, "ok") << names[side] << ": " << copies[side].line;
        EXPECT_EQ(s.noRoute, 1) << "no default route in the namespace";
        EXPECT_EQ(s.peerAddress, dotted(NetworkNamespacePair::ADDRESSES[1 - side]));
        EXPECT_EQ(s.peerName, names[1 - side]);
        EXPECT_EQ(s.peerPack, PACK_ID);
    }
    EXPECT_EQ(seen[0].host + seen[1].host, 1) << "one hosts, the other joins";
    // The host is player 0, so it sees index 1 for its partner, and the guest sees 0.
    EXPECT_EQ(seen[0].peerIndex, seen[0].host ? 1 : 0);
    EXPECT_EQ(seen[1].peerIndex, seen[1].host ? 1 : 0);
}

// What the two-process tests rely on: a spawned program runs in its side, and pulling one
// side's cable leaves the other without carrier.
TEST(NetworkNamespaces, SpawnedProgramsRunInTheirSideAndALinkCanBePulled) {
    std::string why;
    const std::unique_ptr<NetworkNamespacePair> pair = NetworkNamespacePair::make(why);
    if (!pair)
        GTEST_SKIP() << "no network namespaces here: " << why;
    // Gives the exit status of the command, which for a pipeline is that of its last program, here
    // grep. The environment is empty, so a command has to bring its own PATH to find ip.
    const auto shell = [&pair](int side, std::string command) {
        std::string program = "/bin/sh", flag = "-c";
        char* argv[] = {program.data(), flag.data(), command.data(), nullptr};
        char* envp[] = {nullptr};
        const pid_t pid = pair->spawn(side, program.c_str(), argv, envp);
        return pid > 0 ? NetworkWaitChild(pid, std::chrono::seconds(10)) : -1;
    };
    const std::string ip = "PATH=/usr/sbin:/sbin:/usr/bin:/bin ip -o ";
    EXPECT_EQ(shell(1, ip + "-4 address show dev zv1 | grep -q '10.201.0.2/24 brd 10.201.0.255'"),
              0);
    EXPECT_NE(shell(1, ip + "link show dev zv0 2>/dev/null"), 0)
        << "side 0's link is not in side 1";
    // Checked before the pull as well, so that the match after it comes from side 0's link going
    // down.
    EXPECT_NE(shell(1, ip + "link show dev zv1 | grep -q NO-CARRIER"), 0);
    ASSERT_TRUE(pair->setLinkUp(0, false));
    EXPECT_EQ(shell(1, ip + "link show dev zv1 | grep -q NO-CARRIER"), 0);
}
