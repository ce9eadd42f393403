// The Challenge's state table, which the Challenge scene's context makes and owns.
#pragma once

#include "game/flow/play/StateTable.h"

#include <cstdint>
#include <memory>

// The ids of the Challenge's states, its table's rows in order.
namespace ChallengeState {
enum Id : int32_t {
    START_UP = 0,
    CRISIS_ANNOUNCE = 1,
    LONG_INTRO = 2,
    LONG_CRISIS_CONFIRM = 3,
    LONG_INSTRUCTION = 4,
    SHORT_INTRO = 5,
    LOWER_SCREEN = 6,
    ITS_YOUR_TURN = 7,
    AI_PLAYER_READY = 8,
    RAISES_ARM = 9,
    YOUVE_GOT_60 = 10,
    GO = 11,
    GENERATE = 12,
    ANSWER_FIRST = 13,
    ANSWER_AGAIN = 14,
    PAUSE = 15,
    REVEAL = 16,
    EXPLANATION = 17,
    CONSOLE_FIRST = 18,
    CONSOLE_AGAIN = 19,
    TURN_TRANSITION = 20,
    STOPWATCH_DOWN = 21,
    HIGH_SCORE = 22,
    THANK_YOU = 23,
    FIRST_RESOLUTION = 24,
    SECOND_RESOLUTION = 25,
    GAME_OVER = 26,
    PLAY_AGAIN_DIALOG = 27,
    FALSE_CLICK_DIALOG = 28,
    LOST_NETWORK_PLAYER_DIALOG = 29,
    CONFIRM_END_MULTI_PLAYER_DIALOG = 30,
    CONFIRM_QUIT_DIALOG = 31,
};
} // namespace ChallengeState

std::unique_ptr<StateTable> challengeStateTable();
