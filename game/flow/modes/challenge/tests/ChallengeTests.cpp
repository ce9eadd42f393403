// The Challenge on the headless stage, on the demo content the build made in the program
// folder, with keyboard and computer players: the crisis story, one timed turn per player
// on the stopwatch, the time-up from every question state, the high score, the resolution
// and playing again. With ZV_CHALLENGE_FRAMES set, frames of the announcement, the running
// stopwatch and the resolution are kept there as PNGs. Tests play by posting what the question
// display and the click catchers would post; stage time is stepped, so a turn's 60 s are 1200
// cycles.
#include "framework/mm/stage/MMVisualMolecule.h"
#include "framework/mm/testsupport/MMStageHarness.h"
#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/players/AIPlayer.h"
#include "game/content/players/LocalPlayer.h"
#include "game/content/questions/Question.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/ButtonVisual.h"
#include "game/content/widgets/ProjectionScreen.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/events/EMEventType.h"
#include "game/flow/modes/challenge/ChallengeScene.h"
#include "game/flow/modes/challenge/ChallengeSet.h"
#include "game/flow/modes/challenge/ChallengeStateTable.h"
#include "game/flow/modes/challenge/CrisisStates.h"
#include "game/flow/play/DialogGameStates.h"
#include "game/flow/play/Podium.h"
#include "game/flow/testsupport/GameSceneFixture.h"
#include "game/flow/testsupport/LoopbackPeer.h"
#include "game/network/NetworkSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Id = ChallengeState;

// A state in which the time runs out, and how the player answers until then.
struct TimeUpCase {
    Id state;
    bool right; // how the player answers
};

class ChallengeTest : public gametest::GameSceneTest<ChallengeScene, ChallengeSet, Id> {
  protected:
    static constexpr int TURN = 2000; // cycles enough for one 60 s turn and its calls

    // The stage's thread's start makes the user list and the cast from the users file; the
    // scene opens in the first cycle.
    void SetUp() override {
        GameSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        useStageClock();
        startStage();
    }

    // Signs the names in for a Challenge in the arrangement, speech off.
    User* signIn(const std::vector<const char*>& names, int32_t arrangement) {
        User* first = GameSceneTest::signIn(names);
        first->gameMode = GAME_MODE_CHALLENGE;
        first->setPlayArrangement(arrangement);
        return first;
    }
    // Against the computer: the user and opponents on the characters, in this order.
    User* againstComputer(const std::vector<int32_t>& characters) {
        User* ann = signIn({"Ann"}, User::COMPUTER_OPPONENTS);
        ann->playerCount = static_cast<int16_t>(characters.size() + 1);
        chooseOpponents(characters);
        return ann;
    }

