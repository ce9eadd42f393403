/*
 * Runs a turn from offering the questions to calling the player to answer. The list is requested
 * and shown, the host calls the picker, the pick is checked and stored in the CompetitionSet, and
 * the question at that line becomes the player's before the host calls them. The states hand over
 * through the set and through the event queue, which carries a click made during a host's call to
 * the state that acts on it. A line number is the question's index in the current player's list
 * throughout.
 */
#include "game/flow/modes/competition/CompetitionStates.h"

#include "game/content/players/Player.h"
#include "game/content/questions/GameMode.h"
#include "game/content/questions/User.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"
#include "game/flow/modes/competition/CompetitionSet.h"
#include "game/flow/modes/competition/CompetitionStateTable.h"
#include "game/flow/play/AfterAnswerStates.h"

#include <vector>

namespace {

void showSwitchablePicture(Set* set, int32_t index) {
    if (SwitchablePicture* picture = set->getSwitchablePicture())
        picture->showPicture(index);
}

} // namespace

// The cast is unchecked, so the state must belong to a scene whose set is a CompetitionSet.
CompetitionSet* competitionSet(const BaseGameState& state) {
    return static_cast<CompetitionSet*>(state.getSet());
}

AnnouncementKind competitionAnnouncementKind(const BaseGameState& state, const Player* player) {
    if (CompetitionSet::arrangement() == User::THIS_MACHINE || player == nullptr)
        return AnnouncementKind::BY_SEAT;
    return state.getAnnouncementKind(player);
}

void CompetitionGenerateQuestionSetAndPauseState::enter() {
    // Cleared before the request, so that a list left from an earlier turn does not count and the
    // new answer is not wiped.
    listReady_ = false;
    pauseOver_ = true;
    if (Player* player = getCurrentPlayer())
        player->requestQuestionList();
}

void CompetitionGenerateQuestionSetAndPauseState::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_STATE_TIMER) {
        pauseOver_ = true;
        openWhenReady();
    } else if (event.type == EVENT_QUESTION_LIST_READY) {
        listReady_ = true;
        // The list goes up before the next state opens, because that state may make its lines
        // clickable.
        showList();
        openWhenReady();
    } else {
        GamePlayState::handleEvent(event);
    }
}

void CompetitionGenerateQuestionSetAndPauseState::showList() {
    Player* player = getCurrentPlayer();
    const QuestionList* list = player != nullptr ? player->getQuestionList() : nullptr;
    if (list == nullptr)
        return;
    std::vector<MMPictureReference> pictures;
    std::vector<DisplayedText> lines;
    // Pictures and lines are filled in list order, so entry i of both is question i, the number a
    // pick carries.
    for (int32_t i = 0; i < list->count(); ++i) {
        const Question* question = list->at(i);
        pictures.push_back(player->getCategoryPicture(question->category));
        lines.push_back(DisplayedText{question->question.text, question->question.soundId});
    }
    competitionSet(*this)->setCategoryPictures(pictures);
    QuestionDisplayMolecule* display = getDisplay();
    if (display == nullptr)
        return;
    if (display->getState() != 1)
        display->changeState(1);
    // The display gets the set's vector, which outlives this call, and not the local one.
    display->showQuestionSet(lines, competitionSet(*this)->getCategoryPictures());
    if (!display->isActive())
        display->activate();
}

void CompetitionGenerateQuestionSetAndPauseState::openWhenReady() {
    if (pauseOver_ && listReady_)
        openQuery(nextStateId_);
}

void CompetitionBaseItsYourTurnState::enter() {
    pending_.reset();
    catchSkipAreaClicksBelowAnswers();
    SimpleCharacterPerformanceState::enter();
}

void CompetitionBaseItsYourTurnState::exit() {
    if (pending_)
        EMEventQueue::postToCurrent(*pending_);
    pending_.reset();
    SimpleCharacterPerformanceState::exit();
}

// A later event replaces the one held, so at most one is passed on.
void CompetitionBaseItsYourTurnState::holdAndOpen(const EMEvent& event) {
    pending_ = event;
    openQuery(nextStateId_);
}

void CompetitionItsYourPickState::enter() {
    CompetitionSet* set = competitionSet(*this);
    const Player* picker = set->getPicker();
    if (picker != nullptr && picker->isHuman())
        if (QuestionDisplayMolecule* display = set->getQuestionDisplay())
            display->enableAnswers();
    // Lights the picker, not the player who will answer: with three players and player 0 to
    // answer, podium 2 is lit now and podium 0 at the answer call.
    set->highlightPodium(set->getPickerIndex());
    showSwitchablePicture(set, CompetitionSet::PICKING_SIGN);
    CompetitionBaseItsYourTurnState::enter();
}

