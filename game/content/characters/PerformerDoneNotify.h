// Told by a performer when its performance has ended. Not deleted through this interface.
#pragma once

class PerformerDoneNotify {
  public:
    virtual void performerDone() = 0;

  protected:
    ~PerformerDoneNotify() = default;
};
