// Told by a sound monitor when the sound it watched has ended. Not deleted through this
// interface.
#pragma once

#include <cstdint>

class SoundDoneNotify {
  public:
    virtual void soundDone(int32_t soundId) = 0;

  protected:
    ~SoundDoneNotify() = default;
};
