/*
 * Drives the journey between rounds as a set of states, each with enter, handleEvent and exit.
 * Entering sets up pictures, performances and timers; the ends of animations, performances and
 * timers come back as events, and most states answer the last of them with
 * openQuery(nextStateId_), while the map dialog closes itself instead. The states share the user's
 * map position, the current Environment and the cast, so order matters: the map advances before
 * its step is read, and an old view is left before the next is entered. Silence imposed on entry
 * is lifted on exit, though ambient animation may stay stopped until a later state's exit.
 */
#include "game/flow/modes/traditional/JourneyStates.h"

#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/mm/resources/MMRect.h"
#include "framework/mm/stage/MMMolecule.h"
#include "framework/mm/stage/MMPictureVisual.h"
#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/characters/DemandedPerformances.h"
#include "game/content/characters/EventAnimation.h"
#include "game/content/environment/Environment.h"
#include "game/content/environment/EnvironmentList.h"
#include "game/content/questions/GameMode.h"
#include "game/content/questions/User.h"
#include "game/content/widgets/InputGrabberMolecule.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"
#include "game/events/Timer.h"
#include "game/flow/modes/traditional/TraditionalSet.h"
#include "game/flow/modes/traditional/TraditionalStateTable.h"
#include "game/flow/modes/traditional/TraditionalStates.h"
#include "game/flow/play/BaseGameScene.h"

#include <new>

namespace {

constexpr int32_t ANIMATION_RESOURCE_MODE = 1;
constexpr int16_t DIALOG_LAYER = 999;
// Static storage keeps this event's address valid after the enter() that hands it out has
// returned, since the animation ends later.
const EMEvent ANIMATION_DONE{EVENT_ANIMATION_DONE, 0, 0, 0};

// May return null, so callers test the result before using it.
CharacterManager* cast() {
    return CharacterManager::current();
}

// Every performance stops and the idle performances pause.
void quietCast() {
    if (CharacterManager* characters = cast()) {
        characters->stopAllPerformances();
        characters->setIdleEnabled(false);
    }
}

void enableIdle() {
    if (CharacterManager* characters = cast())
        characters->setIdleEnabled(true);
}

// The first signed-in user's Traditional map position, or the start.
User::MapPosition journey() {
    // Without a user the result is destination 0, step 0, which the map state treats like an
    // arrival: it picks NEW_DESTINATION and TraditionalState::DESTINATION.
    const User* user = BaseGameState::firstUser();
    return user != nullptr ? user->mapPosition[GAME_MODE_TRADITIONAL] : User::MapPosition{0, 0};
}

void enterUsersView(BaseGameScene* scene) {
    if (EnvironmentList* environments = EnvironmentList::current()) {
        const User::MapPosition position = journey();
        environments->enterEnvironment(scene, position.destination, position.step);
    }
}

// Deactivates the molecule before destroying it. A null pointer is accepted and left null, so exit
// and a destructor can both call this.
void dropMolecule(std::unique_ptr<MMMolecule>& molecule) {
    if (molecule)
        molecule->deactivate();
    molecule.reset();
}

// Returns null when the visual cannot be allocated, which is why arrival_ is tested before its
// state is changed.
std::unique_ptr<MMMolecule> pictureMolecule(BaseGameScene* scene, const MMPictureReference& picture,
                                            int16_t layer) {
    auto* visual = new (std::nothrow) MMPictureVisual(UUPoint{0, 0}, picture, layer);
    if (visual == nullptr)
        return nullptr;
    return std::unique_ptr<MMMolecule>(new (std::nothrow) MMVisualMolecule(scene, visual));
}

} // namespace

