// Something events are handed to. Stage thread only.
#pragma once

#include "game/events/EMEvent.h"

class EMEventHandler {
  public:
    virtual ~EMEventHandler() = default;

    virtual void handleEvent(const EMEvent& event) = 0;

  protected:
    EMEventHandler() = default;
    EMEventHandler(const EMEventHandler&) = delete;
    EMEventHandler& operator=(const EMEventHandler&) = delete;
};
