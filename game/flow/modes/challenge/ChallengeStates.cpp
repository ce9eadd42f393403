/*
 * Runs one player's timed turn as a sequence of performances, with the turn's side effects tied to
 * entering, leaving and the events of the states. The current player and the first user's
 * arrangement decide which line is spoken and by whom. The arm state changes the host's idle
 * performance and the stopwatch-down state puts it back, so the two belong together. The go state
 * starts the answer timer, whose end takes a question state to the stopwatch-down state, and that
 * one ends the turn and picks what follows.
 */
#include "game/flow/modes/challenge/ChallengeStates.h"

#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/characters/DemandedPerformances.h"
#include "game/content/players/AIPlayer.h"
#include "game/content/questions/User.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/events/EMEventType.h"
#include "game/flow/modes/challenge/ChallengeSet.h"
#include "game/flow/modes/challenge/ChallengeStateTable.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/play/SwitchablePicture.h"

namespace {

constexpr int32_t HOST_IDLE = Performance::IDLE;

// No current player counts as human, so a false result also means that the player pointer is not
// null.
bool currentIsHuman(const Set* set) {
    const Player* player = set->getCurrentPlayer();
    return player == nullptr || player->isHuman();
}

// The current player's character, when a computer opponent plays.
Character* opponentCharacter(const BaseGameState& state) {
    // A player who is not human may also be a network player, so both tests must pass before the
    // cast to AIPlayer.
    if (ChallengeSet::arrangement() != User::COMPUTER_OPPONENTS || currentIsHuman(state.getSet()))
        return nullptr;
    return static_cast<const AIPlayer*>(state.getSet()->getCurrentPlayer())->getCharacter();
}

} // namespace

const Performer ChallengePerformanceState::HOST{[](const BaseGameState&) { return host(); }};
const Performer ChallengePerformanceState::CRISIS{
    [](const BaseGameState&) { return crisisCharacter(); }};
// Copies the function out of CRISIS, so it must stay defined after CRISIS in this file: these
// statics are initialised in the order of their definitions.
const Performer ChallengePerformanceState::CRISIS_ITSELF{CRISIS.character,
                                                         Performer::Stop::CHARACTER};

ChallengeSet* ChallengePerformanceState::getChallengeSet() const {
    return static_cast<ChallengeSet*>(getSet());
}

Character* ChallengePerformanceState::host() {
    return CharacterManager::currentCharacter(ChallengeSet::HOST);
}

Character* ChallengePerformanceState::crisisCharacter() {
    return CharacterManager::currentCharacter(ChallengeSet::crisisCharacter());
}

void ChallengeItsYourTurnState::enter() {
    Set* set = getSet();
    set->highlightPodium(set->getCurrentPlayerIndex());
    if (SwitchablePicture* picture = set->getSwitchablePicture())
        picture->showPicture(0);
    catchSkipAreaClicks();
    ChallengePerformanceState::enter();
}

// Seat calls are consecutive performances from PLAYER_AT_SEAT on, so seat 2 gets PLAYER_AT_SEAT +
// 2. Without a player the line is the plain YOUR_TURN.
void ChallengeItsYourTurnState::choosePerformance() {
    const Set* set = getSet();
    const Player* player = set->getCurrentPlayer();
    switch (player != nullptr ? getAnnouncementKind(player) : AnnouncementKind::OWN_TURN) {
    case AnnouncementKind::HOST_OPPONENT:
        performanceId_ = HOST_OPPONENT;
        break;
    case AnnouncementKind::OWN_TURN:
        performanceId_ = YOUR_TURN;
        break;
    default:
        performanceId_ = PLAYER_AT_SEAT + set->seatOf(set->getCurrentPlayerIndex());
    }
}

bool ChallengeItsYourTurnState::shouldPerform() {
    return ChallengeSet::arrangement() != 0;
}

ChallengeAIPlayerReadyState::ChallengeAIPlayerReadyState(BaseGameScene* scene)
    : ChallengePerformanceState(scene, {opponentCharacter, Performer::Stop::CHARACTER}) {}

void ChallengeAIPlayerReadyState::enter() {
    catchSkipAreaClicks();
    ChallengePerformanceState::enter();
}

void ChallengeAIPlayerReadyState::handleEvent(const EMEvent& event) {
    if (event.type != EVENT_CLICK) {
        ChallengePerformanceState::handleEvent(event);
        return;
    }
    stopPerformance();
    const Character* theHost = host();
    const int32_t last = theHost != nullptr ? theHost->getCurrentPerformance() : -1;
    // The range test needs the host's performances from the raised arm to the running stopwatch to
    // lie together in ascending order.
    const bool armUp = last >= ChallengeTessalyRaisesArmState::RAISES_ARM &&
                       last <= ChallengeGoState::STOPWATCH_RUNNING;
    openQuery(armUp ? ChallengeState::GO : ChallengeState::RAISES_ARM);
}

