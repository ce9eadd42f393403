// The Competition's table keeps its shape; the mode has no map, no encyclopedia and no answer
// time, and its high score follows the commentary by id.
#include "game/flow/modes/competition/CompetitionStateTable.h"
#include "game/flow/testsupport/StateTableCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(CompetitionStateTable, EveryIdNextAndStepHasItsRow) {
    using S = GameStep;
    gametest::expectWholeTable(*competitionStateTable(nullptr),
                               {S::ENCYCLOPEDIA_DIALOG, S::MAP_DIALOG, S::TIME_UP});
}

} // namespace
