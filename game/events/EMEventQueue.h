// The event queue of one open scene: copies of posted events, oldest first, handed one at a
// time to the top state of the scene's state levels by the game thread. While it exists it is
// the process-wide current queue, to which widgets, timers, characters, players and the
// network code post. Stage thread only; owns its copies, not the levels.
#pragma once

#include "framework/uu/UUList.h"
#include "game/events/EMEvent.h"

#include <cstdint>

class EMStateLevels;

class EMEventQueue {
  public:
    // Becomes the current queue.
    explicit EMEventQueue(EMStateLevels* levels);
    // Stops being the current queue; queued events are lost.
    ~EMEventQueue();

    // The queue of the open scene, or null while no scene context exists.
    static EMEventQueue* current();
    // Posts to the current queue; false (the event is lost) when there is none.
    static bool postToCurrent(const EMEvent& event);

    // Appends a copy of the event.
    void post(const EMEvent& event);
    // Deletes every queued event with lowest <= type <= highest, keeping the others' order.
    void removeTypes(int32_t lowest, int32_t highest);
    // Deletes every queued event.
    void flush();
    // An event is queued and there is a top state to take it.
    bool hasDispatchableEvent() const;
    // Takes the front event off the queue and gives it to the top state (dropped when
    // there is none). The handler may post, and request state changes, freely.
    void dispatchOne();

    bool isEmpty() const { return events_.isEmpty(); }
    int32_t count() const { return events_.count(); }

    EMEventQueue(const EMEventQueue&) = delete;
    EMEventQueue& operator=(const EMEventQueue&) = delete;

  private:
    EMStateLevels* levels_;
    UUList<EMEvent> events_;
};