void TraditionalMapProgressState::enter() {
    catchStageClicks();
    // Advancing comes first because choosePerformance and chooseNextState read journey().step and
    // must see the new step, not the one just played. The set must exist, as the pointer is not
    // tested.
    traditionalSet(*this)->advanceMap();
    Environment* environment = Environment::getCurrent();
    if (environment != nullptr)
        environment->moveMapProgress(&ANIMATION_DONE);
    quietCast();
    stopMusic();
    createTimer();
    startTimer(SHOW_TIME);
    if (environment != nullptr)
        environment->stopAmbientAnimation();
    SimpleCharacterPerformanceState::enter();
}

void TraditionalMapProgressState::handleEvent(const EMEvent& event) {
    switch (event.type) {
    case EVENT_CLICK:
    case EVENT_STATE_TIMER:
        openQuery(nextStateId_);
        return;
    case EVENT_ANIMATION_DONE:
        // The overridden perform() is empty, so the speech starts here, after the map has stopped
        // moving, and not on entry.
        if (shouldPerform())
            if (Character* commentator = performer())
                commentator->perform(performanceId_);
        return;
    // The end of the speech is consumed here, so it does not leave the state; the click or the
    // 12000 ms timer does.
    case EVENT_PERFORMANCE_DONE:
        return;
    default:
        SimpleCharacterPerformanceState::handleEvent(event);
    }
}

// Undoes the quiet cast and stopped music of enter(). Ambient animation stays stopped here;
// TraditionalTransitionToNextRoundState restarts it in its exit().
void TraditionalMapProgressState::exit() {
    if (Environment* environment = Environment::getCurrent())
        environment->stopMapProgressAnimation();
    enableIdle();
    playMusic(0);
    SimpleCharacterPerformanceState::exit();
}

void TraditionalMapProgressState::choosePerformance() {
    const int16_t step = journey().step;
    // Step 0 gives NEW_DESTINATION, step 1 gives FIRST_STEP, and step 2 or 5 gives LATER_STEP.
    performanceId_ = step == 0 ? NEW_DESTINATION : step == 1 ? FIRST_STEP : LATER_STEP;
}

void TraditionalMapProgressState::chooseNextState() {
    nextStateId_ =
        journey().step == 0 ? TraditionalState::DESTINATION : TraditionalState::NEXT_ROUND;
}

// The old view is left before the user's view is entered, because entering can replace the
// environment that getCurrent() returns.
void TraditionalTransitionToNextRoundState::enter() {
    if (Environment* environment = Environment::getCurrent())
        environment->leave();
    enterUsersView(getGameScene());
    catchSkipAreaClicks();
    SimpleCharacterPerformanceState::enter();
}

void TraditionalTransitionToNextRoundState::exit() {
    if (Environment* environment = Environment::getCurrent())
        environment->startAmbientAnimation();
    SimpleCharacterPerformanceState::exit();
}

// Constructor and destructor are defined here, where MMMolecule is complete; the header only
// forward-declares it, and unique_ptr needs the full type to delete it.
TraditionalDestinationAnimationState::TraditionalDestinationAnimationState(BaseGameScene* scene)
    : AnimationState(scene, false) {}

TraditionalDestinationAnimationState::~TraditionalDestinationAnimationState() {
    dropPictures();
}

void TraditionalDestinationAnimationState::enter() {
    quietCast();
    stopMusic();
    Environment* environment = Environment::getCurrent();
    if (environment != nullptr) {
        MMPictureReference picture;
        environment->getArrivalPicture(picture);
        // The arrival picture is built early in state 0 and switched to state 1 when the animation
        // ends. It must be made before the next call refills the shared picture reference.
        arrival_ = pictureMolecule(getGameScene(), picture, ARRIVAL_LAYER);
        if (arrival_)
            arrival_->changeState(0);
        environment->getDestinationPicture(picture);
        backdrop_ = pictureMolecule(getGameScene(), picture, BACKDROP_LAYER);
        environment->playDestinationAnimation(getGameScene(), &ANIMATION_DONE);
    } else {
        // With no environment nothing would report an end, so the event is posted by hand; the
        // 3000 ms timer then starts as usual and the state cannot stall.
        EMEventQueue::postToCurrent(ANIMATION_DONE);
    }
}