    void onEntry() override {
        const Id id = stateId();
        path.push_back(id);
        if (const auto* performing = dynamic_cast<SimpleCharacterPerformanceState*>(current()))
            performed[id].push_back(performing->getPerformanceId());
        if (id == Id::ANSWER_FIRST || id == Id::ANSWER_AGAIN)
            answerNext = true;
        if (onState)
            onState(id);
    }
    // Opens the scene and plays: humans answer as the policy says (true: right), until the
    // condition holds.
    bool play(const std::function<bool()>& until, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (until())
                return true;
            if (answerNext && (stateId() == Id::ANSWER_FIRST || stateId() == Id::ANSWER_AGAIN) &&
                set().getCurrentPlayer()->isHuman()) {
                answerNext = false;
                const Question* question = set().getCurrentPlayer()->getQuestion();
                const bool right = answerRight(set().getCurrentPlayerIndex());
                rightAnswers[set().getCurrentPlayerIndex()] +=
                    right && stateId() == Id::ANSWER_FIRST;
                postAnswer(*question, right);
            }
            harness->cycles(1, STEP);
        }
        return until();
    }
    void expectTimeUpEndsTheTurn(const std::vector<TimeUpCase>& cases);
    bool playUntilState(Id id, int limit = TURN) {
        const size_t from = path.size();
        const bool ok = play([&] { return entered(id, from); }, limit);
        if (!ok) {
            std::string trail;
            for (Id p : path)
                trail += testing::PrintToString(p) + " ";
            ADD_FAILURE() << "states entered: " << trail << "now " << stateId();
        }
        return ok;
    }

    static Character* character(int32_t id) {
        return CharacterManager::current()->getCharacter(id);
    }
    const LocalPlayer& local(int32_t player) const {
        return *static_cast<const LocalPlayer*>(set().getPlayer(player));
    }
    // The presented frame as name.png in the folder ZV_CHALLENGE_FRAMES names, when it is set.
    void keepFrame(const char* name) {
        harness->cycles(2, STEP);
        EXPECT_TRUE(writeFrame("ZV_CHALLENGE_FRAMES", name)) << name;
    }
    // The path up to the first entry of the state.
    std::vector<Id> prefix(Id id) const {
        std::vector<Id> states;
        for (Id p : path) {
            states.push_back(p);
            if (p == id)
                break;
        }
        return states;
    }

    std::map<Id, std::vector<int32_t>> performed; // the performances chosen, by state
    std::map<int32_t, int32_t> rightAnswers;      // right first tries, by player
    std::function<bool(int32_t)> answerRight = [](int32_t) { return true; };
    std::function<void(Id)> onState;
    bool answerNext = false;
    gametest::LoopbackGamePort gamePort; // before the stage starts
};

// 1499 ms shows 1, 1500 ms 2, a negative remainder 0, the full minute 60.
TEST_F(ChallengeTest, TheTimeDisplayShowsTheNearestWholeSecond) {
    signIn({"Ann"}, User::THIS_MACHINE);
    ASSERT_TRUE(playUntilState(Id::CRISIS_ANNOUNCE));
    ASSERT_NE(set().getTimeDisplay(), nullptr);
    for (auto [ms, text] :
         {std::pair{1499, "1"}, {1500, "2"}, {-20, "0"}, {60000, "60"}, {0, "0"}}) {
        set().showTime(EMEvent{EVENT_TIMER_TICK, ms, 0, 0});
        EXPECT_STREQ(set().getTimeText(), text) << ms;
    }
    EXPECT_EQ(set().getAnswerTimeLimit(), 60000u);
}

