// What a Timer or CarouselTimer calls when it fires. Not deleted through this interface.
#pragma once

#include <cstdint>

class TimerCallback {
  public:
    // argument: the value given when the timer was started or armed.
    virtual void timerFired(uint32_t argument) = 0;

  protected:
    ~TimerCallback() = default;
};
