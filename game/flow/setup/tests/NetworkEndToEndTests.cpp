// Two copies of the game pair on the local network of loopback: the test program runs this
// file's copy test twice, as two processes with their own data folder and network.ini
// (crossed discovery ports, broadcasts to 127.255.255.255), and each goes from match-making
// through the connection and the record exchange to the Challenge scene.
#include "game/flow/setup/tests/SetupFixture.h"

#include "game/flow/setup/NetworkSetupStates.h"
#include "game/network/NetworkSession.h"
#include "game/network/NetworkWrangler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace setuptest {
namespace {

constexpr int CYCLE_LIMIT = 2500;               // 20 ms each: 50 s of play at most
constexpr std::chrono::seconds CHILD_LIMIT{90}; // for both copies to end
constexpr const char* COPY_TEST = "NetworkCopy.PlaysOneSideOnTheLocalNetwork";

const char* env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value ? value : nullptr;
}

// One copy, run only as a child of the pairing test: it writes what it saw to ZV_COPY_RESULT.
class NetworkCopy : public SetupTest {};

TEST_F(NetworkCopy, PlaysOneSideOnTheLocalNetwork) {
    const char* result = env("ZV_COPY_RESULT");
    if (result == nullptr)
        GTEST_SKIP() << "run by the pairing test as one of two copies";
    user().gameMode = GAME_MODE_CHALLENGE;
    user().setPlayArrangement(User::LOCAL_NETWORK);
    user().singleTry = uint8_t(std::atoi(env("ZV_COPY_SINGLE_TRY")));
    openDialog(NETWORK_MATCHMAKING);
    std::string shown;
    for (int i = 0; i < CYCLE_LIMIT && top() != state(NETWORK_SETUP_FAILED); ++i) {
        cycles(1);
        shown = static_cast<BaseScene*>(stage->getCurrentScene())->getName();
        if (shown == "ChallengeScene")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ofstream out(result);
    const NetworkSession* session = stage->getNetworkSession();
    if (shown != "ChallengeScene" || session == nullptr) {
        out << "failed\n";
        return;
    }
    const int32_t peer = 1 - session->getOwnIndex();
    const NetworkPlayerRecord* record = session->getPeerRecord(peer);
    out << "ok " << session->getOwnIndex() << ' '
        << (record != nullptr ? int32_t(record->singleTry) : -1) << ' '
        << (record != nullptr ? record->name : "") << '\n';
}

struct Copy {
    TempFolder home;
    pid_t pid = -1;
    std::string result() const {
        std::ifstream in(home.file("result"));
        std::string text;
        std::getline(in, text);
        return text;
    }
};

pid_t spawnCopy(Copy& copy, uint16_t ownPort, uint16_t peerPort, uint16_t gamePort, int singleTry) {
    copy.home.makeFolder("data");
    copy.home.write("network.ini", "Internet=1\r\nLAN=1\r\nBroadcastAddress=127.255.255.255\r\n"
                                   "DiscoveryPort=" +
                                       std::to_string(ownPort) +
                                       "\r\nDiscoveryPeerPort=" + std::to_string(peerPort) +
                                       "\r\nGamePort=" + std::to_string(gamePort) + "\r\n");
    std::vector<std::string> settings = {
        "ZENTRIVO_DATA=" + copy.home.file("data"),
        "ZENTRIVO_NETWORK_INI=" + copy.home.file("network.ini"),
        "ZV_COPY_RESULT=" + copy.home.file("result"),
        "ZV_COPY_SINGLE_TRY=" + std::to_string(singleTry),
    };
    std::vector<char*> environment;
    for (std::string& s : settings)
        environment.push_back(s.data());
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("ZENTRIVO_DATA=", 0) != 0 &&
            std::string(*e).rfind("ZENTRIVO_NETWORK_INI=", 0) != 0)
            environment.push_back(*e);
    environment.push_back(nullptr);
    std::string filter = std::string("--gtest_filter=") + COPY_TEST;
    std::string program = "/proc/self/exe";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environment.data()) != 0)
        return -1;
    return pid;
}

// Waits for the copy within the deadline; kills it past the deadline.
bool waitFor(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

TEST(NetworkEndToEnd, TwoCopiesPairOnTheLocalNetworkAndSwapTheirRecords) {
    if (env("ZV_COPY_RESULT") != nullptr)
        GTEST_SKIP() << "a copy runs only its own side";
    // Ports of this test's own; the copies' discovery ports are crossed.
    const uint16_t base = uint16_t(20000 + getpid() % 20000);
    Copy a, b;
    a.pid = spawnCopy(a, base, uint16_t(base + 1), uint16_t(base + 2), 1);
    b.pid = spawnCopy(b, uint16_t(base + 1), base, uint16_t(base + 2), 0);
    ASSERT_GT(a.pid, 0);
    ASSERT_GT(b.pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + CHILD_LIMIT;
    EXPECT_TRUE(waitFor(a.pid, deadline));
    EXPECT_TRUE(waitFor(b.pid, deadline));
    std::istringstream ra(a.result()), rb(b.result());
    std::string okA, okB, nameA, nameB;
    int indexA = -1, indexB = -1, peerTryA = -1, peerTryB = -1;
    ra >> okA >> indexA >> peerTryA >> nameA;
    rb >> okB >> indexB >> peerTryB >> nameB;
    ASSERT_EQ(okA, "ok") << a.result();
    ASSERT_EQ(okB, "ok") << b.result();
    EXPECT_EQ(indexA + indexB, 1) << "one hosts, the other is the guest";
    EXPECT_EQ(peerTryA, 0) << "A sees B's single-try flag";
    EXPECT_EQ(peerTryB, 1) << "B sees A's single-try flag";
    EXPECT_EQ(nameA, "Ada");
    EXPECT_EQ(nameB, "Ada");
}

} // namespace
} // namespace setuptest