// Two users at this keyboard, the first Challenge game: the long introduction with the
// several players' instructions, each player called by seat, "60" before the start, one
// timed turn each with every first try right, the thanks to all, both resolutions and the
// game over; the crisis moves on once and the cast stands and idles again. Playing again
// brings the short introduction and the next crisis.
TEST_F(ChallengeTest, TwoPlayersAtTheKeyboardPlayOneTimedTurnEachAndResolveTheCrisis) {
    User* ann = signIn({"Ann", "Ben"}, User::THIS_MACHINE);
    ASSERT_TRUE(playUntilState(Id::CRISIS_ANNOUNCE));
    keepFrame("challenge-announcement");
    ASSERT_TRUE(playUntilState(Id::GO));
    EXPECT_EQ(
        prefix(Id::GO),
        (std::vector<Id>{Id::START_UP, Id::CRISIS_ANNOUNCE, Id::LONG_INTRO, Id::LONG_CRISIS_CONFIRM,
                         Id::LONG_INSTRUCTION, Id::LOWER_SCREEN, Id::ITS_YOUR_TURN,
                         Id::AI_PLAYER_READY, Id::RAISES_ARM, Id::YOUVE_GOT_60, Id::GO}));
    EXPECT_TRUE(ann->testFlag(GAME_MODE_CHALLENGE));
    EXPECT_STREQ(set().getTimeText(), "60");
    EXPECT_EQ(performed[Id::CRISIS_ANNOUNCE], std::vector<int32_t>{85});
    EXPECT_EQ(performed[Id::LONG_INSTRUCTION], std::vector<int32_t>{104});
    EXPECT_EQ(performed[Id::YOUVE_GOT_60], std::vector<int32_t>{119});
    ASSERT_TRUE(playUntilState(Id::GENERATE));
    EXPECT_TRUE(local(0).getGameTimer().isRunning());
    EXPECT_EQ(character(ChallengeSet::HOST)->getCurrentPerformance(), 305);
    ASSERT_TRUE(play([&] { return std::string(set().getTimeText()) == "30"; }, TURN));
    keepFrame("challenge-stopwatch");
    ASSERT_TRUE(playUntilState(Id::STOPWATCH_DOWN));
    ASSERT_TRUE(playUntilState(Id::ANSWER_FIRST));
    EXPECT_EQ(set().getCurrentPlayerIndex(), 1);
    ASSERT_TRUE(playUntilState(Id::SECOND_RESOLUTION, 2 * TURN));
    keepFrame("challenge-resolution");
    EXPECT_FALSE(CharacterManager::current()->isIdleEnabled());
    ASSERT_TRUE(playUntilState(Id::GAME_OVER));
    EXPECT_EQ(performed[Id::ITS_YOUR_TURN], (std::vector<int32_t>{99, 100}));
    EXPECT_EQ(pathFrom(Id::HIGH_SCORE),
              (std::vector<Id>{Id::HIGH_SCORE, Id::THANK_YOU, Id::FIRST_RESOLUTION,
                               Id::SECOND_RESOLUTION, Id::GAME_OVER}));
    EXPECT_EQ(performed[Id::THANK_YOU], std::vector<int32_t>{95});
    for (int32_t player = 0; player < 2; ++player) {
        EXPECT_GT(rightAnswers[player], 1);
        EXPECT_EQ(set().getPodium(player)->getScore(), 10 * rightAnswers[player]) << player;
    }
    EXPECT_EQ(ann->crisisIndex, 1);
    EXPECT_TRUE(CharacterManager::current()->areBaseAnimationsLoaded());
    EXPECT_TRUE(CharacterManager::current()->isIdleEnabled());
    EXPECT_EQ(character(0)->getIdlePerformance(), 290);
    path.clear();
    post(EVENT_PLAY_AGAIN_HERE);
    ASSERT_TRUE(playUntilState(Id::ITS_YOUR_TURN));
    EXPECT_EQ(prefix(Id::ITS_YOUR_TURN), (std::vector<Id>{Id::CRISIS_ANNOUNCE, Id::SHORT_INTRO,
                                                          Id::LOWER_SCREEN, Id::ITS_YOUR_TURN}));
    EXPECT_EQ(ChallengeSet::crisisCharacter(), 1);
    EXPECT_EQ(set().getPodium(0)->getScore(), 0);
}

