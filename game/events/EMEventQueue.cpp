/*
 * Keeps posted events in a list and hands the front one to whichever state is on top at dispatch,
 * not at posting. The queue built last is the current one.
 */
#include "game/events/EMEventQueue.h"

#include "game/events/EMState.h"
#include "game/events/EMStateLevels.h"

namespace {
EMEventQueue* currentQueue = nullptr;
}

EMEventQueue::EMEventQueue(EMStateLevels* levels) : levels_(levels) {
    currentQueue = this;
}

EMEventQueue::~EMEventQueue() {
    // A newer queue may have taken over by now and must stay current.
    if (currentQueue == this)
        currentQueue = nullptr;
}

EMEventQueue* EMEventQueue::current() {
    return currentQueue;
}

bool EMEventQueue::postToCurrent(const EMEvent& event) {
    if (currentQueue == nullptr)
        return false;
    currentQueue->post(event);
    return true;
}

void EMEventQueue::post(const EMEvent& event) {
    events_.pushBack(event);
}

void EMEventQueue::removeTypes(int32_t lowest, int32_t highest) {
    for (auto it = events_.begin(); it != events_.end();) {
        // erase() gives the next position, so the iterator is advanced only past events that stay.
        if (it->type >= lowest && it->type <= highest)
            it = events_.erase(it);
        else
            ++it;
    }
}

void EMEventQueue::flush() {
    events_.clear();
}

bool EMEventQueue::hasDispatchableEvent() const {
    return !events_.isEmpty() && levels_->getTopState() != nullptr;
}

void EMEventQueue::dispatchOne() {
    if (events_.isEmpty())
        return;
    // Copied and taken off first, since the handler may post to or flush the same list.
    const EMEvent event = events_.front();
    events_.erase(events_.begin());
    if (EMState* top = levels_->getTopState())
        top->handleEvent(event);
}
