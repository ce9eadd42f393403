/*
 * Runs a question from request to answer: one state waits for the question and puts it on the
 * display as it leaves, the next takes the answer, and a short pause leads on. Clicks do not move
 * the game by themselves; they go to the current player, and the states react to the answered
 * events that follow. The steps find one another by asking the Set for the state of a GameStep.
 * The pause holds no target of its own, so the answering state has to set one before each opening.
 */
#include "game/flow/play/QuestionStates.h"

#include "framework/mm/stage/MMStage.h"
#include "game/content/players/Player.h"
#include "game/content/questions/GameMode.h"
#include "game/content/questions/Question.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/content/widgets/TextBoxMouse.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"
#include "game/flow/play/Set.h"

namespace {

DisplayedText displayed(const QuestionText& text) {
    return DisplayedText{text.text, text.soundId};
}

// What the question display shows of the question.
DisplayedQuestion displayed(const Question& question) {
    DisplayedQuestion shown{displayed(question.question), std::nullopt, {}, question.rightAnswer};
    if (question.explanation)
        shown.explanation = displayed(*question.explanation);
    // Both bounds count: an answerCount above kMaxAnswers must not read past the array.
    for (int16_t i = 0; i < question.answerCount && i < Question::kMaxAnswers; ++i)
        if (question.answers[i])
            shown.answers.push_back(displayed(*question.answers[i]));
    return shown;
}

void enableButton(ButtonMolecule* button, bool enabled) {
    if (button != nullptr)
        button->setEnabled(enabled);
}

} // namespace

// The cast gives null when the Set names no such state or one of another type, so callers test the
// result.
PauseAfterSelectionState* GamePlayState::getPauseState() const {
    return dynamic_cast<PauseAfterSelectionState*>(
        stateWithId(getSet()->stateFor(GameStep::PAUSE_AFTER_SELECTION)));
}

QuestionDisplayMolecule* GamePlayState::getDisplay() const {
    return getSet()->getQuestionDisplay();
}

Player* GamePlayState::getCurrentPlayer() const {
    return getSet()->getCurrentPlayer();
}

bool GamePlayState::isHumanTurn() const {
    const Player* player = getCurrentPlayer();
    return player != nullptr && player->isHuman();
}

void GenerateQuestionAndPauseState::enter() {
    questionReady_ = false;
    // Starting true means only the question is waited for here; a variant that also wants a pause
    // has to clear it and start the timer. Both flags are set before the request, so nothing from
    // the last visit counts.
    pauseDone_ = true;
    requestQuestion();
}

void GenerateQuestionAndPauseState::handleEvent(const EMEvent& event) {
    // The two events may come in either order; whichever completes the pair opens the next state.
    if (event.type == EVENT_STATE_TIMER) {
        pauseDone_ = true;
        openWhenReady();
    } else if (event.type == EVENT_QUESTION_READY) {
        questionReady_ = true;
        openWhenReady();
    } else {
        GamePlayState::handleEvent(event);
    }
}

void GenerateQuestionAndPauseState::exit() {
    GamePlayState::exit();
    Player* player = getCurrentPlayer();
    QuestionDisplayMolecule* display = getDisplay();
    const Question* question = player != nullptr ? player->getQuestion() : nullptr;
    if (display == nullptr || question == nullptr)
        return;
    if (display->getState() != 1)
        display->changeState(1);
    display->showQuestion(displayed(*question), player->getCategoryPicture(question->category));
    if (!display->isActive())
        display->activate();
}

void GenerateQuestionAndPauseState::requestQuestion() {
    if (Player* player = getCurrentPlayer())
        player->requestQuestion();
}

StateId GenerateQuestionAndPauseState::nextState() const {
    return nextStateId_ != StateId() ? nextStateId_
                                     : getSet()->stateFor(GameStep::ANSWER_FIRST_TRY);
}

void GenerateQuestionAndPauseState::openWhenReady() {
    if (pauseDone_ && questionReady_)
        openQuery(nextState());
}

void AnswerQuestionState::enter() {
    QuestionDisplayMolecule* display = getDisplay();
    const bool human = isHumanTurn();
    if (display != nullptr) {
        // The first answer's mouse stands for the whole set: on a human's turn, if it is not
        // clickable, the answers are enabled. Otherwise the highlights are cleared, as they are on
        // any other player's turn.
        const TextBoxMouse* first = display->getAnswerMouse(0);
        if (human && first != nullptr && !first->isClickable())
            display->enableAnswers();
        else
            display->clearHighlights();
    }
    if (human && mode().newQuestionButton)
        enableButton(getSet()->getNewQuestionButton(), true);
    // Told last, when the display and the button are already set up for the turn.
    if (Player* player = getCurrentPlayer())
        player->questionPresented();
}

