// What the introduction asks of the game's characters: whether one of them has a
// performance, and playing one on a character chosen at random. The characters library
// provides the game's implementation; until one is installed nobody performs and the
// introduction ends at once. Stage thread.
#pragma once

#include "game/flow/events/EMEvent.h"

#include <cstdint>

class IntroPerformers {
  public:
    virtual ~IntroPerformers() = default;
    virtual bool hasPerformance(int32_t performanceId) = 0;
    // A copy of the completion event (when given) is posted when the performance ends.
    virtual void performOnRandomCharacter(int32_t performanceId, const EMEvent* completion) = 0;
    // Stops every performance and frees the characters' animations.
    virtual void stopAndUnload() = 0;

    // The performers in use, or null; not owned.
    static IntroPerformers* current();
    static void install(IntroPerformers* performers);
};
