/*
 * Carries the turn from a given answer to the next player through states that share the Set, its
 * question display and its current player. Entry prepares the display and grabs clicks before the
 * common performance entry runs, and later events decide when the state leaves. An answer clicked
 * during a consolation is held in pending_ and posted on exit, so it reaches the state that opens
 * next. Because the display outlives a state, the consolation and the explanation switch off on
 * exit what they showed or enabled.
 */
#include "game/flow/play/AfterAnswerStates.h"

#include "framework/uu/UURandom.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/players/Player.h"
#include "game/content/questions/GameMode.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"
#include "game/events/StageWorld.h"
#include "game/flow/play/Set.h"

namespace {

// Has static storage, so the address handed to the display stays valid after the handler or
// enter() that passed it has returned.
constexpr EMEvent READING_DONE{EVENT_READING_DONE, 0, 0, 0};

void enableButton(ButtonMolecule* button, bool enabled) {
    if (button != nullptr)
        button->setEnabled(enabled);
}

} // namespace

void PlayCharacterPerformanceState::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_TIME_UP)
        openQuery(getSet()->stateFor(GameStep::TIME_UP));
    else
        SimpleCharacterPerformanceState::handleEvent(event);
}

void PlayCharacterPerformanceState::exit() {
    // The held event enters the queue while this state is leaving, so the next state handles it.
    // Clearing it keeps a later exit of this same object from posting it again.
    if (pending_) {
        EMEventQueue::postToCurrent(*pending_);
        pending_.reset();
    }
    SimpleCharacterPerformanceState::exit();
}

void PlayCharacterPerformanceState::commonEntry() {
    if (QuestionDisplayMolecule* display = getDisplay())
        display->stopReading();
    startPerformance();
}

void PlayCharacterPerformanceState::startPerformance() {
    pending_.reset();
    SimpleCharacterPerformanceState::enter();
}

QuestionDisplayMolecule* PlayCharacterPerformanceState::getDisplay() const {
    return getSet()->getQuestionDisplay();
}

void RevealState::enter() {
    catchSkipAreaClicks();
    commonEntry();
}

void RevealState::handleEvent(const EMEvent& event) {
    switch (event.type) {
    case EVENT_READING_DONE:
    case EVENT_STATE_TIMER:
    case EVENT_PERFORMANCE_CUT:
    case EVENT_CLICK:
        openQuery(nextStateId_);
        return;
    case EVENT_PERFORMANCE_DONE:
        // Only the end of the announcement reveals; a stray end of another performance
        // neither reveals nor starts the show time.
        if (event.a != REVEAL_PERFORMANCE)
            return;
        // Without a reading to wait for, the right answer shows for the state's own time.
        if (QuestionDisplayMolecule* display = getDisplay();
            display == nullptr || !display->revealRightAnswer(&READING_DONE)) {
            createTimer();
            startTimer(SHOW_TIME);
        }
        return;
    default:
        PlayCharacterPerformanceState::handleEvent(event);
    }
}

void RevealState::perform() {
    const Player* player = getSet()->getCurrentPlayer();
    // For any other player the announcement is skipped: READING_DONE goes through the queue and
    // handleEvent() opens the next state without calling revealRightAnswer().
    if (player != nullptr && player->isSingleTry())
        PlayCharacterPerformanceState::perform();
    else
        EMEventQueue::postToCurrent(READING_DONE);
}

void ExplanationState::enter() {
    catchSkipAreaClicks();
    // Readings still under way end first, so the explanation's own reading goes on.
    // Without a reading to wait for (speech off, or an explanation without a sound), the
    // explanation shows for the state's own time.
    QuestionDisplayMolecule* display = getDisplay();
    if (display != nullptr)
        display->stopReading();
    if (display == nullptr || !display->showExplanation(&READING_DONE)) {
        createTimer();
        startTimer(SHOW_TIME);
    }
    // commonEntry() would stop the reading that showExplanation() may just have begun, so only the
    // performance part runs. With perform() empty and performanceId_ still -1, this posts no end
    // of its own.
    startPerformance();
}

void ExplanationState::handleEvent(const EMEvent& event) {
    switch (event.type) {
    case EVENT_CLICK:
    case EVENT_READING_DONE:
    case EVENT_STATE_TIMER:
    case EVENT_PERFORMANCE_CUT: // a dialog closed over the explanation: the turn ends as usual
        // The Set is asked for the next turn at the moment of leaving, so the row's nextStateId_
        // plays no part here.
        openState(getSet()->nextTurn());
        return;
    case EVENT_TIME_UP:
        openQuery(getSet()->stateFor(GameStep::TIME_UP));
        return;
    case EVENT_PERFORMANCE_DONE: // no character performs here
        return;
    default:
        PlayCharacterPerformanceState::handleEvent(event);
    }
}

void ExplanationState::exit() {
    PlayCharacterPerformanceState::exit();
    if (QuestionDisplayMolecule* display = getDisplay())
        display->changeState(0);
}

void ConsolationState::enter() {
    const Player* player = getSet()->getCurrentPlayer();
    const bool human = player != nullptr && player->isHuman();
    if (QuestionDisplayMolecule* display = getDisplay()) {
        if (human)
            display->enableAnswers();
        else
            display->clearHighlights();
    }
    if (human && mode().newQuestionButton)
        enableButton(getSet()->getNewQuestionButton(), true);
    catchSkipAreaClicksBelowAnswers();
    commonEntry();
}

void ConsolationState::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_RIGHT_ANSWER_CLICKED || event.type == EVENT_WRONG_ANSWER_CLICKED) {
        // The click is stored before the state change is requested because exit() is what posts
        // it.
        pending_ = event;
        openQuery(nextStateId_);
    } else {
        PlayCharacterPerformanceState::handleEvent(event);
    }
}

void ConsolationState::exit() {
    // Runs whoever was playing, so answers and button are off after a human's turn and simply stay
    // off after another player's.
    if (QuestionDisplayMolecule* display = getDisplay())
        display->disableAnswers();
    enableButton(getSet()->getNewQuestionButton(), false);
    PlayCharacterPerformanceState::exit();
}

void ConsolationState::chooseNextState() {
    const Player* player = getSet()->getCurrentPlayer();
    // Chosen again on each entry, since the same state object serves whichever player is current.
    nextStateId_ = player != nullptr && player->isSingleTry()
                       ? getSet()->stateFor(GameStep::REVEAL)
                       : getSet()->stateFor(GameStep::ANSWER_SUBSEQUENT_TRY);
}

bool ConsolationState::shouldPerform() {
    // With CHANCE at 20, a draw of 19 performs and a draw of 20 does not; then enter() posts the
    // end at once.
    return GameRandom().range(0, 99) < CHANCE;
}

void ConsolationSubsequentTryState::choosePerformance() {
    // The id must be set first: doneEvent() copies it into the event, and handleEvent() compares
    // the event with it.
    performanceId_ = PERFORMANCE;
    EMEventQueue::postToCurrent(doneEvent());
}
