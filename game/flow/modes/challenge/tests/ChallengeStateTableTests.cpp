// The Challenge's table keeps its shape; the mode hides the award cabinet and the map and has
// no encyclopedia.
#include "game/flow/modes/challenge/ChallengeStateTable.h"
#include "game/flow/testsupport/StateTableCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(ChallengeStateTable, EveryIdNextAndStepHasItsRow) {
    using S = GameStep;
    gametest::expectWholeTable(*challengeStateTable(),
                               {S::AWARD_CABINET_DIALOG, S::ENCYCLOPEDIA_DIALOG, S::MAP_DIALOG});
}

} // namespace
