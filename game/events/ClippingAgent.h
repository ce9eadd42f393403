// Sets a surface's clip rectangle for the agent's lifetime and puts the previous one back
// when it ends; nested agents restore in turn. The drawing thread (the stage thread).
#pragma once

#include "framework/mm/resources/MMRect.h"
#include "game/events/Agent.h"

class MMSurface;

class ClippingAgent : public Agent {
  public:
    ClippingAgent(MMSurface* surface, const MMRect& rectangle);
    // Restores the clip rectangle that was in force before.
    ~ClippingAgent() override;

    // Nothing: the rectangle is restored by the destructor only.
    void release() override {}

  private:
    MMSurface* surface_;
    MMRect saved_;
};
