/*
 * Keeps the counters of a Traditional game and turns them into the next state. The constructor
 * restores them from the first user's record, nextTurnId moves them on after each question, and
 * the destructor writes score and progress back. A finished round sets mapStepDue_, and advanceMap
 * clears it, so each round moves the map once whether the map state or the destructor makes the
 * step.
 */
#include "game/flow/modes/traditional/TraditionalSet.h"
#include "game/flow/modes/traditional/TraditionalStateTable.h"
#include "game/flow/modes/traditional/TraditionalStates.h"

#include "game/content/environment/EnvironmentList.h"
#include "game/content/questions/GameMode.h"
#include "game/content/questions/User.h"
#include "game/events/EMContext.h"
#include "game/flow/play/BaseGameScene.h"

namespace {

User::MapPosition& journey(User& user) {
    return user.mapPosition[GAME_MODE_TRADITIONAL];
}

} // namespace

TraditionalSet::TraditionalSet(BaseGameScene* scene) : Set(scene) {
    makeKeyboardPlayers();
    makePodiums();
    User* user = firstUser();
    // Must run before the map step is read below, since it may put a position outside the
    // environment list back to the start.
    if (const EnvironmentList* environments = EnvironmentList::current(); user && environments)
        environments->checkMapPosition(*user, GAME_MODE_TRADITIONAL);
    // One map step stands for one completed round, so the step also tells how many rounds were
    // played.
    roundsPlayed_ = user != nullptr ? journey(*user).step : 0;
    questionsPerRound_ = recordNumber(SetFields::QUESTIONS_PER_ROUND);
    roundsPerGame_ = recordNumber(SetFields::ROUNDS_PER_GAME);
    bonusQuestionCount_ = recordNumber(SetFields::BONUS_QUESTIONS);
    makeProjectionScreen(SetFields::TRADITIONAL_PROJECTION_SCREEN);
    if (user == nullptr)
        return;
    Podium* podium = getPodium(0);
    if (podium != nullptr)
        podium->setScore(user->savedScore);
    // A progress the round cannot have (a damaged file, fewer questions per round now)
    // restarts the round.
    const int16_t progress = user->savedValue;
    questionsAsked_ = progress >= 0 && progress < questionsPerRound_ ? progress : 0;
    // The record holds no count of right answers, so the questions already asked count as right
    // first tries. Resumed at 3 of 5, a round with two more right first tries still brings the
    // bonus round.
    firstTryRightAnswers_ = questionsAsked_;
    // Step 0 with no question asked is the start of a journey, which must not inherit the saved
    // score.
    if (questionsAsked_ == 0 && journey(*user).step == 0 && podium != nullptr)
        podium->setScore(0);
}

TraditionalSet::~TraditionalSet() {
    if (User* user = firstUser()) {
        if (const Podium* podium = getPodium(0))
            user->savedScore = podium->getScore();
        // A bonus round, the host's comment, warp speed or the high score left: the round
        // they follow is complete.
        const bool roundDone = mapStepDue_;
        // advanceMap clears mapStepDue_, so the copy taken above is what lets the next statement
        // still save 0 for a finished round.
        if (roundDone)
            advanceMap();
        user->savedValue = static_cast<int16_t>(roundDone ? 0 : questionsAsked_);
    }
}

void TraditionalSet::reset() {
    questionsAsked_ = 0;
    firstTryRightAnswers_ = 0;
    roundsPlayed_ = 0;
    Set::reset();
}

EMState* TraditionalSet::nextTurn() {
    return getContext()->getState(nextTurnId());
}

TraditionalState TraditionalSet::nextTurnId() {
    // Counts the question just answered. With 5 questions per round, the fifth call gets 5 < 5,
    // which is false, and ends the round.
    ++questionsAsked_;
    if (inBonusRound_) {
        if (questionsAsked_ < bonusQuestionCount_)
            return TraditionalState::BONUS_GENERATE;
        // The bonus round shares this counter with the normal rounds, so it has to be back at 0
        // before the next round.
        questionsAsked_ = 0;
        return TraditionalState::BONUS_COMMENT;
    }
    if (questionsAsked_ < questionsPerRound_)
        return TraditionalState::GENERATE;
    // Must precede stateAfterRound, which compares this count with the rounds per game: after the
    // last of 4 rounds, 4 < 4 fails and the high score follows.
    ++roundsPlayed_;
    mapStepDue_ = true;
    // Read before the counters are cleared two lines below, or no round could be perfect.
    const bool perfect = firstTryRightAnswers_ >= questionsPerRound_;
    questionsAsked_ = 0;
    firstTryRightAnswers_ = 0;
    return perfect ? TraditionalState::BONUS_INTRO : stateAfterRound(*this);
}

void TraditionalSet::startBonusRound() {
    inBonusRound_ = true;
    bonusRightAnswers_ = 0;
}

void TraditionalSet::advanceMap() {
    mapStepDue_ = false;
    User* user = firstUser();
    if (user == nullptr)
        return;
    const EnvironmentList* environments = EnvironmentList::current();
    // Without an environment list the journey is treated as having a single destination.
    user->advanceMapPosition(GAME_MODE_TRADITIONAL, environments ? environments->getCount() : 1);
    // Step 0 after moving on means that the position has passed to a new destination, so the one
    // before it was reached.
    if (journey(*user).step == 0)
        ++user->destinationsReached;
}
