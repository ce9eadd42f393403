// Whole network games of the two network modes, the test program run as two processes: each
// copy signs in, finds its partner in the set-up (Challenge on the local network on loopback,
// Competition through the match-making service the test runs), plays its own person to the
// end of the game by the digit keys and picks, says Yes to playing again, plays the second
// game to its end too, and reports what it saw of each: every answered question with the
// player who answered it, and both podiums' scores. The two reports must agree. A copy killed
// in the game leaves the other at the lost-player dialog.
#include "game/flow/testsupport/NetworkCopies.h"
#include "game/flow/testsupport/SetupFixture.h"

#include "game/content/players/Player.h"
#include "game/content/questions/Question.h"
#include "game/content/questions/User.h"
#include "game/events/EMEventType.h"
#include "game/flow/modes/challenge/ChallengeScene.h"
#include "game/flow/modes/challenge/ChallengeSet.h"
#include "game/flow/modes/challenge/ChallengeStateTable.h"
#include "game/flow/modes/competition/CompetitionScene.h"
#include "game/flow/modes/competition/CompetitionSet.h"
#include "game/flow/modes/competition/CompetitionStateTable.h"
#include "game/flow/play/Podium.h"
#include "game/flow/setup/NetworkSetupStates.h"
#include "game/flow/testsupport/GameSceneFixture.h"
#include "game/network/NetworkSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace networkcopies;

constexpr const char* COPY_TEST = "NetworkWholeGameCopy.PlaysOneSide";
constexpr int CYCLE_LIMIT = 60000;                          // a copy's cycles at most, a wait
constexpr auto COPY_LIMIT = testenv::TIME_LIMIT * 5 / 6;    // for a copy's two games
constexpr auto CHILD_LIMIT = testenv::TIME_LIMIT * 11 / 12; // for both copies to end
constexpr int GAMES = 2;                                    // the first and the one played again

// The states a copy acts in, by mode; none where the mode has none.
struct ModeStates {
    StateId answerFirst, answerAgain, pause, pick, prize, gameOver, playAgain, lostPlayer;
    StateId generate; // after a new question was asked for (none: no new-question button)
};
constexpr ModeStates CHALLENGE{ChallengeState::ANSWER_FIRST,
                               ChallengeState::ANSWER_AGAIN,
                               ChallengeState::PAUSE,
                               {},
                               {},
                               ChallengeState::GAME_OVER,
                               ChallengeState::PLAY_AGAIN_DIALOG,
                               ChallengeState::LOST_NETWORK_PLAYER_DIALOG,
                               ChallengeState::GENERATE};
constexpr ModeStates COMPETITION{CompetitionState::ANSWER_FIRST,
                                 CompetitionState::ANSWER_AGAIN,
                                 CompetitionState::PAUSE,
                                 CompetitionState::ITS_YOUR_PICK,
                                 CompetitionState::VENDING_1,
                                 CompetitionState::GAME_OVER,
                                 CompetitionState::PLAY_AGAIN_DIALOG,
                                 CompetitionState::LOST_NETWORK_PLAYER_DIALOG,
                                 {}};

// One copy, run only as a child of the tests below. ZV_COPY_MODE names the mode
// ("challenge" on the local network, else Competition on the Internet), ZV_COPY_SINGLE_TRY
// the user's single-try flag, ZV_COPY_UNTIL what ends it: "end" (the game over), or "lost"
// (the lost-player dialog, after the first question).
class NetworkWholeGameCopy : public setuptest::SetupTest {
  protected:
    static constexpr uint32_t STEP = 100; // ms of stage time a cycle

    void SetUp() override {
        Stage::setSceneMaker(Stage::CHALLENGE_SCENE, [](Stage* s) -> MMScene* {
            return new gametest::WatchedScene<ChallengeScene>(s);
        });
        Stage::setSceneMaker(Stage::COMPETITION_SCENE, [](Stage* s) -> MMScene* {
            return new gametest::WatchedScene<CompetitionScene>(s);
        });
        SetupTest::SetUp();
        stageClock.emplace(harness);
        static_cast<gametest::WatchedScene<ChallengeScene>*>(
            stage->getScene(Stage::CHALLENGE_SCENE))
            ->entered = [this] { entered(); };
        static_cast<gametest::WatchedScene<CompetitionScene>*>(
            stage->getScene(Stage::COMPETITION_SCENE))
            ->entered = [this] { entered(); };
    }
    void TearDown() override {
        SetupTest::TearDown();
        stageClock.reset();
        Stage::setSceneMaker(Stage::CHALLENGE_SCENE, nullptr);
        Stage::setSceneMaker(Stage::COMPETITION_SCENE, nullptr);
    }

