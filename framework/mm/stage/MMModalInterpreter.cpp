/*
 * Turns mouse events into a press, follow and release sequence, held together by one tracking
 * flag.
 */
#include "framework/mm/stage/MMModalInterpreter.h"

bool MMModalInterpreter::handleEvent(const MMStageEvent& event) {
    if (matches(event) && (event.flags() & MMStageEvent::BUTTON_PRESSED) != 0) {
        track(event);
        tracking_ = true;
        return true;
    }
    if (!tracking_)
        return false;
    if ((event.flags() & MMStageEvent::BUTTON_HELD) != 0) {
        track(event);
        return true;
    }
    // track() is asked only on a release; an event with the button neither held nor released ends
    // tracking without firing.
    if ((event.flags() & MMStageEvent::BUTTON_RELEASED) != 0 && track(event))
        fire();
    endTracking();
    tracking_ = false;
    return false;
}

void MMModalInterpreter::mouseLeft() {
    if (!tracking_)
        return;
    endTracking();
    tracking_ = false;
}
