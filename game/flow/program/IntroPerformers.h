// What the introduction asks of the game's characters: whether one of them has a
// performance, and playing one on a character chosen at random. The game's characters
// (the character manager) answer unless other performers are installed (tests). Stage
// thread.
#pragma once

#include "game/events/EMEvent.h"

#include <cstdint>

class IntroPerformers {
  public:
    virtual ~IntroPerformers() = default;
    virtual bool hasPerformance(int32_t performanceId) = 0;
    // A copy of the completion event (when given) is posted when the performance ends.
    virtual void performOnRandomCharacter(int32_t performanceId, const EMEvent* completion) = 0;
    // Stops every performance and frees the characters' animations.
    virtual void stopAndUnload() = 0;

    // The performers installed, else the game's characters while they exist, else null.
    static IntroPerformers* current();
    static void install(IntroPerformers* performers);
};
