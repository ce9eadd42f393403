/*
 * Drives the event queue and the state levels from one slice function, which picks start, normal
 * work or shutdown by the thread's state.
 */
#include "game/events/EMGameThread.h"

#include "game/events/EMEventQueue.h"
#include "game/events/EMStateLevels.h"

EMGameThread::EMGameThread(MMStage* stage, EMEventQueue* queue, EMStateLevels* levels)
    : MMLightweightThread("EMGameThread", stage), queue_(queue), levels_(levels) {
    setPriority(PRIORITY);
}

bool EMGameThread::runBody() {
    if (getState() == FINISHING) {
        levels_->shutDown();
        queue_->flush();
        return false;
    }
    if (getState() == QUEUED)
        levels_->start();
    dispatchAll();
    waitFor(0);
    return true;
}

void EMGameThread::dispatchAll() {
    do {
        // Stops once an event has requested a change, so the next event meets the new top state.
        while (queue_->hasDispatchableEvent() && !levels_->hasPendingChange())
            queue_->dispatchOne();
        if (levels_->hasPendingChange())
            levels_->applyChanges();
    } while (queue_->hasDispatchableEvent());
}
