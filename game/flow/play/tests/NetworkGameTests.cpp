// Two copies of the game pair on loopback and play: the test program runs this file's copy
// test twice, as two processes with their own data folder and network.ini, and each goes
// from the set-up's match-making through the connection and the record exchange into a
// game whose Set makes the network players, until the first question waits for its answer
// on both. On the local network (crossed discovery ports, broadcasts to 127.255.255.255)
// they play Challenge; through the match-making service, which this test runs,
// Competition, and only screen names travel. (The real modes' whole games over the network
// are played in the Competition mode's tests.)
#include "game/flow/play/tests/PlayFixture.h"
#include "game/flow/testsupport/NetworkCopies.h"
#include "game/flow/testsupport/SetupFixture.h"

#include "framework/mm/stage/MMMolecule.h"
#include "game/content/players/Player.h"
#include "game/flow/setup/NetworkSetupStates.h"
#include "game/network/NetworkSession.h"
#include "game/network/NetworkWrangler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace setuptest {
namespace {

using namespace networkcopies;

constexpr int CYCLE_LIMIT = 2500; // CYCLE_MS each: 50 s of play at most
constexpr uint32_t CYCLE_MS = 20;
constexpr auto CHILD_LIMIT = testenv::TIME_LIMIT * 3 / 4; // for both copies to end
constexpr const char* COPY_TEST = "NetworkCopy.PlaysOneSideOnTheLocalNetwork";

// One copy, run only as a child of the pairing test: it writes what it saw to ZV_COPY_RESULT.
class NetworkCopy : public SetupTest {
  protected:
    void SetUp() override {
        for (Stage::SceneIndex index : {Stage::CHALLENGE_SCENE, Stage::COMPETITION_SCENE})
            Stage::setSceneMaker(
                index, [](Stage* s) -> MMScene* { return new playtest::TestGameScene(s); });
        SetupTest::SetUp();
    }
    void TearDown() override {
        SetupTest::TearDown();
        for (Stage::SceneIndex index : {Stage::CHALLENGE_SCENE, Stage::COMPETITION_SCENE})
            Stage::setSceneMaker(index, nullptr);
    }
    // The game scene's Set once its first question waits for an answer, else null.
    Set* answering() {
        auto* game = dynamic_cast<BaseGameScene*>(stage->getCurrentScene());
        EMContext* open = game != nullptr ? game->getContext() : nullptr;
        if (open == nullptr ||
            open->getLevels().getCurrent(0) != open->getState(playtest::ANSWER_FIRST))
            return nullptr;
        return game->getSet();
    }
};

TEST_F(NetworkCopy, PlaysOneSideOnTheLocalNetwork) {
    const char* result = copyResult();
    if (result == nullptr)
        GTEST_SKIP() << "run by the pairing test as one of two copies";
    const bool internet = env("ZV_COPY_INTERNET") != nullptr;
    user().gameMode = internet ? GAME_MODE_COMPETITION : GAME_MODE_CHALLENGE;
    user().setPlayArrangement(internet ? User::INTERNET : User::LOCAL_NETWORK);
    user().singleTry = uint8_t(std::atoi(env("ZV_COPY_SINGLE_TRY")));
    CopyClock clock(harness->now(), Clock::now() + CHILD_LIMIT);
    const auto cycle = [&] {
        clock.pace(harness->now(), harness->now() + CYCLE_MS);
        harness->cycles(1, CYCLE_MS);
    };
    openDialog(NETWORK_MATCHMAKING);
    Set* set = nullptr;
    for (int i = 0; i < CYCLE_LIMIT && set == nullptr; ++i) {
        cycle();
        if (stage->getCurrentScene() == scene && top() == state(NETWORK_SETUP_FAILED))
            break;
        set = answering();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (set != nullptr)
        mark("ready");
    // The partner may still be on its way: stay until the pairing test releases this copy or
    // the partner is lost.
    for (int i = 0; set != nullptr && i < CYCLE_LIMIT && !marked("release") &&
                    !stage->getNetworkSession()->isStopped();
         ++i) {
        cycle();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    set = answering();
    std::ofstream out(result);
    const NetworkSession* session = stage->getNetworkSession();
    const Player* first = set != nullptr ? set->getPlayer(0) : nullptr;
    if (set == nullptr || session == nullptr || set->getPlayerCount() != 2 ||
        first->getQuestion() == nullptr) {
        auto* shown = static_cast<BaseScene*>(stage->getCurrentScene());
        auto* game = dynamic_cast<BaseGameScene*>(shown);
        out << "failed in " << shown->getName() << " with "
            << (game != nullptr && game->getSet() != nullptr ? game->getSet()->getPlayerCount()
                                                             : -1)
            << " players, session " << (session != nullptr ? int32_t(session->getPhase()) : -1)
            << (session != nullptr && session->isStopped() ? " stopped" : "") << " state ";
        if (game != nullptr)
            out << gametest::currentStateId(game->getContext());
        out << " question " << (first != nullptr && first->getQuestion() != nullptr);
        out << '\n';
        return;
    }
    // Player 0 (the host) has the first turn: its question went to the guest.
    const Player* peer = set->getPlayer(1 - set->getLocalPlayer());
    out << "ok " << set->getLocalPlayer() << ' ' << int32_t(peer->isSingleTry()) << ' '
        << first->getQuestion()->questionNumber << ' ' << int32_t(session->isStopped()) << ' '
        << peer->getName() << '\n'
        << set->getPlayer(set->getLocalPlayer())->getName() << '\n';
}

bool spawnCopy(Copy& copy, const Copy& partner, const std::string& settingsLines, int singleTry,
               bool internet) {
    return networkcopies::spawnCopy(copy, partner, COPY_TEST, settingsLines,
                                    {"ZV_COPY_SINGLE_TRY=" + std::to_string(singleTry),
                                     std::string("ZV_COPY_INTERNET=") + (internet ? "1" : "")});
}

struct Outcome {
    std::string ok, name, ownName;
    int index = -1, peerSingleTry = -1, question = -1, stopped = -1;
};

Outcome outcomeOf(const Copy& copy) {
    std::istringstream in(copy.firstLine());
    Outcome o;
    in >> o.ok >> o.index >> o.peerSingleTry >> o.question >> o.stopped;
    std::getline(in >> std::ws, o.name);
    const std::vector<std::string> lines = copy.result();
    if (lines.size() > 1)
        o.ownName = lines[1];
    return o;
}

// Runs the two copies to their end and checks that they met.
void pair(const std::string& settingsA, const std::string& settingsB, bool internet) {
    Copy a, b;
    ASSERT_TRUE(spawnCopy(a, b, settingsA, 1, internet));
    ASSERT_TRUE(spawnCopy(b, a, settingsB, 0, internet));
    const auto deadline = Clock::now() + CHILD_LIMIT;
    if (bothMarked(a, b, "ready", deadline))
        for (const Copy* copy : {&a, &b})
            copy->leaveMarker("release");
    EXPECT_TRUE(waitFor(a, deadline));
    EXPECT_TRUE(waitFor(b, deadline));
    const Outcome oa = outcomeOf(a), ob = outcomeOf(b);
    ASSERT_EQ(oa.ok, "ok") << a.firstLine();
    ASSERT_EQ(ob.ok, "ok") << b.firstLine();
    EXPECT_EQ(oa.index + ob.index, 1) << "one hosts, the other is the guest";
    EXPECT_EQ(oa.peerSingleTry, 0) << "A sees B's single-try flag";
    EXPECT_EQ(ob.peerSingleTry, 1) << "B sees A's single-try flag";
    EXPECT_EQ(oa.question, ob.question) << "both play the host's first question";
    for (const Outcome* o : {&oa, &ob}) {
        if (internet)
            EXPECT_TRUE(!o->name.empty() && o->name != "Ada") << "only a screen name: " << o->name;
        else
            EXPECT_EQ(o->name, "Ada");
    }
    EXPECT_EQ(oa.name, ob.ownName) << "A shows B as B shows itself";
    EXPECT_EQ(ob.name, oa.ownName) << "B shows A as A shows itself";
    // Two new users of copies started together: their screen names still differ.
    if (internet) {
        EXPECT_NE(oa.name, ob.name) << "the two players' screen names";
    }
}

TEST(NetworkEndToEnd, TwoCopiesPairOnTheLocalNetworkAndPlayTheSameQuestion) {
    if (copyResult() != nullptr)
        GTEST_SKIP() << "a copy runs only its own side";
    const std::vector<std::string> settings = localNetworkPair(basePort());
    pair(settings[0], settings[1], false);
}

TEST(NetworkEndToEnd, TwoCopiesPairThroughTheMatchMakingServiceAndPlay) {
    if (copyResult() != nullptr)
        GTEST_SKIP() << "a copy runs only its own side";
    LoopbackMatchMaker service;
    ASSERT_TRUE(service.running());
    const std::string settings = service.settings(basePort());
    pair(settings, settings, true);
}

} // namespace
} // namespace setuptest
