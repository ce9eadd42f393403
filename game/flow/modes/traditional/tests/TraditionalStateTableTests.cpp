// The Traditional mode's table keeps its shape; the mode is played at one machine without an
// answer time, so it has none of the network dialogs, the play-again dialog or the time-up.
#include "game/flow/modes/traditional/TraditionalStateTable.h"
#include "game/flow/testsupport/StateTableCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(TraditionalStateTable, EveryIdNextAndStepHasItsRow) {
    using S = GameStep;
    gametest::expectWholeTable(*traditionalStateTable(),
                               {S::LOST_NETWORK_PLAYER_DIALOG, S::CONFIRM_END_MULTI_PLAYER_DIALOG,
                                S::PLAY_AGAIN_DIALOG, S::FALSE_CLICK_DIALOG, S::TIME_UP});
}

} // namespace
