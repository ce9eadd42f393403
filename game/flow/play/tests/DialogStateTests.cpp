// The in-game dialogs over a running game: what each answer does, the game frozen while one
// is open and resumed when it closes (the state below hears EVENT_PERFORMANCE_CUT and
// EVENT_DIALOG_CLOSED), and the award cabinet's rows and the award printed.
#include "game/flow/play/tests/PlayFixture.h"

#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/environment/EnvironmentList.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/events/Timer.h"
#include "game/flow/play/DialogGameStates.h"
#include "game/flow/program/EditionScripts.h"

namespace playtest {
namespace {

// The award cabinet with its printer replaced by a list of what was printed.
class RecordingAwardCabinet : public AwardCabinetDialogState {
  public:
    using AwardCabinetDialogState::AwardCabinetDialogState;
    std::vector<int32_t> printed;

  protected:
    void print(const MMPictureReference& picture) override { printed.push_back(picture.getId()); }
};

class DialogTest : public PlayTest {
  protected:
    static constexpr int32_t DIALOG = 100;

    // Registers the dialog (on the game screen's layout) and opens it over the game.
    template <class Dialog> Dialog* open() {
        const auto layout = static_cast<uint32_t>(
            fieldScriptRef(static_cast<uint32_t>(set().getRecord()), SetFields::SCREEN_LAYOUT, 0));
        auto* dialog = new Dialog(scene.get(), layout);
        context().registerState(dialog, DIALOG + int32_t(dialogs++));
        context().getLevels().requestState(dialog, 1);
        EXPECT_TRUE(runUntil([&] { return context().getLevels().getCurrent(1) == dialog; }));
        return dialog;
    }
    bool closed() {
        return runUntil([&] { return context().getLevels().getCurrent(1) == nullptr; });
    }
    bool leftFor(int32_t sceneIndex) {
        return runUntil([&] { return stage->getCurrentScene() == stage->getScene(sceneIndex); });
    }
    bool musicPlays() const {
        const MMGenericSoundChannel* channel = set().getMusicList()->getChannel();
        return channel->isPlaying() || channel->hasPlayRequest();
    }
    template <class Dialog> DialogGameState* openAs() { return open<Dialog>(); }
    size_t dialogs = 0;
};

// Escape closes the confirmation; while it is open the music and the idle animations stop,
// and they come back when it closes; Enter in it leaves through the credits, the players
// told to quit.
TEST_F(DialogTest, ConfirmQuitClosesOnEscapeAndLeavesOnEnter) {
    signIn({"Ann"});
    startGame();
    CharacterManager& cast = *CharacterManager::current();
    ASSERT_TRUE(musicPlays());
    auto* dialog = open<ConfirmQuitDialogState>();
    EXPECT_FALSE(musicPlays());
    EXPECT_FALSE(cast.isIdleEnabled());
    EXPECT_NE(dialog->getDialogLayout(), nullptr);
    post(EVENT_KEY_CANCEL);
    ASSERT_TRUE(closed());
    EXPECT_EQ(dialog->getDialogLayout(), nullptr);
    EXPECT_TRUE(musicPlays());
    EXPECT_TRUE(cast.isIdleEnabled());
    // EVENT_PERFORMANCE_CUT and EVENT_DIALOG_CLOSED change nothing while answering.
    EXPECT_EQ(stateId(), ANSWER_FIRST);
    set().setSendQuitOnExit(false);
    context().getLevels().requestState(dialog, 1);
    ASSERT_TRUE(runUntil([&] { return context().getLevels().getCurrent(1) == dialog; }));
    post(EVENT_KEY_ACCEPT);
    ASSERT_TRUE(leftFor(Stage::CREDITS_SCENE));
}

// Closing a dialog over a performance state ends the performance as if it had finished: the
// reveal moves on to the explanation.
TEST_F(DialogTest, ClosingOverAPerformanceMovesTheGameOn) {
    signIn({"Ann"})->singleTry = 1;
    scene->questions = 99;
    startGame();
    clickAnswer(false);
    ASSERT_TRUE(runUntil([&] { return stateId() == REVEAL; }));
    open<FalseClickDialogState>();
    post(EVENT_CANCEL); // not this dialog's
    post(EVENT_KEY_CANCEL);
    harness->cycles(3, STEP);
    EXPECT_NE(context().getLevels().getCurrent(1), nullptr);
    EXPECT_EQ(stateId(), REVEAL);
    post(EVENT_OK);
    ASSERT_TRUE(closed());
    ASSERT_TRUE(runUntil([&] { return stateId() == EXPLANATION; }, 5));
}

// Each dialog's answers: which close it and which leave the game for which scene.
TEST_F(DialogTest, EachDialogAnswersAsItShould) {
    struct Case {
        const char* what;
        DialogGameState* (DialogTest::*open)();
        int32_t answer;
        int32_t scene; // -1: the dialog closes
    };
    using D = DialogTest;
    const std::vector<Case> cases{
        {"confirm quit, No", &D::openAs<ConfirmQuitDialogState>, EVENT_NO, -1},
        {"encyclopedia, Cancel", &D::openAs<AtlasineDialogState>, EVENT_CANCEL, -1},
        {"encyclopedia, Escape", &D::openAs<AtlasineDialogState>, EVENT_KEY_CANCEL, -1},
        {"encyclopedia, OK without an address", &D::openAs<AtlasineDialogState>, EVENT_OK, -1},
        {"end of the multi-player game, Cancel", &D::openAs<ConfirmEndMultiPlayerDialogState>,
         EVENT_CANCEL, -1},
        {"award cabinet, OK", &D::openAs<AwardCabinetDialogState>, EVENT_OK, -1},
        {"lost network player, OK", &D::openAs<LostNetworkPlayerDialogState>, EVENT_OK,
         Stage::SETUP_SCENE},
    };
    signIn({"Ann"});
    startGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (this->*c.open)();
        post(c.answer);
        if (c.scene == -1)
            EXPECT_TRUE(closed());
        else
            EXPECT_TRUE(leftFor(c.scene));
    }
}

// Play again, Yes: the local player agrees (77 with its index) and the game below starts
// again; No leaves for the set-up and has the players told to quit.
TEST_F(DialogTest, PlayAgainAgreesForTheLocalPlayerOrLeaves) {
    signIn({"Ann"});
    scene->questions = 1;
    startGame();
    clickAnswer(true);
    ASSERT_TRUE(runUntil([&] { return stateId() == GAME_OVER; }));
    open<PlayAgainDialogState>();
    post(EVENT_YES);
    ASSERT_TRUE(closed());
    ASSERT_TRUE(runUntil([&] { return stateId() == ANSWER_FIRST; }));
    clickAnswer(true);
    ASSERT_TRUE(runUntil([&] { return stateId() == GAME_OVER; }));
    set().setSendQuitOnExit(false);
    open<PlayAgainDialogState>();
    post(EVENT_NO);
    ASSERT_TRUE(leftFor(Stage::SETUP_SCENE));
}

// The cabinet lists the destinations reached (no more than the environments), then the
// prizes won; the row chosen prints its picture, whichever row shows first, and a row
// beyond the list prints nothing. Closing empties the list.
TEST_F(DialogTest, TheAwardCabinetPrintsTheChosenAward) {
    User* ann = signIn({"Ann"});
    ann->destinationsReached = 5;
    ann->grantAward(0, 0);
    ann->grantAward(0, 2);
    startGame();
    const EnvironmentList* environments = EnvironmentList::current();
    ASSERT_NE(environments, nullptr);
    ASSERT_EQ(environments->getCount(), 3);
    MMPictureReference arrival, second, last, first, third;
    environments->getArrivalPicture(arrival, 0);
    environments->getArrivalPicture(second, 1);
    environments->getArrivalPicture(last, 2);
    environments->getPrizeCabinetPicture(first, 0, 0);
    environments->getPrizeCabinetPicture(third, 0, 2);
    auto* cabinet = open<RecordingAwardCabinet>();
    EXPECT_EQ(cabinet->getPictures(),
              (std::vector<int32_t>{arrival.getId(), second.getId(), last.getId(), first.getId(),
                                    third.getId()}));
    for (int32_t row : {4, 5, -1, 0})
        post(EVENT_AWARD_SELECTED, row);
    harness->cycles(3, STEP);
    EXPECT_EQ(cabinet->printed, (std::vector<int32_t>{third.getId(), arrival.getId()}));
    EXPECT_EQ(context().getLevels().getCurrent(1), cabinet);
    post(EVENT_OK);
    ASSERT_TRUE(closed());
    EXPECT_TRUE(cabinet->getPictures().empty());
    post(EVENT_AWARD_SELECTED, 0); // reaches the game below, which ignores it
    harness->cycles(2, STEP);
    EXPECT_EQ(cabinet->printed.size(), 2u);
}

// On one machine the cabinet shows the awards of the player whose turn it is; in Traditional
// (no arrangement) and in network and computer games, the local player's.
TEST_F(DialogTest, TheCabinetShowsTheCurrentPlayerOnOneMachine) {
    User* ann = signIn({"Ann", "Ben"});
    startGame();
    set().advancePlayer();
    ASSERT_EQ(set().getCurrentPlayerIndex(), 1);
    EXPECT_EQ(set().awardCabinetPlayer(), 0); // Traditional
    ann->gameMode = GAME_MODE_CHALLENGE;
    for (auto [arrangement, shown] : {std::pair<int32_t, int32_t>{User::THIS_MACHINE, 1},
                                      {User::LOCAL_NETWORK, 0},
                                      {User::COMPUTER_OPPONENTS, 0}}) {
        ann->setPlayArrangement(arrangement);
        EXPECT_EQ(set().awardCabinetPlayer(), shown) << arrangement;
    }
}

} // namespace
} // namespace playtest