void AnswerQuestionState::handleEvent(const EMEvent& event) {
    Player* player = getCurrentPlayer();
    const bool human = isHumanTurn();
    // The clicked events are requests handed to the player, and dropped when it is not a human's
    // turn; the answered events are results, accepted from any kind of player. human is true only
    // with a non-null player, so the calls need no test of their own.
    switch (event.type) {
    case EVENT_RIGHT_ANSWER_CLICKED:
        if (human)
            player->answeredRight(event.a);
        return;
    case EVENT_WRONG_ANSWER_CLICKED:
        if (human)
            player->answeredWrong(event.a);
        return;
    case EVENT_NEW_QUESTION_BUTTON:
        if (human)
            player->requestNewQuestion();
        return;
    case EVENT_ANSWERED_RIGHT:
        onAnsweredRight(event.a);
        return;
    case EVENT_ANSWERED_WRONG:
        onAnsweredWrong(event.a);
        return;
    case EVENT_NEW_QUESTION:
        // Without the button a question has no other (in Competition it was picked from a
        // list that is gone); a peer that asks for one anyway is ignored.
        if (mode().newQuestionButton)
            openQuery(getSet()->stateFor(GameStep::GENERATE_QUESTION));
        return;
    default:
        GamePlayState::handleEvent(event);
    }
}

void AnswerQuestionState::exit() {
    if (QuestionDisplayMolecule* display = getDisplay())
        display->disableAnswers();
    enableButton(getSet()->getNewQuestionButton(), false);
    GamePlayState::exit();
}

void AnswerQuestionState::onAnsweredRight(int32_t answer) {
    markFor(answer);
    openState(stateAfterRight());
}

void AnswerQuestionState::onAnsweredWrong(int32_t answer) {
    markFor(answer);
    openState(stateAfterWrong());
}

// The target is set on each pass, because the pause forgets it on exit.
PauseAfterSelectionState* AnswerQuestionState::stateAfterRight() {
    PauseAfterSelectionState* pause = getPauseState();
    if (pause != nullptr)
        pause->setNextStateId(getSet()->stateFor(GameStep::EXPLANATION));
    return pause;
}

// Nothing is marked here on a human's turn. For the others, with 4 answers on display, 0 to 3 are
// marked, while -1 or 4 only freezes the answers.
void AnswerQuestionState::markFor(int32_t answer) {
    QuestionDisplayMolecule* display = getDisplay();
    if (display == nullptr || isHumanTurn())
        return;
    if (answer >= 0 && answer < display->getCount())
        display->markAnswer(static_cast<int16_t>(answer));
    else
        display->freezeAnswers();
}

void AnswerQuestionFirstTryState::enter() {
    if (QuestionDisplayMolecule* display = getDisplay(); display != nullptr && speechWanted())
        display->readQuestionAloud();
    AnswerQuestionState::enter();
}

void AnswerQuestionFirstTryState::onAnsweredRight(int32_t answer) {
    // Points and statistics are booked before the base class opens the pause.
    addRightPoints();
    if (Player* player = getCurrentPlayer())
        player->recordAnswer(true);
    AnswerQuestionState::onAnsweredRight(answer);
}

void AnswerQuestionFirstTryState::onAnsweredWrong(int32_t answer) {
    addWrongPoints();
    if (Player* player = getCurrentPlayer())
        player->recordAnswer(false);
    AnswerQuestionState::onAnsweredWrong(answer);
}

PauseAfterSelectionState* AnswerQuestionFirstTryState::stateAfterWrong() {
    PauseAfterSelectionState* pause = getPauseState();
    if (pause != nullptr)
        pause->setNextStateId(getSet()->stateFor(GameStep::CONSOLATION_FIRST_TRY));
    return pause;
}

void AnswerQuestionFirstTryState::addRightPoints() {
    if (Podium* podium = getSet()->getCurrentPodium())
        podium->addRightFirstTryPoints();
}

void AnswerQuestionFirstTryState::addWrongPoints() {
    if (Podium* podium = getSet()->getCurrentPodium())
        podium->addWrongFirstTryPoints();
}

// The answered handlers are not overridden, so no points are added; the wrong answer leads to a
// different consolation step.
PauseAfterSelectionState* AnswerQuestionSubsequentTryState::stateAfterWrong() {
    PauseAfterSelectionState* pause = getPauseState();
    if (pause != nullptr)
        pause->setNextStateId(getSet()->stateFor(GameStep::CONSOLATION_SUBSEQUENT_TRY));
    return pause;
}

void PauseAfterSelectionState::enter() {
    const QuestionDisplayMolecule* display = getSet()->getQuestionDisplay();
    // Time already spent since the freeze is deducted: frozen 400 ms ago leaves a timer of 850 ms.
    // With no display the elapsed time counts as the full PAUSE, so the state moves on without a
    // timer.
    const uint32_t elapsed =
        display != nullptr ? display->getStage()->now() - display->getFreezeTime() : PAUSE;
    if (elapsed < uint32_t{PAUSE}) {
        createTimer();
        startTimer(PAUSE - static_cast<int32_t>(elapsed));
    } else {
        // Posted instead of opening the next state here, so both cases leave through handleEvent.
        EMEventQueue::postToCurrent(EMEvent{EVENT_STATE_TIMER, 0, 0, 0});
    }
}

void PauseAfterSelectionState::handleEvent(const EMEvent& event) {
    // Time running out during the pause wins over the target that was set.
    if (event.type == EVENT_STATE_TIMER)
        openQuery(nextStateId_);
    else if (event.type == EVENT_TIME_UP)
        openQuery(getSet()->stateFor(GameStep::TIME_UP));
    else
        CoreGameState::handleEvent(event);
}

void PauseAfterSelectionState::exit() {
    // Cleared so a stale target cannot serve the next pause.
    nextStateId_ = {};
    CoreGameState::exit();
}
