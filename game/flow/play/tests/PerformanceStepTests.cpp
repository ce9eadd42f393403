// A performance row's state on the headless stage, one signed-in user: who plays the
// performance, the one player's performance where the row has one, which clicks move it on
// and where to, and a performer the cast lacks.
#include "game/flow/play/tests/PlayFixture.h"

#include "framework/mm/resources/MMRect.h"
#include "framework/mm/stage/MMMolecule.h"
#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/characters/DemandedPerformances.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/ButtonVisual.h"
#include "game/events/Timer.h"
#include "game/flow/play/PerformanceStep.h"

namespace playtest {
namespace {

constexpr int32_t CONFIRMING = 1; // a crisis character, who has the crisis confirmation

Character* member(int32_t index) {
    return CharacterManager::current()->getCharacter(index);
}

// Where a case clicks once the performance plays.
enum class Click { NONE, OUTSIDE_SKIP_AREA, SKIP_AREA };

TEST_F(PlayTest, APerformanceRowPlaysOnItsPerformerAndMovesOnAsItSays) {
    struct Case {
        const char* what;
        PerformanceInfo info;
        int32_t performer; // the character that plays it, -1 for any, -2 for none
        int32_t performance;
        Click click;
        StateId then; // the state opened, none for none yet
    };
    // Looks the character up each time it is called, so the row names a performer without holding
    // a pointer to one.
    const Performer confirming{[](const BaseGameState&) { return member(CONFIRMING); },
                               Performer::Stop::CHARACTER};
    // Stands for a performer the cast lacks: the lookup yields null, and the step must then move
    // on by itself.
    const Performer nobody{[](const BaseGameState&) -> Character* { return nullptr; }};
    using P = PerformanceInfo;
    const std::vector<Case> cases{
        {"any character, the one player's line, a skip-area click goes on",
         {.id = Performance::CHALLENGE_THANKS_ALL, .onePlayer = Performance::CHALLENGE_THANKS_ONE},
         -1,
         Performance::CHALLENGE_THANKS_ONE,
         Click::SKIP_AREA,
         CONFIRM_QUIT},
        {"a click outside the skip area is covered",
         {.id = Performance::CHALLENGE_SHORT_INTRO},
         -1,
         Performance::CHALLENGE_SHORT_INTRO,
         Click::OUTSIDE_SKIP_AREA,
         {}},
        {"the named character, a click anywhere goes to the named state",
         {.id = Performance::CRISIS_CONFIRMATION,
          .by = confirming,
          .clicks = P::STAGE_CLICKS,
          .clickGoesTo = TIME_UP},
         CONFIRMING,
         Performance::CRISIS_CONFIRMATION,
         Click::OUTSIDE_SKIP_AREA,
         TIME_UP},
        {"a performer the cast lacks: over at once",
         {.id = Performance::CRISIS_CONFIRMATION, .by = nobody},
         -2,
         Performance::CRISIS_CONFIRMATION,
         Click::NONE,
         CONFIRM_QUIT},
    };
    // With a single user the row's onePlayer performance is expected in place of its id: the first
    // case asks for CHALLENGE_THANKS_ALL and must play CHALLENGE_THANKS_ONE.
    signIn({"Ann"});
    startGame();
    const MMRect area = set().getSkipAreaButton()->getVisual()->getHotRect();
    // Both click points are offsets from this rectangle, so an empty one would make inside and
    // outside meaningless.
    ASSERT_FALSE(area.isEmpty());
    // The levels are handed raw pointers, so each step is kept until the test ends; the second
    // case's step is still current when the next case begins.
    std::vector<std::unique_ptr<PerformanceStep>> steps;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the same state, whichever one the case before ended in.
        openState(GAME_OVER);
        harness->cycles(2, STEP);
        steps.push_back(std::make_unique<PerformanceStep>(scene.get(), c.info));
        PerformanceStep* step = steps.back().get();
        // Set for every case, so the third one also shows that clickGoesTo wins: its click opens
        // TIME_UP, not CONFIRM_QUIT.
        step->setNextStateId(CONFIRM_QUIT);
        context().getLevels().requestState(step, 0);
        harness->cycles(1, STEP);
        // Handled before the check that the step is current, since a step without a performer may
        // already have given way to the next state.
        if (c.performer == -2) {
            EXPECT_TRUE(runUntil([&] { return stateId() == c.then; }, 3));
            continue;
        }
        ASSERT_EQ(current(), step);
        EXPECT_EQ(step->getPerformanceId(), c.performance);
        if (c.performer >= 0) {
            EXPECT_EQ(member(c.performer)->getCurrentPerformance(), c.performance);
            EXPECT_NE(member(c.performer)->getPerformerInUse(), Character::NO_PERFORMER);
        }
        // The outside point lies 20 left of the area. The second and third cases both click there:
        // the default row stays put, while STAGE_CLICKS moves on.
        if (c.click == Click::SKIP_AREA)
            harness->click(area.left + 10, area.bottom - 10);
        else if (c.click == Click::OUTSIDE_SKIP_AREA)
            harness->click(area.left - 20, area.top + 10);
        harness->cycles(3, STEP);
        if (c.then == StateId()) {
            EXPECT_EQ(current(), step);
            continue;
        }
        EXPECT_EQ(stateId(), c.then);
        // The character held a performer while the step played and must have given it up once the
        // step was left.
        if (c.performer >= 0) {
            EXPECT_EQ(member(c.performer)->getPerformerInUse(), Character::NO_PERFORMER);
        }
    }
    // The steps are destroyed when this body returns, before the fixture's teardown, so another
    // state has to be current by then.
    openState(GAME_OVER);
    harness->cycles(2, STEP);
}

} // namespace
} // namespace playtest