void CompetitionItsYourPickState::handleEvent(const EMEvent& event) {
    if (event.type != EVENT_ITEM_PICKED)
        CompetitionBaseItsYourTurnState::handleEvent(event);
    else if (competitionSet(*this)->isOfferedLine(event.a))
        holdAndOpen(event);
}

void CompetitionItsYourPickState::choosePerformance() {
    const CompetitionSet* set = competitionSet(*this);
    const int32_t picker = set->getPickerIndex();
    performanceId_ = CompetitionSet::pickLine(competitionAnnouncementKind(*this, set->getPicker()),
                                              set->seatOf(picker), set->getPlayerCount());
}

void CompetitionPickQuestionState::enter() {
    CompetitionSet* set = competitionSet(*this);
    // Set before the picker is asked, so that the award cabinet already follows the picker while
    // the choice is open.
    set->setNotPicking(false);
    if (Player* picker = set->getPicker())
        picker->chooseCategory(set->getCurrentPlayer());
}

// A pick takes two steps. EVENT_ITEM_PICKED only tells the picker which line was clicked;
// EVENT_CATEGORY_CHOSEN stores the line and moves on. Both must name an offered line, or the state
// keeps waiting.
void CompetitionPickQuestionState::handleEvent(const EMEvent& event) {
    CompetitionSet* set = competitionSet(*this);
    const bool pickingEvent =
        event.type == EVENT_ITEM_PICKED || event.type == EVENT_CATEGORY_CHOSEN;
    if (!pickingEvent) {
        GamePlayState::handleEvent(event);
        return;
    }
    Player* picker = set->getPicker();
    if (picker == nullptr || !set->isOfferedLine(event.a))
        return;
    if (event.type == EVENT_ITEM_PICKED) {
        picker->categoryChosen(event.a);
        return;
    }
    set->setChosenQuestion(event.a);
    // Nobody clicked here for a picker who is not human, so the chosen line is marked for the
    // players to see.
    if (!picker->isHuman())
        if (QuestionDisplayMolecule* display = getDisplay())
            display->markAnswer(static_cast<int16_t>(event.a));
    if (PauseAfterSelectionState* pause = getPauseState()) {
        // The pause state is shared, so its next id has to be set before it opens.
        pause->setNextStateId(nextStateId_);
        openState(pause);
    }
}

// Undoes on leaving what the pick needed: the cabinet goes back to the current player, and the
// lines enabled during the host's call stop being clickable.
void CompetitionPickQuestionState::exit() {
    competitionSet(*this)->setNotPicking(true);
    if (QuestionDisplayMolecule* display = getDisplay())
        display->disableAnswers();
    GamePlayState::exit();
}

void CompetitionGoodPickState::enter() {
    openQuery(nextStateId_);
}

void CompetitionGenerateQuestionAndPauseState::requestQuestion() {
    // The stored line was checked against this same player's list in the pick state, so the turn
    // must not move on in between.
    if (Player* player = getCurrentPlayer())
        player->chooseQuestionFromList(competitionSet(*this)->getChosenQuestion());
}

void CompetitionItsYourTurnState::enter() {
    CompetitionSet* set = competitionSet(*this);
    if (QuestionDisplayMolecule* display = set->getQuestionDisplay()) {
        const Player* player = set->getCurrentPlayer();
        if (player != nullptr && player->isHuman())
            display->enableAnswers();
        else
            display->clearHighlights();
    }
    set->highlightPodium(set->getCurrentPlayerIndex());
    showSwitchablePicture(set, CompetitionSet::ANSWERING_SIGN);
    CompetitionBaseItsYourTurnState::enter();
}

void CompetitionItsYourTurnState::handleEvent(const EMEvent& event) {
    // Right and wrong clicks are both held without being judged; the answer state that follows
    // deals with them.
    if (event.type == EVENT_RIGHT_ANSWER_CLICKED || event.type == EVENT_WRONG_ANSWER_CLICKED)
        holdAndOpen(event);
    else
        CompetitionBaseItsYourTurnState::handleEvent(event);
}

void CompetitionItsYourTurnState::choosePerformance() {
    const CompetitionSet* set = competitionSet(*this);
    const int32_t current = set->getCurrentPlayerIndex();
    // Kind and seat come from the current player here, where the pick call takes them from the
    // picker.
    performanceId_ = CompetitionSet::turnLine(
        competitionAnnouncementKind(*this, set->getCurrentPlayer()), set->seatOf(current));
}
