// Where the network classes post their events: the current scene's queue unless a test
// gives them another sink.
#pragma once

#include "game/events/EMEvent.h"
#include "game/events/EMEventQueue.h"

#include <functional>

using NetworkPoster = std::function<void(const EMEvent&)>;

inline NetworkPoster NetworkPostToCurrent() {
    return [](const EMEvent& event) { EMEventQueue::postToCurrent(event); };
}
