// A one-shot timer on the stage's task queue: a delay of stage time after start() (so it
// stands still while the application is inactive) it posts its event to the current event
// queue, then calls its callback, and ends; it can then be started again. States create
// theirs on entry and delete them on exit; a stopped or deleted timer posts and calls
// nothing. The callback may delete the timer, but not start it again (it still runs then;
// CarouselTimer re-arms from its callback). Stage thread only; owns its copy of the event,
// not the callback.
#pragma once

#include "framework/mm/stage/MMLightweightThread.h"
#include "game/events/EMEvent.h"

#include <cstdint>
#include <optional>

class TimerCallback;

class Timer : public MMLightweightThread {
  public:
    explicit Timer(MMStage* stage) : MMLightweightThread("Timer", stage) {}
    // Stops the timer when it runs.
    ~Timer() override;

    // Starts the delay (milliseconds; 0x7FFFFFFF never ends) with a copy of the event
    // and/or a callback. Refused (false, nothing changes) while the timer runs, for a
    // negative delay, or with neither an event nor a callback.
    bool start(int32_t delay, const EMEvent* event, TimerCallback* callback, uint32_t argument = 0);
    bool isRunning() const { return getState() != IDLE; }

    bool runBody() override;

  private:
    void fire();

    int32_t delay_ = 0;
    std::optional<EMEvent> event_;
    TimerCallback* callback_ = nullptr;
    uint32_t argument_ = 0;
};
