/*
 * Plays one performance as its PerformanceInfo row directs, with the row deciding the click
 * catching, the performance id and which base class handles events.
 */
#include "game/flow/play/PerformanceStep.h"

#include "game/events/EMEventType.h"
#include "game/flow/play/Set.h"

void PerformanceStep::enter() {
    if (info_.clicks == PerformanceInfo::STAGE_CLICKS)
        catchStageClicks();
    else
        catchSkipAreaClicks();
    SeriesCharacterPerformanceState::enter();
}

void PerformanceStep::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_CLICK && info_.clickGoesTo != StateId()) {
        stopPerformance();
        openQuery(info_.clickGoesTo);
    } else if (info_.series) {
        SeriesCharacterPerformanceState::handleEvent(event);
    } else {
        SimpleCharacterPerformanceState::handleEvent(event);
    }
}

void PerformanceStep::choosePerformance() {
    // With id 7 and onePlayer 9, one player gets 9 and two get 7; a negative onePlayer leaves 7
    // for both.
    const bool one = info_.onePlayer >= 0 && getSet()->getPlayerCount() == 1;
    performanceId_ = one ? info_.onePlayer : info_.id;
}