void TraditionalDestinationAnimationState::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_ANIMATION_DONE) {
        if (arrival_)
            arrival_->changeState(1);
        createTimer();
        startTimer(ARRIVAL_TIME);
    } else if (event.type == EVENT_STATE_TIMER) {
        openQuery(nextStateId_);
    } else {
        AnimationState::handleEvent(event);
    }
}

// The destination was counted when the map reached it; the journey goes on from the new
// destination's first view.
void TraditionalDestinationAnimationState::exit() {
    dropPictures();
    // The map animation belongs to the old destination, so it is destroyed before that view is
    // left. After enterUsersView the current environment is fetched again, and a new map animation
    // is created for it.
    if (Environment* old = Environment::getCurrent()) {
        old->destroyMapProgressAnimation();
        old->leave();
    }
    enterUsersView(getGameScene());
    if (Environment* environment = Environment::getCurrent())
        environment->createMapProgressAnimation(getGameScene());
    enableIdle();
    playMusic(0);
    CoreGameState::exit();
}

void TraditionalDestinationAnimationState::dropPictures() {
    dropMolecule(arrival_);
    dropMolecule(backdrop_);
}

WarpSpeedState::WarpSpeedState(BaseGameScene* scene) : SeriesCharacterPerformanceState(scene) {}

WarpSpeedState::~WarpSpeedState() {
    dropAnimation();
}

void WarpSpeedState::enter() {
    catchStageClicks();
    dropAnimation();
    // A negative id means the environment has no warp animation, and the test also keeps the cast
    // to unsigned valid. With -1, warp_ stays null and the warp still runs on performances and
    // timer alone.
    if (const Environment* environment = Environment::getCurrent();
        environment != nullptr && environment->getWarpAnimationId() >= 0) {
        warp_.reset(new (std::nothrow) EventAnimation(
            getGameScene(), static_cast<uint32_t>(environment->getWarpAnimationId()),
            ANIMATION_RESOURCE_MODE));
        if (warp_) {
            warp_->changeState(0);
            warp_->changeLayer(environment->getWarpAnimationLayer());
        }
    }
    SeriesCharacterPerformanceState::enter();
}

void WarpSpeedState::handleEvent(const EMEvent& event) {
    switch (event.type) {
    case EVENT_STATE_TIMER:
    case EVENT_PERFORMANCE_CUT:
        openQuery(nextStateId_);
        return;
    case EVENT_PERFORMANCE_DONE:
        // Ends of other performances are ignored, so they cannot advance the series.
        if (event.a != performanceId_)
            return;
        // The series is a run of consecutive ids. If the cast has P, P+1 and P+2 but not P+3,
        // three performances play in turn and the third end starts the warp.
        if (cast() != nullptr && cast()->hasPerformance(performanceId_ + 1)) {
            ++performanceId_;
            perform();
        } else {
            startWarp();
        }
        return;
    default:
        // Calls the SimpleCharacterPerformanceState handler by name, passing over the direct base,
        // since the series is stepped above.
        SimpleCharacterPerformanceState::handleEvent(event);
    }
}

// A cut can arrive before startWarp() has run, so the clean-up does not assume the warp was
// reached; dropAnimation() accepts a null warp_.
void WarpSpeedState::exit() {
    if (Environment* environment = Environment::getCurrent())
        environment->startAmbientAnimation();
    dropAnimation();
    if (CharacterManager* characters = cast())
        characters->stopAllPerformances();
    enableIdle();
    SeriesCharacterPerformanceState::exit();
}

void WarpSpeedState::startWarp() {
    if (Environment* environment = Environment::getCurrent())
        environment->stopAmbientAnimation();
    if (warp_) {
        warp_->changeState(1);
        warp_->play(1);
    }
    // Quieting must precede the loop below, or it would stop the ride performances just begun.
    quietCast();
    stopMusic();
    for (int32_t i = 0; i < WARP_CHARACTERS; ++i)
        if (Character* member = CharacterManager::currentCharacter(i))
            member->perform(WARP_PERFORMANCE);
    createTimer();
    // No completion event is handed to the ride performances; this timer sets the length of the
    // warp.
    startTimer(WARP_TIME);
}

