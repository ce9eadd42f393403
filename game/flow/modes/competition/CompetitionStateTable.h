// The Competition's state table, which the Competition scene's context makes and owns.
#pragma once

#include "game/flow/play/StateTable.h"

#include <cstdint>
#include <memory>

// The ids of the Competition's states, numbered from 0 in the order of its table's rows.
enum class CompetitionState : int32_t {
    START_UP,
    INTRO,
    LOWER_SCREEN,
    GENERATE_SET,
    ITS_YOUR_PICK,
    PICK,
    GOOD_PICK,
    ITS_YOUR_TURN,
    GENERATE,
    ANSWER_FIRST,
    ANSWER_AGAIN,
    PAUSE,
    REVEAL,
    EXPLANATION,
    CONSOLE_FIRST,
    CONSOLE_AGAIN,
    COMMENTARY,
    HIGH_SCORE,
    SINGLE_WINNER,
    TIED_WINNERS,
    VAN_DRIVE_UP,
    VAN_DRIVE_OFF,
    VENDING_1,
    VENDING_2,
    GAME_OVER,
    PLAY_AGAIN_DIALOG,
    FALSE_CLICK_DIALOG,
    LOST_NETWORK_PLAYER_DIALOG,
    CONFIRM_END_MULTI_PLAYER_DIALOG,
    CONFIRM_QUIT_DIALOG,
    AWARD_CABINET_DIALOG,
};

class CompetitionVendingStateSet;

// The van and vending states (20 to 23) share the context's vending set.
std::unique_ptr<StateTable> competitionStateTable(CompetitionVendingStateSet* vending);
