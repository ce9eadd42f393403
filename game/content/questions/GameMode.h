// The game modes, as users and question banks number them.
#pragma once

#include <cstdint>

enum GameMode : int32_t {
    GAME_MODE_TRADITIONAL = 0,
    GAME_MODE_CHALLENGE = 1,
    GAME_MODE_COMPETITION = 2
};