// The user against opponents on characters 1 and 3 with crisis 1: the crisis moves on past
// both, to index 3 (character 4), before the announcement; the user is called with 103, each
// opponent by seat and says it is ready; every player's answer timer runs in its turn; the thanks
// go to all.
TEST_F(ChallengeTest, AgainstTheComputerTheCrisisMovesOffTheOpponentsAndEveryTurnIsTimed) {
    User* ann = againstComputer({1, 3});
    ann->crisisIndex = 1;
    ann->setFlag(GAME_MODE_CHALLENGE);
    std::vector<bool> timed;
    onState = [&](Id id) {
        if (id == Id::GENERATE && path.size() > 1 && path[path.size() - 2] == Id::GO)
            timed.push_back(local(set().getCurrentPlayerIndex()).getGameTimer().isRunning());
    };
    ASSERT_TRUE(playUntilState(Id::CRISIS_ANNOUNCE));
    EXPECT_EQ(ann->crisisIndex, 3);
    EXPECT_EQ(ChallengeSet::crisisCharacter(), 4);
    ASSERT_EQ(set().getPlayerCount(), 3);
    ASSERT_TRUE(playUntilState(Id::GAME_OVER, 4 * TURN));
    EXPECT_EQ(performed[Id::ITS_YOUR_TURN], (std::vector<int32_t>{103, 100, 101}));
    EXPECT_EQ(performed[Id::AI_PLAYER_READY], (std::vector<int32_t>{-1, 83, 83}));
    EXPECT_EQ(performed[Id::SHORT_INTRO], std::vector<int32_t>{94});
    EXPECT_EQ(timed, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(performed[Id::THANK_YOU], std::vector<int32_t>{95});
    EXPECT_EQ(ann->crisisIndex, 4);
}

// What each play arrangement hears, one game per case: the instructions (4), the turn calls
// (7), the ready lines (8, -1 for none), the time announcements (10) and the thanks (23).
// The player on the network is the peer's over loopback, which answers two questions right
// before its time is up; an arrangement a damaged users file holds is played, and kept, as 1.
TEST_F(ChallengeTest, EachArrangementHearsItsOwnCallsAndLines) {
    struct Case {
        const char* what;
        int32_t arrangement; // stored before the game
        int32_t playedAs;    // once the players are made
        std::vector<int32_t> opponents;
        std::map<Id, std::vector<int32_t>> heard;
        bool network = false;
    };
    const std::vector<Case> cases{
        {"one player at this machine",
         User::THIS_MACHINE,
         User::THIS_MACHINE,
         {},
         {{Id::LONG_INSTRUCTION, {112}},
          {Id::ITS_YOUR_TURN, {103}},
          {Id::AI_PLAYER_READY, {-1}},
          {Id::YOUVE_GOT_60, {119}},
          {Id::THANK_YOU, {97}}}},
        {"a damaged arrangement",
         7,
         User::THIS_MACHINE,
         {},
         {{Id::ITS_YOUR_TURN, {103}}, {Id::YOUVE_GOT_60, {119}}, {Id::THANK_YOU, {97}}}},
        {"a player on the network",
         User::LOCAL_NETWORK,
         User::LOCAL_NETWORK,
         {},
         {{Id::LONG_INSTRUCTION, {104}},
          {Id::ITS_YOUR_TURN, {103, 100}},
          {Id::AI_PLAYER_READY, {-1, -1}},
          {Id::YOUVE_GOT_60, {119, 118}},
          {Id::THANK_YOU, {95}}},
         true},
        {"two computer opponents",
         User::COMPUTER_OPPONENTS,
         User::COMPUTER_OPPONENTS,
         {3, 4},
         {{Id::LONG_INSTRUCTION, {104}},
          {Id::ITS_YOUR_TURN, {103, 100, 101}},
          {Id::AI_PLAYER_READY, {-1, 83, 83}},
          {Id::YOUVE_GOT_60, {119, 119, 119}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        User* ann = c.opponents.empty() ? signIn({"Ann"}, User::THIS_MACHINE)
                                        : againstComputer(c.opponents);
        ann->challengeArrangement = c.arrangement;
        ann->flagWord = 0;
        std::optional<gametest::LoopbackPeer> peer;
        if (c.network) {
            peer.emplace(gamePort);
            ASSERT_TRUE(peer->pair(*stage, {"Ann", 0, 0, ann->getCurrentPack()},
                                   {"Bo", 1, 0, ann->getCurrentPack()}));
            for (int32_t number : {1, 2}) {
                peer->session().sendQuestion(gametest::LoopbackPeer::question(number));
                peer->session().sendAnsweredRight(0);
            }
            peer->session().sendTimeUp();
            onState = [&](Id) { peer->poll(); };
        }
        performed.clear();
        ASSERT_TRUE(playUntilState(Id::GAME_OVER, 4 * TURN));
        EXPECT_EQ(ann->getPlayArrangement(), c.playedAs);
        for (const auto& [state, heard] : c.heard)
            EXPECT_EQ(performed[state], heard) << state;
        if (c.network) {
            EXPECT_FALSE(set().getPlayer(1)->isHuman());
            EXPECT_STREQ(set().getPlayer(1)->getName(), "Bo");
            EXPECT_EQ(set().getPodium(1)->getScore(), 20) << "the peer's two right answers";
            const std::vector<std::string>& heard = peer->heard();
            ASSERT_GE(heard.size(), 3u);
            EXPECT_EQ(heard[0], "question");
            EXPECT_EQ(heard[1].rfind("right ", 0), 0u) << "Ann's answer: " << heard[1];
            EXPECT_EQ(heard.back(), "time up") << "Ann's turn ends on the peer too";
            EXPECT_FALSE(stage->getNetworkSession()->isStopped());
        }
        onState = nullptr;
        finishStage();
        peer.reset();
        startStage();
    }
}

// A network game whose session is gone before the scene opens: the user plays alone, and the
// game hears that the partner is lost and says so.
TEST_F(ChallengeTest, ANetworkGameWithoutItsSessionIsTheUserAloneAndThePartnerLost) {
    signIn({"Ann"}, User::LOCAL_NETWORK);
    ASSERT_TRUE(playUntilState(Id::CRISIS_ANNOUNCE));
    ASSERT_EQ(set().getPlayerCount(), 1);
    EXPECT_TRUE(set().getPlayer(0)->isHuman());
    EXPECT_FALSE(set().getSendQuitOnExit()) << "the loss was heard";
    EXPECT_EQ(stateId(1), Id::LOST_NETWORK_PLAYER_DIALOG);
}

// The lost-player dialog lies above everything the game screen shows, in whatever state of a
// turn it opens: its OK button is seen whole in the frame, as when the dialog opened before
// the projection screen came down. A game without its session hears of the loss at once;
// each time the dialog is closed again the game goes on (a performance below it ends), and
// the next state of the turn hears of a loss too. The user answers wrong, then right.
TEST_F(ChallengeTest, TheLostPlayerDialogLiesAboveTheGameScreenInEveryStateOfATurn) {
    signIn({"Ann"}, User::LOCAL_NETWORK)->singleTry = 1;
    const auto dialog = [&] { return context().getState(Id::LOST_NETWORK_PLAYER_DIALOG); };
    const auto okButton = [&] {
        ButtonMolecule* ok = nullptr;
        ScreenLayout* layout = static_cast<DialogGameState*>(dialog())->getDialogLayout();
        return layout != nullptr && layout->findButton(EVENT_OK, ok) ? ok : nullptr;
    };
    // The inside of the OK button in the next frame (its rounded ends left out); the stage's
    // time stands still meanwhile.
    const auto okInside = [&] {
        harness->cycles(1);
        const MMRect box = okButton()->getVisual()->getBoundsRect();
        return harness->pixels(MMRect(box.left + 12, box.top + 3, box.right - 12, box.bottom - 3));
    };
    // The states that last a cycle at least here (the pause and the consolation after an
    // answer pass within one).
    std::set<Id> turn{Id::ITS_YOUR_TURN, Id::YOUVE_GOT_60,  Id::GO, Id::ANSWER_FIRST, Id::REVEAL,
                      Id::EXPLANATION,   Id::STOPWATCH_DOWN};
    std::vector<uint32_t> seenWhole;
    std::vector<Id> openedOver;
    int32_t answers = 0;
    for (int i = 0; i < 3 * TURN && !(turn.empty() && !hasState(1)); ++i) {
        const Id id = stateId();
        if (stateId(1) == Id::LOST_NETWORK_PLAYER_DIALOG) {
            ASSERT_NE(okButton(), nullptr);
            if (seenWhole.empty()) {
                EXPECT_FALSE(entered(Id::LOWER_SCREEN));
                seenWhole = okInside();
                okButton()->changeState(0);
                EXPECT_NE(okInside(), seenWhole) << "the button is what the frame shows there";
                okButton()->changeState(1);
            } else {
                openedOver.push_back(id);
                EXPECT_EQ(okInside(), seenWhole) << "the OK button over state " << id;
            }
            context().getLevels().close(dialog());
        } else if (turn.erase(id) > 0) {
            post(EVENT_PEER_LOST);
        } else if (answerNext && id == Id::ANSWER_FIRST) {
            answerNext = false;
            postAnswer(*set().getCurrentPlayer()->getQuestion(), ++answers % 2 == 0);
        }
        harness->cycles(1, STEP);
    }
    EXPECT_TRUE(turn.empty()) << "states never seen: " << ::testing::PrintToString(turn);
    EXPECT_FALSE(seenWhole.empty());
    EXPECT_EQ(openedOver.size(), 7u) << ::testing::PrintToString(openedOver);
}

// A click during an opponent's ready line goes straight to the start signal when the host's
// last performance was the raised arm, and to the raised arm otherwise.
TEST_F(ChallengeTest, AClickOnTheReadyLineAfterTheRaisedArmGoesToTheStartSignal) {
    againstComputer({4})->setFlag(GAME_MODE_CHALLENGE);
    for (bool armUp : {false, true}) {
        SCOPED_TRACE(armUp);
        ASSERT_TRUE(play(
            [&] { return stateId() == Id::AI_PLAYER_READY && set().getCurrentPlayerIndex() == 1; },
            3 * TURN));
        character(ChallengeSet::HOST)->perform(armUp ? 303 : 96);
        const size_t from = path.size();
        post(EVENT_CLICK);
        ASSERT_TRUE(play([&] { return path.size() > from; }, 10));
        EXPECT_EQ(path[from], armUp ? Id::GO : Id::RAISES_ARM);
        post(EVENT_PLAY_AGAIN_HERE);
        ASSERT_TRUE(playUntilState(Id::GAME_OVER, 3 * TURN));
        post(EVENT_PLAY_AGAIN_HERE);
    }
}

// A dialog closing over the start signal (EVENT_PERFORMANCE_CUT) still starts the stopwatch and the
// timer.
TEST_F(ChallengeTest, ADialogClosedDuringTheStartSignalStillStartsTheTurn) {
    signIn({"Ann"}, User::THIS_MACHINE)->setFlag(GAME_MODE_CHALLENGE);
    onState = [&](Id id) {
        if (id == Id::GO)
            post(EVENT_PERFORMANCE_CUT);
    };
    ASSERT_TRUE(playUntilState(Id::GENERATE));
    EXPECT_TRUE(local(0).getGameTimer().isRunning());
    EXPECT_EQ(character(ChallengeSet::HOST)->getCurrentPerformance(), 305);
    EXPECT_EQ(performed[Id::ITS_YOUR_TURN], std::vector<int32_t>{103});
}

// The time running out in any state of the question cycle opens the stopwatch-down state
// before any further question, and the question display is hidden; after the only player's
// turn the high score follows. A click in the announcement skips the introductions.
void ChallengeTest::expectTimeUpEndsTheTurn(const std::vector<TimeUpCase>& cases) {
    for (const TimeUpCase& c : cases) {
        SCOPED_TRACE(c.state);
        answerRight = [&](int32_t) { return c.right; };
        bool posted = false;
        onState = [&](Id id) {
            if (id == Id::CRISIS_ANNOUNCE)
                post(EVENT_CLICK);
            if (id == c.state && !posted) {
                posted = true;
                post(EVENT_TIME_UP);
            }
        };
        path.clear();
        ASSERT_TRUE(playUntilState(Id::GAME_OVER, 2 * TURN));
        ASSERT_TRUE(posted);
        EXPECT_EQ(pathFrom(Id::CRISIS_ANNOUNCE)[1], Id::LOWER_SCREEN);
        const std::vector<Id> after = pathFrom(c.state);
        const auto down = std::find(after.begin() + 1, after.end(), Id::STOPWATCH_DOWN);
        ASSERT_NE(down, after.end());
        EXPECT_EQ(std::find(after.begin() + 1, down, Id::GENERATE), down);
        EXPECT_EQ(*(down + 1), Id::HIGH_SCORE);
        EXPECT_EQ(set().getQuestionDisplay()->getState(), 0);
        post(EVENT_PLAY_AGAIN_HERE);
    }
}

TEST_F(ChallengeTest, TimeUpInEveryQuestionStateEndsTheTurn) {
    signIn({"Ann"}, User::THIS_MACHINE);
    expectTimeUpEndsTheTurn({{Id::GENERATE, true},
                             {Id::ANSWER_FIRST, true},
                             {Id::ANSWER_AGAIN, false},
                             {Id::PAUSE, true},
                             {Id::EXPLANATION, true},
                             {Id::CONSOLE_FIRST, false},
                             {Id::CONSOLE_AGAIN, false}});
}

// Two unnamed players at the keyboard are "Player" and "Player #1" (the second made unique):
// the projection screen's badge names each in their turn as their podium does.
TEST_F(ChallengeTest, TheBadgeNamesThePlayerWhoseTurnItIsAsThePodiumDoes) {
    UserList* users = UserList::current();
    signIn({users->defaultPlayerName()}, User::THIS_MACHINE);
    ASSERT_TRUE(signInUser(*users, users->defaultPlayerName()));
    const auto badge = [this] {
        const auto* caption = static_cast<const TextBoxVisual*>(
            set().getProjectionScreen()->getCaption()->getVisual());
        return caption->isShown() && caption->getText() != nullptr ? std::string(caption->getText())
                                                                   : std::string();
    };
    for (int32_t player = 0; player < 2; ++player) {
        ASSERT_TRUE(play(
            [&] {
                return stateId() == Id::ANSWER_FIRST && set().getCurrentPlayerIndex() == player;
            },
            2 * TURN));
        EXPECT_EQ(badge(), set().getPodium(player)->getName());
    }
    EXPECT_EQ(std::string(set().getPodium(1)->getName()),
              std::string(users->defaultPlayerName()) + " #1");
}

// At the game's end Tab moves the keyboard focus from Main menu to Play again and round,
// each in turn ringed on the screen, and Return clicks the one that has it.
TEST_F(ChallengeTest, TheGameOverButtonsShowTheKeyboardFocusAndReturnClicksIt) {
    signIn({"Ann"}, User::THIS_MACHINE);
    ASSERT_TRUE(playUntilState(Id::GAME_OVER, 2 * TURN));
    ButtonMolecule* menu = set().getMenuButton();
    ButtonMolecule* again = set().getPlayAgainButton();
    // Just left of each button, where only its ring is drawn.
    const auto ringed = [&](ButtonMolecule* button) {
        const MMRect at = button->getVisual()->getHotRect();
        return (harness->pixel(at.left - 2, (at.top + at.bottom) / 2) & 0xFFFFFF) == 0xFFD23C;
    };
    ASSERT_TRUE(play([] { return true; }, 2));
    EXPECT_FALSE(ringed(menu) || ringed(again));
    std::vector<std::pair<bool, bool>> seen;
    for (int i = 0; i < 3; ++i) {
        post(EVENT_KEY_NEXT_FIELD);
        play([] { return false; }, 3);
        seen.push_back({ringed(menu), ringed(again)});
    }
    EXPECT_EQ(seen,
              (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {true, false}}));
    post(EVENT_KEY_NEXT_FIELD);
    post(EVENT_KEY_ACCEPT);
    ASSERT_TRUE(play([&] { return stateId() != Id::GAME_OVER; }, 10));
    EXPECT_EQ(again->getState(), 0);
    EXPECT_FALSE(again->getVisual()->isSelected());
}

// A player who wants the right answer shown after one wrong try sees the reveal.
TEST_F(ChallengeTest, TimeUpDuringTheRevealEndsTheTurn) {
    signIn({"Ann"}, User::THIS_MACHINE)->singleTry = 1;
    expectTimeUpEndsTheTurn({{Id::REVEAL, false}});
}

} // namespace
