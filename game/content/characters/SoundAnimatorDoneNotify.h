// Told by a sound animator when its speech has ended and the mouth is at rest. Not deleted
// through this interface.
#pragma once

class SoundAnimatorDoneNotify {
  public:
    virtual void soundAnimatorDone() = 0;

  protected:
    ~SoundAnimatorDoneNotify() = default;
};
