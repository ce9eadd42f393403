/*
 * Drives a performance from choice to end through the event queue. Entry fixes the performance id
 * and the next state, then starts a character or posts the matching end event itself, so both
 * cases leave through handleEvent(). The id in performanceId_ ties these steps together: it is
 * sent out in the end event, compared when that event returns, and used on exit to stop whoever
 * plays it.
 */
#include "game/flow/play/CharacterPerformanceStates.h"

#include "framework/mm/resources/MMRect.h"
#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/characters/DemandedPerformances.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"
#include "game/flow/play/Set.h"

namespace {

constexpr int16_t TOP_LAYER = 999;

// The skip area: the hot rectangle of the game screen's skip-area button, or nothing.
MMRect skipArea(const Set* set) {
    const ButtonMolecule* button = set->getSkipAreaButton();
    return button != nullptr ? button->getVisual()->getHotRect() : MMRect(0, 0, 0, 0);
}

Character* castHost(const BaseGameState&) {
    return CharacterManager::currentHost();
}

Character* castCommentator(const BaseGameState&) {
    return CharacterManager::currentCharacter(CastIndex::COMMENTATOR);
}

} // namespace

const Performer HOST_PERFORMER{castHost, Performer::Stop::CHARACTER};
const Performer COMMENTATOR_PERFORMER{castCommentator, Performer::Stop::CHARACTER};

SimpleCharacterPerformanceState::SimpleCharacterPerformanceState(BaseGameScene* scene,
                                                                 Performer performer)
    : CoreGameState(scene), performer_(performer) {}

void SimpleCharacterPerformanceState::handleEvent(const EMEvent& event) {
    // An end naming another performance falls through to CoreGameState, while a cut counts
    // whatever its id. A click on a state that is not skippable is dropped here.
    if ((event.type == EVENT_CLICK && skippable_) ||
        (event.type == EVENT_PERFORMANCE_DONE && event.a == performanceId_) ||
        event.type == EVENT_PERFORMANCE_CUT)
        openQuery(nextStateId_);
    else if (event.type != EVENT_CLICK)
        CoreGameState::handleEvent(event);
}

void SimpleCharacterPerformanceState::enter() {
    // The id comes first because doneEvent() reads it, and the next state must be set before an
    // end event can be handled.
    choosePerformance();
    chooseNextState();
    if (shouldPerform())
        perform();
    else
        EMEventQueue::postToCurrent(doneEvent());
}

void SimpleCharacterPerformanceState::exit() {
    stopPerformance();
    CoreGameState::exit();
}

void SimpleCharacterPerformanceState::perform() {
    const EMEvent done = doneEvent();
    CharacterManager* cast = CharacterManager::current();
    // With no lookup function and no cast, performer() gives null and the last branch posts the
    // end, so the state does not wait for a performance nobody plays.
    if (performer_.character == nullptr && cast != nullptr)
        cast->performOnRandomCharacter(performanceId_, &done, true, nullptr);
    else if (Character* character = performer())
        character->perform(performanceId_, &done);
    else
        EMEventQueue::postToCurrent(done);
}

void SimpleCharacterPerformanceState::stopPerformance() {
    CharacterManager* cast = CharacterManager::current();
    if (performer_.stop == Performer::Stop::PERFORMANCE) {
        // An id of -1 means no performance was chosen, so there is nothing to stop.
        if (cast != nullptr && performanceId_ >= 0)
            cast->stopPerformance(performanceId_);
    } else if (Character* character = performer()) {
        character->stopPerformance();
    }
}

Character* SimpleCharacterPerformanceState::performer() const {
    return performer_.character != nullptr ? performer_.character(*this) : nullptr;
}

EMEvent SimpleCharacterPerformanceState::doneEvent() const {
    return EMEvent{EVENT_PERFORMANCE_DONE, performanceId_, 0, 0};
}

void SimpleCharacterPerformanceState::catchStageClicks() {
    const EMEvent skip{EVENT_CLICK, 0, 0, 0};
    grabInput(MMRect(0, 0, 640, 480), TOP_LAYER, &skip);
}

void SimpleCharacterPerformanceState::catchSkipAreaClicks() {
    const EMEvent skip{EVENT_CLICK, 0, 0, 0};
    grabInput(skipArea(getSet()), TOP_LAYER, &skip);
}

void SimpleCharacterPerformanceState::catchSkipAreaClicksBelowAnswers() {
    const EMEvent skip{EVENT_CLICK, 0, 0, 0};
    const QuestionDisplayMolecule* display = getSet()->getQuestionDisplay();
    const TextBoxVisual* question = display != nullptr ? display->getQuestionBox() : nullptr;
    // A question box on layer 50 puts the grabber on 49; without a box it goes to TOP_LAYER, as no
    // answers need to stay above it.
    const int32_t layer = question != nullptr ? question->getLayer() - 1 : TOP_LAYER;
    grabInput(skipArea(getSet()), static_cast<int16_t>(layer), &skip);
}

void SeriesCharacterPerformanceState::handleEvent(const EMEvent& event) {
    CharacterManager* cast = CharacterManager::current();
    // Clicks and cuts go to the base handler, so they end the whole series and not just the
    // current part.
    if (event.type != EVENT_PERFORMANCE_DONE || event.a != performanceId_) {
        SimpleCharacterPerformanceState::handleEvent(event);
    } else if (cast != nullptr && cast->hasPerformance(performanceId_ + 1)) {
        // The id moves on before perform() reads it, so the next end event and a stop on exit
        // refer to the new part. Starting at 40 with 41 present and 42 absent, the series plays 40
        // and 41, then opens the next state.
        ++performanceId_;
        perform();
    } else {
        openQuery(nextStateId_);
    }
}
