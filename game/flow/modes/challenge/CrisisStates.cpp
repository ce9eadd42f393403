/*
 * Frames the game with the crisis: settles which character is in it, decides between the long and
 * the short introduction, and clears the stage for the resolution. Two values of the first user
 * carry this across games, the crisis index and the GAME_MODE_CHALLENGE flag. The index moves on
 * when the second resolution exits, and also at the announcement if an opponent plays the
 * character in crisis.
 */
#include "game/flow/modes/challenge/CrisisStates.h"
#include "game/flow/modes/challenge/ChallengeStateTable.h"

#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/characters/DemandedPerformances.h"
#include "game/content/environment/Environment.h"
#include "game/content/players/AIPlayer.h"
#include "game/content/questions/GameMode.h"
#include "game/content/questions/User.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/program/ScreenLayout.h"

namespace {

constexpr int32_t CAST_IDLE = Performance::IDLE;

// Whether a computer opponent's own character is the one in crisis.
bool opponentInCrisis(const Set* set) {
    // The caller has checked for computer opponents, which makes the cast below valid for a player
    // who is not human.
    for (int32_t i = 1; i < set->getPlayerCount(); ++i) {
        const Player* player = set->getPlayer(i);
        if (player != nullptr && !player->isHuman() &&
            static_cast<const AIPlayer*>(player)->getCharacterIndex() ==
                ChallengeSet::crisisCharacter())
            return true;
    }
    return false;
}

} // namespace

// With characters 3 and 4 as opponents and crisis index 2, two steps lead to index 4, character 5.
// The steps come before the base enter because the performer is looked up from the crisis index.
void ChallengeCrisisAnnounceState::enter() {
    catchStageClicks();
    User* user = firstUser();
    // Five crises and at most three opponents: the loop ends at the latest after five.
    if (user != nullptr && ChallengeSet::arrangement() == User::COMPUTER_OPPONENTS)
        for (int32_t tries = 0; tries < 5 && opponentInCrisis(getSet()); ++tries)
            user->advanceCrisis();
    ChallengePerformanceState::enter();
}

void ChallengeCrisisAnnounceState::handleEvent(const EMEvent& event) {
    if (event.type != EVENT_CLICK) {
        ChallengePerformanceState::handleEvent(event);
        return;
    }
    // openQuery below names the next state itself, so the flag is set here rather than left to
    // chooseNextState.
    if (User* user = firstUser())
        user->setFlag(GAME_MODE_CHALLENGE);
    stopPerformance();
    openQuery(ChallengeState::LOWER_SCREEN);
}

void ChallengeCrisisAnnounceState::chooseNextState() {
    User* user = firstUser();
    // Read before the flag is set below, or a first game would already get the short introduction;
    // without a user it is the long one.
    const bool played = user != nullptr && user->testFlag(GAME_MODE_CHALLENGE);
    nextStateId_ = played ? ChallengeState::SHORT_INTRO : ChallengeState::LONG_INTRO;
    if (user != nullptr)
        user->setFlag(GAME_MODE_CHALLENGE);
}

void ChallengeCrisisAnnounceState::perform() {
    if (Character* crisis = crisisCharacter())
        crisis->setIdlePerformance(CRISIS_IDLE);
    ChallengePerformanceState::perform();
}

void FirstCrisisResolutionAnimationState::perform() {
    if (Character* crisis = crisisCharacter())
        crisis->setIdlePerformance(CAST_IDLE);
    ChallengePerformanceState::perform();
}

SecondCrisisResolutionAnimationState::~SecondCrisisResolutionAnimationState() {
    dropStillPicture();
}

void SecondCrisisResolutionAnimationState::enter() {
    Environment* environment = Environment::getCurrent();
    if (environment != nullptr)
        environment->stopAmbientAnimation();
    // Idle off before the base animations go, so the idle timer sleeps until the exit.
    if (CharacterManager* cast = CharacterManager::current()) {
        cast->setIdleEnabled(false);
        cast->unloadBaseAnimations();
    }
    stopMusic();
    const int32_t still = environment != nullptr ? environment->getStillPictureRecord() : -1;
    if (still >= 0)
        stillPicture_.reset(
            ScreenLayout::createPicture(getGameScene(), static_cast<uint32_t>(still), 0));
    ChallengePerformanceState::enter();
}

void SecondCrisisResolutionAnimationState::exit() {
    // From here on crisisCharacter() gives the character of the next crisis.
    if (User* user = firstUser())
        user->advanceCrisis();
    CharacterManager* cast = CharacterManager::current();
    if (cast != nullptr) {
        cast->unloadBaseAnimations();
        cast->unloadPerformanceAnimations();
    }
    dropStillPicture();
    playMusic(0);
    ChallengePerformanceState::exit();
    // Idling is switched on last, once the base animations are loaded again.
    if (cast != nullptr) {
        cast->loadBaseAnimations(getGameScene());
        cast->setIdlePerformance(CAST_IDLE);
        cast->setIdleEnabled(true);
    }
}

// Called by exit and by the destructor: a second call finds the pointer empty and does nothing,
// and a state destroyed without an exit still drops its picture.
void SecondCrisisResolutionAnimationState::dropStillPicture() {
    if (!stillPicture_)
        return;
    stillPicture_->deactivate();
    stillPicture_.reset();
}
