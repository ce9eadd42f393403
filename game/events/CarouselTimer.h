// A re-armable timer that stays on the stage's task queue from construction to deletion and
// polls every 20 ms of stage time: once armed, the first poll at which the application clock
// is past the deadline disarms it and calls its callback. Arming again replaces the deadline,
// callback and argument, also from inside the callback. The deadline runs on the
// application clock, which goes on while the stage is paused, so a deadline that passed
// during a pause fires at the first poll after it. The callback may delete the timer. Stage
// thread only; owns nothing.
#pragma once

#include "framework/mm/stage/MMLightweightThread.h"

#include <cstdint>

class TimerCallback;

class CarouselTimer : public MMLightweightThread {
  public:
    static constexpr int32_t POLL_INTERVAL = 20;

    // Disarmed, and queued at once.
    explicit CarouselTimer(MMStage* stage);
    ~CarouselTimer() override;

    // Fires delay milliseconds of the application clock from now; 0x7FFFFFFF and above
    // never fire (but still replace an earlier deadline).
    void arm(uint32_t delay, TimerCallback* callback, uint32_t argument = 0);
    // Fires nothing until armed again.
    void disarm() { armed_ = false; }
    bool isArmed() const { return armed_; }

    bool runBody() override;

  private:
    bool isOverdue() const;

    TimerCallback* callback_ = nullptr;
    int64_t due_ = 0; // on the application clock; beyond 32 bits, so no delay wraps
    bool armed_ = false;
    uint32_t argument_ = 0;
};
