// How the event machine routes the event codes (game/records/EventCodes.h). Codes below
// EM_FIRST_NOTIFICATION are input and commands: they reach only the top state and are dropped
// when it does not handle them. Codes from EM_FIRST_NOTIFICATION on are notifications: a
// state that does not handle one passes it to the state of the nearest lower occupied level.
#pragma once

#include "game/records/EventCodes.h"

#include <cstdint>

// The first notification code.
constexpr int32_t EM_FIRST_NOTIFICATION = 54;

// The navigation codes run from EVENT_KEY_ACCEPT to this one; the game's states drop those
// they do not handle.
constexpr int32_t EM_LAST_NAVIGATION = 51;

// The values of a in EVENT_MATCHMAKING.
enum EMMatchmakingProgress : int32_t {
    MATCHMAKING_STARTED = 1,
    MATCHMAKING_FAILED = 5,
    MATCHMAKING_FOUND = 6
};

inline bool EMIsNotification(int32_t type) {
    return type >= EM_FIRST_NOTIFICATION;
}