void ChallengeAIPlayerReadyState::choosePerformance() {
    // For a network player performanceId_ stays as it was, and opponentCharacter gives no
    // performer either.
    if (ChallengeSet::arrangement() != User::COMPUTER_OPPONENTS || currentIsHuman(getSet()))
        return;
    const auto* opponent = static_cast<const AIPlayer*>(getSet()->getCurrentPlayer());
    const bool inCrisis = opponent->getCharacterIndex() == ChallengeSet::crisisCharacter();
    performanceId_ = inCrisis ? READY_IN_CRISIS : READY;
}

bool ChallengeAIPlayerReadyState::shouldPerform() {
    return !currentIsHuman(getSet());
}

void ChallengeTessalyRaisesArmState::enter() {
    catchSkipAreaClicks();
    skippable_ = false;
    ChallengePerformanceState::enter();
}

void ChallengeTessalyRaisesArmState::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_DIALOG_CLOSED)
        perform();
    else if (event.type != EVENT_PERFORMANCE_CUT)
        ChallengePerformanceState::handleEvent(event);
}

// Runs again after a closed dialog, so the steps here must bear repeating. The idle performance
// set here is replaced in ChallengeStopwatchDownState::exit.
void ChallengeTessalyRaisesArmState::perform() {
    if (Character* character = host())
        character->setIdlePerformance(0);
    ChallengePerformanceState::perform();
}

void ChallengeYouveGot60State::enter() {
    catchSkipAreaClicks();
    ChallengeSet* set = getChallengeSet();
    // Fixed text until showTime or setTimeText replaces it; the timer takes its limit from
    // getAnswerTimeLimit.
    set->setTimeText("60");
    set->showTimeDisplay(true);
    ChallengePerformanceState::enter();
}

void ChallengeYouveGot60State::choosePerformance() {
    // True for a person at this machine and for a computer opponent; what remains is a network
    // player.
    const bool here =
        currentIsHuman(getSet()) || ChallengeSet::arrangement() == User::COMPUTER_OPPONENTS;
    performanceId_ = here ? YOUR_TIME : NETWORK_TIME;
}

void ChallengeGoState::enter() {
    catchSkipAreaClicks();
    skippable_ = false;
    if (Character* crisis = crisisCharacter()) {
        crisis->setIdlePerformance(CRISIS_WAITING);
        crisis->stopPerformance();
    }
    ChallengePerformanceState::enter();
}

void ChallengeGoState::handleEvent(const EMEvent& event) {
    // A cut counts as done here, unlike in the arm and stopwatch-down states, so a dialog cannot
    // leave the turn without a running timer. The test of event.a keeps the end of another
    // performance from starting the timer again. All this comes before the base class sees the
    // event and may move on to the questions.
    if ((event.type == EVENT_PERFORMANCE_DONE && event.a == GO) ||
        event.type == EVENT_PERFORMANCE_CUT) {
        if (Character* character = host())
            character->perform(STOPWATCH_RUNNING);
        ChallengeSet* set = getChallengeSet();
        if (Player* player = set->getCurrentPlayer()) {
            player->setAnswerTimeout(static_cast<int32_t>(set->getAnswerTimeLimit()));
            player->startAnswerTimer();
        }
    }
    ChallengePerformanceState::handleEvent(event);
}

void ChallengeTurnTransitionState::enter() {
    // ChallengeStopwatchDownState comes this way only when another player is left, so the step
    // does not pass the last one.
    getSet()->advancePlayer();
    catchSkipAreaClicks();
    ChallengePerformanceState::enter();
}

void ChallengeStopwatchDownState::enter() {
    ChallengeSet* set = getChallengeSet();
    if (QuestionDisplayMolecule* display = set->getQuestionDisplay())
        display->changeState(0);
    if (Player* player = set->getCurrentPlayer())
        player->endTurn();
    catchStageClicks();
    skippable_ = false;
    ChallengePerformanceState::enter();
    set->showTimeDisplay(false);
}

void ChallengeStopwatchDownState::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_DIALOG_CLOSED)
        perform();
    else if (event.type != EVENT_PERFORMANCE_CUT)
        ChallengePerformanceState::handleEvent(event);
}

void ChallengeStopwatchDownState::exit() {
    if (Character* character = host())
        character->setIdlePerformance(HOST_IDLE);
    ChallengePerformanceState::exit();
}

void ChallengeStopwatchDownState::chooseNextState() {
    const Set* set = getSet();
    // With two players, index 0 goes to the transition and index 1 to the high score; the crisis
    // character changes its idle performance only after the last turn.
    if (set->getCurrentPlayerIndex() < set->getPlayerCount() - 1) {
        nextStateId_ = ChallengeState::TURN_TRANSITION;
        return;
    }
    if (Character* crisis = crisisCharacter()) {
        crisis->setIdlePerformance(CRISIS_OVER);
        crisis->stopPerformance();
    }
    nextStateId_ = ChallengeState::HIGH_SCORE;
}
