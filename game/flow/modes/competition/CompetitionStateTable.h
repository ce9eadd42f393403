// The Competition's state table, which the Competition scene's context makes and owns.
#pragma once

#include "game/flow/play/StateTable.h"

#include <cstdint>
#include <memory>

// The ids of the Competition's states, its table's rows in order.
namespace CompetitionState {
enum Id : int32_t {
    START_UP = 0,
    INTRO = 1,
    LOWER_SCREEN = 2,
    GENERATE_SET = 3,
    ITS_YOUR_PICK = 4,
    PICK = 5,
    GOOD_PICK = 6,
    ITS_YOUR_TURN = 7,
    GENERATE = 8,
    ANSWER_FIRST = 9,
    ANSWER_AGAIN = 10,
    PAUSE = 11,
    REVEAL = 12,
    EXPLANATION = 13,
    CONSOLE_FIRST = 14,
    CONSOLE_AGAIN = 15,
    COMMENTARY = 16,
    HIGH_SCORE = 17,
    SINGLE_WINNER = 18,
    TIED_WINNERS = 19,
    VAN_DRIVE_UP = 20,
    VAN_DRIVE_OFF = 21,
    VENDING_1 = 22,
    VENDING_2 = 23,
    GAME_OVER = 24,
    PLAY_AGAIN_DIALOG = 25,
    FALSE_CLICK_DIALOG = 26,
    LOST_NETWORK_PLAYER_DIALOG = 27,
    CONFIRM_END_MULTI_PLAYER_DIALOG = 28,
    CONFIRM_QUIT_DIALOG = 29,
    AWARD_CABINET_DIALOG = 30,
};
} // namespace CompetitionState

class CompetitionVendingStateSet;

// The van and vending states (20 to 23) share the context's vending set.
std::unique_ptr<StateTable> competitionStateTable(CompetitionVendingStateSet* vending);
