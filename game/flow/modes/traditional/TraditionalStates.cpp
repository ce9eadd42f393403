/*
 * Connects the general question and performance states to the counters of TraditionalSet. Right
 * first tries are reported to the set, whose nextTurnId later decides whether the round was
 * perfect. The bonus introduction opens the bonus round and the host's comment closes it; between
 * the two, nextTurnId counts bonus questions instead of normal ones. The bonus states also replace
 * the question request, the points and the state after a wrong answer, so that play stays among
 * the bonus ids.
 */
#include "game/flow/modes/traditional/TraditionalStates.h"

#include "game/content/players/Player.h"
#include "game/content/questions/GameMode.h"
#include "game/content/questions/User.h"
#include "game/events/EMEventType.h"
#include "game/events/Timer.h"
#include "game/flow/modes/traditional/TraditionalSet.h"
#include "game/flow/modes/traditional/TraditionalStateTable.h"

namespace {

// The pause after a bonus answer leads to the bonus consolation.
PauseAfterSelectionState* toBonusConsolation(PauseAfterSelectionState* pause) {
    // A null pause state is passed on as null, so the caller of stateAfterWrong sees the same
    // result as getPauseState gave.
    if (pause != nullptr)
        pause->setNextStateId(TraditionalState::BONUS_CONSOLATION);
    return pause;
}

} // namespace

TraditionalSet* traditionalSet(const BaseGameState& state) {
    // The cast is unchecked: these states may only run in a scene whose createSet makes a
    // TraditionalSet.
    return static_cast<TraditionalSet*>(state.getSet());
}

TraditionalState stateAfterRound(const TraditionalSet& set) {
    return set.hasRoundsLeft() ? TraditionalState::MAP_PROGRESS : TraditionalState::HIGH_SCORE;
}

void TraditionalAnswerNormalQuestionFirstTryState::onAnsweredRight(int32_t answer) {
    traditionalSet(*this)->countRightFirstTry();
    AnswerQuestionFirstTryState::onAnsweredRight(answer);
}

void TraditionalBonusRoundIntroState::enter() {
    catchSkipAreaClicks();
    // Done before the performance starts, so the bonus flag is set and the right answers are back
    // at 0 even if a click cuts the introduction short.
    traditionalSet(*this)->startBonusRound();
    SeriesCharacterPerformanceState::enter();
}

void TraditionalGenerateBonusQuestionAndPauseState::requestQuestion() {
    if (Player* player = getCurrentPlayer())
        player->requestBonusQuestion();
}

void TraditionalAnswerBonusQuestionFirstTryState::addRightPoints() {
    if (Podium* podium = getSet()->getCurrentPodium())
        podium->addBonusRightPoints();
    // Stands outside the podium check, so the answer counts even when there is no podium to score
    // on. The subsequent-try state does not count, which keeps the total to right first tries.
    traditionalSet(*this)->countBonusRight();
}

void TraditionalAnswerBonusQuestionFirstTryState::addWrongPoints() {
    if (Podium* podium = getSet()->getCurrentPodium())
        podium->addBonusWrongPoints();
}

PauseAfterSelectionState* TraditionalAnswerBonusQuestionFirstTryState::stateAfterWrong() {
    return toBonusConsolation(getPauseState());
}

PauseAfterSelectionState* TraditionalAnswerBonusQuestionSubsequentTryState::stateAfterWrong() {
    return toBonusConsolation(getPauseState());
}

void TraditionalBonusConsolationState::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_WRONG_ANSWER_CLICKED) {
        // Keeps the click so that it is not lost while the state changes to the next try.
        pending_ = event;
        openQuery(TraditionalState::BONUS_ANSWER_AGAIN);
    } else {
        ConsolationState::handleEvent(event);
    }
}

void TraditionalBonusConsolationState::chooseNextState() {
    // Without a current player the choice falls to another try, the same as for a player with
    // several tries.
    const Player* player = getSet()->getCurrentPlayer();
    nextStateId_ = player != nullptr && player->isSingleTry()
                       ? TraditionalState::REVEAL
                       : TraditionalState::BONUS_ANSWER_AGAIN;
}

void TraditionalTessalyBonusRoundCommentState::enter() {
    catchSkipAreaClicks();
    // Clears only the flag, so nextTurnId counts normal questions again. The number of right bonus
    // answers stays, as choosePerformance and chooseNextState still read it.
    traditionalSet(*this)->endBonusRound();
    SimpleCharacterPerformanceState::enter();
}

void TraditionalTessalyBonusRoundCommentState::choosePerformance() {
    switch (traditionalSet(*this)->getBonusRightAnswers()) {
    case 0:
        performanceId_ = NONE_RIGHT;
        break;
    case 1:
    case 2:
        performanceId_ = SOME_RIGHT;
        break;
    case 3:
        performanceId_ = PERFECT;
        break;
    default:
        performanceId_ = 0;
    }
}

// An imperfect bonus round after the game's last round still shows the high score.
void TraditionalTessalyBonusRoundCommentState::chooseNextState() {
    const TraditionalSet* set = traditionalSet(*this);
    // With 3 bonus questions, 3 right answers lead to warp speed, while 2 leave the choice to
    // stateAfterRound. The rounds played already include the round before the bonus, because
    // nextTurnId counted it when that round ended.
    nextStateId_ = set->getBonusRightAnswers() == set->getBonusQuestionCount()
                       ? TraditionalState::WARP_SPEED
                       : stateAfterRound(*set);
}
