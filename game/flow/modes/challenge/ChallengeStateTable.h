// The Challenge's state table, which the Challenge scene's context makes and owns.
#pragma once

#include "game/flow/play/StateTable.h"

#include <cstdint>
#include <memory>

// The ids of the Challenge's states, numbered from 0 in the order of its table's rows.
enum class ChallengeState : int32_t {
    START_UP,
    CRISIS_ANNOUNCE,
    LONG_INTRO,
    LONG_CRISIS_CONFIRM,
    LONG_INSTRUCTION,
    SHORT_INTRO,
    LOWER_SCREEN,
    ITS_YOUR_TURN,
    AI_PLAYER_READY,
    RAISES_ARM,
    YOUVE_GOT_60,
    GO,
    GENERATE,
    ANSWER_FIRST,
    ANSWER_AGAIN,
    PAUSE,
    REVEAL,
    EXPLANATION,
    CONSOLE_FIRST,
    CONSOLE_AGAIN,
    TURN_TRANSITION,
    STOPWATCH_DOWN,
    HIGH_SCORE,
    THANK_YOU,
    FIRST_RESOLUTION,
    SECOND_RESOLUTION,
    GAME_OVER,
    PLAY_AGAIN_DIALOG,
    FALSE_CLICK_DIALOG,
    LOST_NETWORK_PLAYER_DIALOG,
    CONFIRM_END_MULTI_PLAYER_DIALOG,
    CONFIRM_QUIT_DIALOG,
};

std::unique_ptr<StateTable> challengeStateTable();
