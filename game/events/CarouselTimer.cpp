/*
 * Polls a deadline from a lightweight thread that the constructor starts; arm() only stores the
 * deadline and callback, which runBody() checks after each wait.
 */
#include "game/events/CarouselTimer.h"

#include "framework/al/ALClock.h"
#include "framework/mm/stage/MMStage.h"
#include "game/events/TimerCallback.h"

CarouselTimer::CarouselTimer(MMStage* stage) : MMLightweightThread("Timer", stage) {
    start();
}

CarouselTimer::~CarouselTimer() {
    if (getState() != IDLE)
        stop();
}

void CarouselTimer::arm(uint32_t delay, TimerCallback* callback, uint32_t argument) {
    armed_ = true;
    // The sum is made in 64 bits: 2147483000 + 1000 gives 2147484000, which a signed 32-bit value
    // could not hold.
    due_ = delay >= AL_NEVER ? INT64_MAX : int64_t{getOwner()->now()} + delay;
    callback_ = callback;
    argument_ = argument;
}

bool CarouselTimer::runBody() {
    if (getState() == FINISHING)
        return false;
    waitFor(POLL_INTERVAL);
    if (isOverdue()) {
        armed_ = false;
        // Last: the callback may re-arm or delete the timer.
        if (callback_ != nullptr)
            callback_->timerFired(argument_);
    }
    return true;
}

bool CarouselTimer::isOverdue() const {
    return armed_ && int64_t{getOwner()->now()} > due_;
}