void WarpSpeedState::dropAnimation() {
    if (warp_) {
        warp_->stop();
        warp_->deactivate();
    }
    warp_.reset();
}

void WarpRecoveryState::enter() {
    // Each entry counts from zero, so ends from an earlier recovery do not carry over.
    completions_ = 0;
    SimpleCharacterPerformanceState::enter();
}

void WarpRecoveryState::handleEvent(const EMEvent& event) {
    if (event.type != EVENT_PERFORMANCE_DONE) {
        SimpleCharacterPerformanceState::handleEvent(event);
        return;
    }
    if (event.a == PERFORMANCE)
        ++completions_;
    // Equality opens the query as the count reaches six; with nine characters, the seventh to
    // ninth ends make 7, 8 and 9 and do not open it again.
    if (completions_ == COMPLETIONS)
        openQuery(nextStateId_);
}

void WarpRecoveryState::chooseNextState() {
    nextStateId_ = stateAfterRound(*traditionalSet(*this));
}

// A character missing from the cast counts as one without the performance: done at once.
void WarpRecoveryState::perform() {
    // One event serves the whole cast. Posting it for absent members keeps the count moving: with
    // four present, the other five ends are still posted and six can be reached.
    const EMEvent done = doneEvent();
    for (int32_t i = 0; i < WARP_CHARACTERS; ++i)
        if (Character* member = CharacterManager::currentCharacter(i))
            member->perform(performanceId_, &done);
        else
            EMEventQueue::postToCurrent(done);
}

TraditionalMapDialogState::TraditionalMapDialogState(BaseGameScene* scene) : BaseGameState(scene) {}

TraditionalMapDialogState::~TraditionalMapDialogState() {
    dropCatcher();
}

void TraditionalMapDialogState::enter() {
    Environment* environment = Environment::getCurrent();
    // Remembered so that exit() restarts ambient animation only if this dialog stopped it, leaving
    // a game state that had it stopped undisturbed.
    ambientWasRunning_ = environment != nullptr && environment->isAmbientRunning();
    if (ambientWasRunning_)
        environment->stopAmbientAnimation();
    quietCast();
    stopMusic();
    dropCatcher();
    const EMEvent click{EVENT_CLICK, 0, 0, 0};
    // The grabber covers the 640 by 480 area and turns input into EVENT_CLICK, which handleEvent
    // takes as the request to close.
    catcher_.reset(new (std::nothrow) InputGrabberMolecule(getGameScene(), MMRect(0, 0, 640, 480),
                                                           DIALOG_LAYER, false, &click));
    if (environment != nullptr)
        environment->moveMapProgress(&ANIMATION_DONE);
}

void TraditionalMapDialogState::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_CLICK)
        closeState();
    else if (event.type != EVENT_ANIMATION_DONE)
        BaseGameState::handleEvent(event);
}

void TraditionalMapDialogState::exit() {
    Environment* environment = Environment::getCurrent();
    if (ambientWasRunning_ && environment != nullptr)
        environment->startAmbientAnimation();
    enableIdle();
    playMusic(0);
    if (environment != nullptr)
        environment->stopMapProgressAnimation();
    dropCatcher();
    // The cut is queued ahead of the closing notice, after the dialog has cleaned up.
    // WarpSpeedState, for one, answers the cut by moving on.
    EMEventQueue::postToCurrent(EMEvent{EVENT_PERFORMANCE_CUT, 0, 0, 0});
    EMEventQueue::postToCurrent(EMEvent{EVENT_DIALOG_CLOSED, 0, 0, 0});
}

void TraditionalMapDialogState::dropCatcher() {
    dropMolecule(catcher_);
}
