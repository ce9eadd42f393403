// Something a lightweight thread can wait for: the task queue samples its signalled state
// once at the start of every pass, so that every thread of the pass sees the same value.
// Stage thread only.
#pragma once

class MMSemaphore {
  public:
    virtual ~MMSemaphore() = default;

    // The live signalled state.
    virtual bool isSignalled() const = 0;

    // Called by the task queue at the start of a pass.
    void sample() { sampled_ = isSignalled(); }
    bool sampledState() const { return sampled_; }

  private:
    bool sampled_ = false;
};
