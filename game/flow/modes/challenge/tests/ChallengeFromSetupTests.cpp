// A Challenge game started from the set-up scene: two players at this keyboard sign in
// through the game-start dialogs, each plays a timed turn answering with the digit keys,
// the scores are the answers given, the crisis is resolved and playing again brings the
// next crisis.
#include "game/flow/testsupport/SetupFixture.h"

#include "game/content/players/Player.h"
#include "game/content/questions/Question.h"
#include "game/content/questions/User.h"
#include "game/content/widgets/RadioButtonGroup.h"
#include "game/events/EMEventType.h"
#include "game/flow/modes/challenge/ChallengeScene.h"
#include "game/flow/modes/challenge/ChallengeSet.h"
#include "game/flow/modes/challenge/ChallengeStateTable.h"
#include "game/flow/play/Podium.h"
#include "game/flow/setup/GameStartDialogs.h"
#include "game/flow/testsupport/GameSceneFixture.h"

#include <map>
#include <optional>

namespace {

using Id = ChallengeState;

class ChallengeFromSetupTest : public setuptest::SetupTest {
  protected:
    static constexpr uint32_t STEP = 50;

    void SetUp() override {
        Stage::setSceneMaker(Stage::CHALLENGE_SCENE,
                             [](Stage* s) -> MMScene* { return new ChallengeScene(s); });
        SetupTest::SetUp();
        clock.emplace(harness);
    }
    void TearDown() override {
        SetupTest::TearDown();
        clock.reset();
        Stage::setSceneMaker(Stage::CHALLENGE_SCENE, nullptr);
    }

    RadioButtonGroup* group(uint16_t code) {
        auto* dialog = static_cast<BaseSetupDialogState*>(state(CONNECTIVITY_DIALOG));
        RadioButtonGroup* found = nullptr;
        return dialog->getLayout()->findRadioGroup(code, found) ? found : nullptr;
    }
    ChallengeScene* challenge() const {
        return static_cast<ChallengeScene*>(stage->getScene(Stage::CHALLENGE_SCENE));
    }
    ChallengeSet& set() const { return *static_cast<ChallengeSet*>(challenge()->getSet()); }
    bool inState(Id id) const {
        return gametest::currentState<Id>(challenge()->getContext()) == id;
    }
    // Plays on, answering each question of a human with the digit key of its right answer,
    // until the state is current.
    bool playUntil(Id id, int limit) {
        const Question* answered = nullptr;
        for (int i = 0; i < limit; ++i) {
            if (inState(id))
                return true;
            if (inState(Id::ANSWER_FIRST) && set().getCurrentPlayer()->isHuman() &&
                set().getCurrentPlayer()->getQuestion() != answered) {
                answered = set().getCurrentPlayer()->getQuestion();
                ++rightAnswers[set().getCurrentPlayerIndex()];
                harness->character(static_cast<uint8_t>('1' + answered->rightAnswer));
            }
            harness->cycles(1, STEP);
        }
        return inState(id);
    }

    std::map<int32_t, int32_t> rightAnswers;
    std::optional<gametest::StageClock> clock;
};

} // namespace

TEST_F(ChallengeFromSetupTest, TwoPlayersAtTheKeyboardPlayFromTheSetupToTheResolution) {
    user().gameMode = GAME_MODE_CHALLENGE;
    user().speech = 0;
    openDialog(CONNECTIVITY_DIALOG);
    group(ConnectivityDialogState::ARRANGEMENT_GROUP)->selectValue(User::THIS_MACHINE);
    group(ConnectivityDialogState::PLAYER_COUNT_GROUP)->selectValue(2);
    send(EVENT_OK);
    send(EVENT_OK); // the keyboard sign-in with the default second name
    ASSERT_STREQ(sceneShown(), "ChallengeScene");
    ASSERT_EQ(set().getPlayerCount(), 2);
    ASSERT_TRUE(playUntil(Id::GAME_OVER, 6000));
    for (int32_t player = 0; player < 2; ++player) {
        EXPECT_GT(rightAnswers[player], 1) << player;
        EXPECT_EQ(set().getPodium(player)->getScore(), 10 * rightAnswers[player]) << player;
    }
    EXPECT_EQ(user().crisisIndex, 1);
    challenge()->getContext()->getQueue().post(EMEvent{EVENT_PLAY_AGAIN_HERE, 0, 0, 0});
    ASSERT_TRUE(playUntil(Id::SHORT_INTRO, 200));
    EXPECT_EQ(ChallengeSet::crisisCharacter(), 1);
}