    BaseGameScene* game() const { return dynamic_cast<BaseGameScene*>(stage->getCurrentScene()); }
    Set* set() const { return game() != nullptr ? game()->getSet() : nullptr; }
    // The id of the game's state on the level (the top one for -1), or none.
    StateId stateId(int32_t level = 0) const {
        EMContext* open = game() != nullptr ? game()->getContext() : nullptr;
        if (level < 0)
            level =
                open != nullptr ? open->getLevels().getLevelOf(open->getLevels().getTopState()) : 0;
        return StateId(gametest::currentStateId(open, level));
    }
    bool localTurn(const Player* player) const { return player != nullptr && player->isHuman(); }

    // Every answered question, as "player:question", in order (the pause after an answer),
    // and "player:new" for a new question asked for.
    void entered() {
        const StateId id = stateId(), from = lastId;
        lastId = id;
        path << id << '/' << stateId(-1) << ' ';
        std::ostringstream& answers = answered[gameNumber];
        if (id == states.pause && (from == states.answerFirst || from == states.answerAgain))
            answers << set()->getCurrentPlayerIndex() << ':'
                    << set()->getCurrentPlayer()->getQuestion()->questionNumber << ' ';
        if (id == states.generate && from == states.answerFirst)
            answers << set()->getCurrentPlayerIndex() << ":new ";
        if (id == states.answerFirst || id == states.answerAgain)
            toAnswer = true;
        if (id == states.pick)
            toPick = true;
        if (id == states.prize)
            toTakePrize = true;
        if (saidYes && id == set()->stateFor(GameStep::AFTER_START_UP))
            startedAgain = true;
    }
    // This machine's player answers with the digit key: a wrong first try for every third
    // of its questions, right otherwise; in the Challenge it first asks for a new question. Its
    // picks take the lines in turn; as a winner it clicks the vending machine for its prize.
    void act() {
        const StateId id = stateId();
        Player* current = set()->getCurrentPlayer();
        if (toAnswer && (id == states.answerFirst || id == states.answerAgain)) {
            toAnswer = false;
            const Question* question = current->getQuestion();
            if (!localTurn(current) || question == nullptr)
                return;
            if (states.generate != StateId() && id == states.answerFirst && !skipped) {
                skipped = true;
                game()->getContext()->getQueue().post(EMEvent{EVENT_NEW_QUESTION_BUTTON, 0, 0, 0});
                return;
            }
            const bool wrong = id == states.answerFirst && ++firstTries % 3 == 0;
            const int16_t answer =
                wrong ? int16_t(question->rightAnswer == 0 ? 1 : 0) : question->rightAnswer;
            harness->character(static_cast<uint8_t>('1' + answer));
        }
        if (toPick && id == states.pick) {
            toPick = false;
            auto* competition = static_cast<CompetitionSet*>(set());
            if (localTurn(competition->getPicker()))
                game()->getContext()->getQueue().post(
                    EMEvent{EVENT_ITEM_PICKED, picks++ % 5, 0, 0});
        }
        if (toTakePrize && id == states.prize) {
            toTakePrize = false;
            game()->getContext()->getQueue().post(EMEvent{EVENT_CLICK, 0, 0, 0});
        }
    }
    // One stage cycle in step with the partner's clock, and a breath for the partner.
    void cycle() {
        if (copyClock)
            copyClock->pace(harness->now(), harness->now() + STEP);
        harness->cycles(1, STEP);
        if (set() != nullptr)
            act();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Cycles until the condition holds, within the bounds of count and time.
    bool cycleUntil(const std::function<bool()>& condition, Clock::time_point deadline) {
        for (int i = 0; i < CYCLE_LIMIT && Clock::now() < deadline; ++i) {
            if (condition())
                return true;
            cycle();
        }
        return condition();
    }
    std::string where() const {
        std::ostringstream out;
        const NetworkSession* session = stage->getNetworkSession();
        out << static_cast<BaseScene*>(stage->getCurrentScene())->getName() << " in state "
            << stateId() << " top " << stateId(-1) << " with "
            << (set() != nullptr ? set()->getPlayerCount() : -1) << " players, session "
            << (session != nullptr ? int32_t(session->getPhase()) : -1)
            << (session != nullptr && session->isStopped() ? " stopped" : "") << " path "
            << path.str();
        return out.str();
    }

    // The game's end as the report's line: the local player, the player count and both
    // scores.
    std::string endOfGame() const {
        std::ostringstream out;
        out << set()->getLocalPlayer() << ' ' << set()->getPlayerCount() << ' '
            << set()->getPodium(0)->getScore() << ' ' << set()->getPodium(1)->getScore();
        return out.str();
    }
    // The second game starts as the first did.
    void playAgain() {
        gameNumber = 1;
        skipped = false;
        picks = firstTries = 0;
    }

    std::optional<gametest::StageClock> stageClock;
    std::optional<CopyClock> copyClock;
    ModeStates states = CHALLENGE;
    std::ostringstream answered[GAMES], path;
    int gameNumber = 0; // 0 the first game, 1 the one played again
    bool toAnswer = false, toPick = false, toTakePrize = false, skipped = false;
    bool saidYes = false, startedAgain = false;
    int32_t picks = 0, firstTries = 0;
    StateId lastId;
};

TEST_F(NetworkWholeGameCopy, PlaysOneSide) {
    const char* result = copyResult();
    if (result == nullptr)
        GTEST_SKIP() << "run by the whole-game tests as one of two copies";
    const bool challenge = std::string(env("ZV_COPY_MODE")) == "challenge";
    const bool untilLost = std::string(env("ZV_COPY_UNTIL")) == "lost";
    states = challenge ? CHALLENGE : COMPETITION;
    user().gameMode = challenge ? GAME_MODE_CHALLENGE : GAME_MODE_COMPETITION;
    user().setPlayArrangement(challenge ? User::LOCAL_NETWORK : User::INTERNET);
    user().singleTry = uint8_t(std::atoi(env("ZV_COPY_SINGLE_TRY")));
    user().speech = 0;
    const auto deadline = Clock::now() + COPY_LIMIT;
    copyClock.emplace(harness->now(), deadline);
    openDialog(NETWORK_MATCHMAKING);
    std::ofstream out(result);
    const bool inGame = cycleUntil(
        [&] {
            return set() != nullptr ||
                   (stage->getCurrentScene() == scene && top() == state(NETWORK_SETUP_FAILED));
        },
        deadline);
    if (!inGame || set() == nullptr) {
        out << "failed in the set-up: " << where() << '\n';
        return;
    }
    if (untilLost) {
        if (!cycleUntil([&] { return stateId() == states.answerFirst; }, deadline)) {
            out << "failed before the first question: " << where() << '\n';
            return;
        }
        mark("ready");
        // The game hears of the loss (it sends no quit when it ends) and shows the dialog.
        const NetworkSession* session = stage->getNetworkSession();
        if (cycleUntil(
                [&] {
                    return session->isStopped() && !set()->getSendQuitOnExit() &&
                           stateId(-1) == states.lostPlayer;
                },
                deadline))
            out << "lost\n";
        else
            out << "failed to see the partner lost: " << where() << '\n';
        return;
    }
    if (!cycleUntil([&] { return stateId() == states.gameOver; }, deadline)) {
        out << "failed in the game: " << where() << '\n';
        return;
    }
    const std::string first = endOfGame();
    // Yes to another game with the same players; it starts where the Set starts a game again.
    if (!cycleUntil([&] { return stateId(-1) == states.playAgain; }, deadline)) {
        out << "failed to ask to play again: " << where() << '\n';
        return;
    }
    game()->getContext()->getQueue().post(EMEvent{EVENT_YES, 0, 0, 0});
    saidYes = true;
    const StateId again = set()->stateFor(GameStep::AFTER_START_UP);
    if (!cycleUntil([&] { return startedAgain; }, deadline)) {
        out << "failed to play again: " << where() << '\n';
        return;
    }
    playAgain();
    if (!cycleUntil([&] { return stateId() == states.gameOver; }, deadline)) {
        out << "failed in the second game: " << where() << '\n';
        return;
    }
    out << "end " << first << ' ' << endOfGame() << ' ' << again << ' '
        << int32_t(stage->getNetworkSession()->isStopped()) << '\n';
    for (const std::ostringstream& answers : answered)
        out << answers.str() << '\n';
    out.flush();
    mark("done");
    // Stay in the game until the partner has ended its game too.
    cycleUntil([&] { return marked("release"); }, deadline);
}

// What a copy saw of each game.
struct GameReport {
    int local = -1, players = -1;
    int score[2] = {-1, -1};
    std::string answered;
};

struct Report {
    std::string kind;
    GameReport games[GAMES];
    int playedAgainFrom = -1, stopped = -1;
};

Report reportOf(const Copy& copy) {
    const std::vector<std::string> lines = copy.result();
    Report r;
    if (lines.empty())
        return r;
    std::istringstream in(lines[0]);
    in >> r.kind;
    for (GameReport& g : r.games)
        in >> g.local >> g.players >> g.score[0] >> g.score[1];
    in >> r.playedAgainFrom >> r.stopped;
    for (size_t i = 0; i < size_t(GAMES) && i + 1 < lines.size(); ++i)
        r.games[i].answered = lines[i + 1];
    return r;
}

// The number of answers the player gave in the game's list.
int answersOf(const GameReport& r, int player) {
    std::istringstream in(r.answered);
    int count = 0;
    for (std::string entry; in >> entry;)
        count +=
            entry.rfind(std::to_string(player) + ":", 0) == 0 && entry.find(":new") == entry.npos;
    return count;
}

bool spawn(Copy& copy, const Copy& partner, const std::string& settings, const char* mode,
           int singleTry, const char* until) {
    return spawnCopy(copy, partner, COPY_TEST, settings,
                     {std::string("ZV_COPY_MODE=") + mode,
                      "ZV_COPY_SINGLE_TRY=" + std::to_string(singleTry),
                      std::string("ZV_COPY_UNTIL=") + until});
}

// Plays two whole games on two copies and compares their reports.
void playWholeGame(const std::string& settingsA, const std::string& settingsB, const char* mode,
                   StateId firstStateAgain) {
    Copy a, b;
    ASSERT_TRUE(spawn(a, b, settingsA, mode, 1, "end"));
    ASSERT_TRUE(spawn(b, a, settingsB, mode, 0, "end"));
    const auto deadline = Clock::now() + CHILD_LIMIT;
    if (bothMarked(a, b, "done", deadline))
        for (const Copy* copy : {&a, &b})
            copy->leaveMarker("release");
    EXPECT_TRUE(waitFor(a, deadline)) << "A ends cleanly";
    EXPECT_TRUE(waitFor(b, deadline)) << "B ends cleanly";
    const Report ra = reportOf(a), rb = reportOf(b);
    ASSERT_EQ(ra.kind, "end") << a.firstLine();
    ASSERT_EQ(rb.kind, "end") << b.firstLine();
    EXPECT_EQ(ra.playedAgainFrom, firstStateAgain.value()) << "A played again from the first state";
    EXPECT_EQ(rb.playedAgainFrom, firstStateAgain.value()) << "B played again from the first state";
    EXPECT_EQ(ra.stopped + rb.stopped, 0) << "neither lost its partner in the games";
    for (int g = 0; g < GAMES; ++g) {
        SCOPED_TRACE(g == 0 ? "the first game" : "the game played again");
        const GameReport &ga = ra.games[g], &gb = rb.games[g];
        EXPECT_EQ(ga.local + gb.local, 1) << "one hosts, the other is the guest";
        EXPECT_EQ(ga.players, 2);
        EXPECT_EQ(gb.players, 2);
        EXPECT_EQ(ga.answered, gb.answered) << "both saw the same questions answered";
        for (int player = 0; player < 2; ++player) {
            EXPECT_GT(answersOf(ga, player), 0) << "player " << player << " answered";
            const bool askedNew =
                ga.answered.find(std::to_string(player) + ":new") != std::string::npos;
            EXPECT_EQ(askedNew, std::string(mode) == "challenge")
                << "player " << player << " asked for a new question";
            EXPECT_EQ(ga.score[player], gb.score[player]) << "player " << player << "'s score";
            EXPECT_GT(ga.score[player], 0) << "player " << player << "'s score";
        }
    }
    EXPECT_NE(ra.games[0].answered, ra.games[1].answered) << "the second game's own questions";
}

TEST(NetworkWholeGame, ChallengeOnTheLocalNetworkIsPlayedToTheEndAndAgainOnBothCopies) {
    if (copyResult() != nullptr)
        GTEST_SKIP() << "a copy runs only its own side";
    const std::vector<std::string> settings = localNetworkPair(basePort());
    playWholeGame(settings[0], settings[1], "challenge", ChallengeState::CRISIS_ANNOUNCE);
}

TEST(NetworkWholeGame, CompetitionThroughTheMatchMakingServiceIsPlayedToTheEndAndAgain) {
    if (copyResult() != nullptr)
        GTEST_SKIP() << "a copy runs only its own side";
    LoopbackMatchMaker service;
    ASSERT_TRUE(service.running());
    const std::string settings = service.settings(basePort());
    playWholeGame(settings, settings, "competition", CompetitionState::LOWER_SCREEN);
}

// One copy killed once both play their first question: the other stops the session, hears
// of the loss and shows the lost-player dialog.
TEST(NetworkWholeGame, ACopyKilledInTheGameLeavesTheOtherAtTheLostPlayerDialog) {
    if (copyResult() != nullptr)
        GTEST_SKIP() << "a copy runs only its own side";
    const std::vector<std::string> settings = localNetworkPair(uint16_t(basePort() + 4));
    Copy a, b;
    ASSERT_TRUE(spawn(a, b, settings[0], "challenge", 1, "lost"));
    ASSERT_TRUE(spawn(b, a, settings[1], "challenge", 0, "lost"));
    const auto deadline = Clock::now() + CHILD_LIMIT;
    const bool ready = bothMarked(a, b, "ready", deadline);
    b.program->signal(SIGKILL);
    waitFor(b, deadline);
    b.endClock();
    EXPECT_TRUE(ready);
    EXPECT_TRUE(waitFor(a, deadline));
    const Report ra = reportOf(a);
    EXPECT_EQ(ra.kind, "lost") << a.firstLine();
}

} // namespace
