// The Traditional mode's state table, which the Traditional scene's context makes and owns.
#pragma once

#include "game/flow/play/StateTable.h"

#include <cstdint>
#include <memory>

// The ids of the Traditional mode's states, its table's rows in order.
namespace TraditionalState {
enum Id : int32_t {
    START_UP = 0,
    INTRO = 1,
    LOWER_SCREEN = 2,
    GENERATE = 3,
    ANSWER_FIRST = 4,
    ANSWER_AGAIN = 5,
    PAUSE = 6,
    REVEAL = 7,
    EXPLANATION = 8,
    CONSOLE_FIRST = 9,
    CONSOLE_AGAIN = 10,
    BONUS_INTRO = 11,
    BONUS_GENERATE = 12,
    BONUS_ANSWER_FIRST = 13,
    BONUS_ANSWER_AGAIN = 14,
    BONUS_CONSOLATION = 15,
    BONUS_COMMENT = 16,
    WARP_SPEED = 17,
    WARP_RECOVERY = 18,
    MAP_PROGRESS = 19,
    NEXT_ROUND = 20,
    HIGH_SCORE = 21,
    DESTINATION = 22,
    GAME_OVER = 23,
    AWARD_CABINET_DIALOG = 24,
    CONFIRM_QUIT_DIALOG = 25,
    ENCYCLOPEDIA_DIALOG = 26,
    MAP_DIALOG = 27,
};
} // namespace TraditionalState

std::unique_ptr<StateTable> traditionalStateTable();
