/*
 * Runs a one-shot delay in two slices: the first, in state QUEUED, only sets the wait, and the
 * second, in state RUNNING, fires and ends the thread.
 */
#include "game/events/Timer.h"

#include "game/events/EMEventQueue.h"
#include "game/events/TimerCallback.h"

Timer::~Timer() {
    if (isRunning())
        stop();
}

bool Timer::start(int32_t delay, const EMEvent* event, TimerCallback* callback, uint32_t argument) {
    if (isRunning() || delay < 0 || (event == nullptr && callback == nullptr))
        return false;
    delay_ = delay;
    event_.reset();
    if (event != nullptr)
        event_ = *event;
    callback_ = callback;
    argument_ = argument;
    MMLightweightThread::start();
    return true;
}

bool Timer::runBody() {
    switch (getState()) {
    case QUEUED:
        waitFor(delay_);
        return true;
    case RUNNING:
        fire();
        return false;
    default:
        return false;
    }
}

void Timer::fire() {
    if (event_) {
        // Taken out of the member first, so the timer no longer holds the event when it is posted.
        const EMEvent event = *event_;
        event_.reset();
        EMEventQueue::postToCurrent(event);
    }
    // Kept in a local because no member is written after the call.
    TimerCallback* callback = callback_;
    callback_ = nullptr;
    // Last: the callback may delete the timer.
    if (callback != nullptr)
        callback->timerFired(argument_);
}
