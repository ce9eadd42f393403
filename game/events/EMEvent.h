// The record of everything the game logic reacts to: a type code (EventCodes.h) and three
// words whose meaning depends on the type. Always passed by address; the event queue keeps a
// copy of its own, so the caller's record may be a temporary. A plain value, any thread.
#pragma once

#include <cstdint>

struct EMEvent {
    int32_t type = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
};

static_assert(sizeof(EMEvent) == 16, "an event is four 32-bit words");
