// The Traditional mode's state table, which the Traditional scene's context makes and owns.
#pragma once

#include "game/flow/play/StateTable.h"

#include <cstdint>
#include <memory>

// The ids of the Traditional mode's states, numbered from 0 in the order of its table's rows.
enum class TraditionalState : int32_t {
    START_UP,
    INTRO,
    LOWER_SCREEN,
    GENERATE,
    ANSWER_FIRST,
    ANSWER_AGAIN,
    PAUSE,
    REVEAL,
    EXPLANATION,
    CONSOLE_FIRST,
    CONSOLE_AGAIN,
    BONUS_INTRO,
    BONUS_GENERATE,
    BONUS_ANSWER_FIRST,
    BONUS_ANSWER_AGAIN,
    BONUS_CONSOLATION,
    BONUS_COMMENT,
    WARP_SPEED,
    WARP_RECOVERY,
    MAP_PROGRESS,
    NEXT_ROUND,
    HIGH_SCORE,
    DESTINATION,
    GAME_OVER,
    AWARD_CABINET_DIALOG,
    CONFIRM_QUIT_DIALOG,
    ENCYCLOPEDIA_DIALOG,
    MAP_DIALOG,
};

std::unique_ptr<StateTable> traditionalStateTable();
