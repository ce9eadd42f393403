// Told when a pause-notify animation stops at a pause or its end. Not deleted through
// this interface.
#pragma once

class PauseNotifyAnimation;

class AnimationPauseNotify {
  public:
    virtual void animationPaused(PauseNotifyAnimation* animation) = 0;

  protected:
    ~AnimationPauseNotify() = default;
};
