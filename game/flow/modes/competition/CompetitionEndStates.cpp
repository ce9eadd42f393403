/*
 * Runs the end of a game, from the high score through the naming of the winner or the tie to the
 * van and vending scenes. The vending state set keeps what the van and vending states share: one
 * animation, the pictures, a layout, a timer and the slot of the winner being served. A state
 * starts the animation at a label; markers come back as queued events, while a pause is a direct
 * call to the target set last. Where the animation is missing, the states that wait for its pause
 * call the handler themselves, so the sequence still moves on.
 */
#include "game/flow/modes/competition/CompetitionEndStates.h"

#include "framework/mm/animation/MMAnimationThread.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/sound/MMArcadeSoundChannel.h"
#include "framework/mm/stage/MMDestroy.h"
#include "framework/mm/stage/MMPictureVisual.h"
#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMVisualMolecule.h"
#include "framework/uu/UURandom.h"
#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/characters/MMClassCommand1Parameter.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/environment/Environment.h"
#include "game/content/players/Player.h"
#include "game/content/questions/GameMode.h"
#include "game/content/questions/User.h"
#include "game/content/widgets/ProjectionScreen.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"
#include "game/events/StageWorld.h"
#include "game/events/Timer.h"
#include "game/flow/modes/competition/CompetitionSet.h"
#include "game/flow/modes/competition/CompetitionStateTable.h"
#include "game/flow/modes/competition/CompetitionStates.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/play/Podium.h"
#include "game/flow/play/SwitchablePicture.h"
#include "game/flow/program/ScreenLayout.h"

#include <algorithm>
#include <new>

namespace {

constexpr int32_t RESOURCE_MODE = 1;

CharacterManager* cast() {
    return CharacterManager::current();
}

// Without a host the done event is posted at once, so a state that waits for the end of the
// performance does not hang.
void hostPerforms(int32_t performance, const EMEvent* done) {
    if (Character* character = CharacterManager::currentHost())
        character->perform(performance, done);
    else if (done != nullptr)
        EMEventQueue::postToCurrent(*done);
}

void stopHost() {
    if (Character* character = CharacterManager::currentHost())
        character->stopPerformance();
}

void show(MMMolecule* molecule, bool shown) {
    if (molecule != nullptr)
        molecule->changeState(shown ? 1 : 0);
}

// Deactivates the molecule before deleting it and leaves the pointer null, so a repeated call does
// nothing.
void drop(std::unique_ptr<MMMolecule>& molecule) {
    if (molecule)
        molecule->deactivate();
    molecule.reset();
}

// A negative record number gives null, which show and drop accept. A new picture starts hidden
// until a state shows it.
std::unique_ptr<MMMolecule> pictureOfRecord(BaseGameScene* scene, int32_t record, int32_t layer) {
    if (record < 0)
        return nullptr;
    std::unique_ptr<MMMolecule> picture(
        ScreenLayout::createPicture(scene, static_cast<uint32_t>(record), layer));
    show(picture.get(), false);
    return picture;
}

// Gives -1 for a missing record or field, which callers read as "not there".
int32_t field(const MMScriptHandle& record, uint16_t number) {
    return record.hasData() && record.findField(number, 0, 0) >= 0
               ? record.getFieldInt(number, 0, 0)
               : -1;
}

int32_t scriptField(const MMScriptHandle& record, uint16_t number) {
    return record.hasData() && record.findField(number, 0, 0) >= 0
               ? record.getFieldResource(number, 0, 0)
               : -1;
}

// Missing counts as 0 here, not -1, because the values read this way are times: an absent wait
// becomes a wait of 0.
int32_t fieldU16(const MMScriptHandle& record, uint16_t number) {
    return record.hasData() && record.findField(number, 0, 0) >= 0
               ? record.getFieldU16(number, 0, 0)
               : 0;
}

// No podium lit, no badge and no sign: nobody in particular is meant.
void lightNoOne(Set& set) {
    set.showPodiumsNormal();
    if (ProjectionScreen* screen = set.getProjectionScreen())
        screen->hidePictures();
    set.showSwitchablePicture(false);
}

// The winner's podium and the screen's badge lit (the badge naming the winner as the host
// calls them), over the sign "Winner"; nobody lit without a winner.
void lightWinner(Set& set, int32_t winner) {
    if (set.getPodium(winner) == nullptr)
        return lightNoOne(set);
    set.highlightPodium(winner);
    // The badge needs the screen to be DOWN; in any other screen state the podium and the sign
    // still light up without it.
    if (ProjectionScreen* screen = set.getProjectionScreen();
        screen != nullptr && screen->getState() == ProjectionScreen::DOWN)
        screen->showPictures();
    if (SwitchablePicture* sign = set.getSwitchablePicture())
        sign->showPicture(CompetitionSet::WINNER_SIGN);
    set.showSwitchablePicture(true);
}

// Falls back to position 0, 0 when there is no first user, so the caller can use the result
// unchecked.
User::MapPosition scenery() {
    const User* user = Set::firstUser();
    return user != nullptr ? user->mapPosition[GAME_MODE_COMPETITION] : User::MapPosition{0, 0};
}

} // namespace

bool hasHumanWinner(const Set& set) {
    if (CompetitionSet::arrangement() == User::THIS_MACHINE)
        return true;
    // One human among the winners is enough; a winner without a player object is passed over.
    for (int32_t i = 0; i < set.getWinnerCount(); ++i)
        if (const Player* winner = set.getPlayer(set.getWinner(i)); winner && winner->isHuman())
            return true;
    return false;
}

// Only the first winner is looked at, since tied winners share the same score. Without a podium
// for that winner the answer is false.
bool winnersScored(const Set& set) {
    const Podium* best = set.getPodium(set.getWinner(0));
    return best != nullptr && best->getScore() > 0;
}

void CompetitionSinglePlayerGetsTheRewardState::enter() {
    lightWinner(*getSet(), getSet()->getWinner(0));
    catchSkipAreaClicks();
    SimpleCharacterPerformanceState::enter();
}

void CompetitionSinglePlayerGetsTheRewardState::choosePerformance() {
    const Set* set = getSet();
    const int32_t winner = set->getWinner(0);
    // The line depends on both the kind of announcement for the winner's player and the seat the
    // winner has.
    performanceId_ = CompetitionSet::winnerLine(
        competitionAnnouncementKind(*this, set->getPlayer(winner)), set->seatOf(winner));
}

void CompetitionTiedPlayersGetTheRewardState::enter() {
    lightNoOne(*getSet());
    catchSkipAreaClicks();
    SeriesCharacterPerformanceState::enter();
}

CompetitionVendingStateSet::CompetitionVendingStateSet(EMStateLevels* levels, BaseGameScene* scene,
                                                       int32_t vendingScript)
    : GameStateSet(levels), scene_(scene) {
    // Without a record all fields keep their defaults: no scripts, no sound, zero times and no
    // animation.
    if (vendingScript < 0)
        return;
    const MMScriptHandle record(static_cast<uint32_t>(vendingScript));
    layoutScript_ = scriptField(record, VendingFields::LAYOUT);
    noPointsLayoutScript_ = scriptField(record, VendingFields::NO_POINTS_LAYOUT);
    noPrizeLayoutScript_ = scriptField(record, VendingFields::NO_PRIZE_LAYOUT);
    // A missing or negative layer base counts as 0.
    layerBase_ = field(record, VendingFields::LAYER_BASE) >= 0
                     ? field(record, VendingFields::LAYER_BASE)
                     : 0;
    if (record.hasData() && record.findField(VendingFields::PRIZE_POINT, 0, 0) >= 0)
        record.getFieldPoint(prizePoint_, VendingFields::PRIZE_POINT, 0, 0);
    prizeTime_ = fieldU16(record, VendingFields::PRIZE_TIME);
    vanSound_ = field(record, VendingFields::VAN_SOUND);
    vanWait_ = fieldU16(record, VendingFields::VAN_WAIT);
    const int32_t animation = scriptField(record, VendingFields::ANIMATION);
    if (animation < 0)
        return;
    // A failed allocation leaves the pointer null, which the states treat just like a record
    // without an animation.
    animation_.reset(new (std::nothrow) PauseNotifyAnimation(
        scene, static_cast<uint32_t>(animation), this, RESOURCE_MODE));
    if (!animation_)
        return;
    // The van and machine pictures are built at the layer base itself: with a base of 100 they are
    // on layer 100 and the animation is on 400.
    animation_->changeLayer(layerBase_ + LAYER_SHIFT);
    for (const int16_t marker : {MACHINE_MARKER, PRIZE_MARKER})
        animation_->setCommand(marker, makeAnimEventCommand(this, scene->getStage(), marker));
}

// Covers a set destroyed while its states are still current. After exit the timer, layout and
// pictures are already null, and only the animation is left to release.
CompetitionVendingStateSet::~CompetitionVendingStateSet() {
    timer_.reset();
    dropLayout();
    drop(prize_);
    drop(machine_);
    drop(van_);
    if (animation_) {
        animation_->PauseNotifyAnimation::stop();
        animation_->deactivate();
    }
    animation_.reset();
}

void CompetitionVendingStateSet::enter() {
    // Serving starts again from the first winner each time the set is entered.
    winnerSlot_ = 0;
    if (Environment* environment = Environment::getCurrent()) {
        environment->stopAmbientAnimation();
        // Both pictures belong to the current environment, so they are made on each entry and not
        // in the constructor.
        van_ = pictureOfRecord(scene_, environment->getVanPictureId(), layerBase_);
        machine_ = pictureOfRecord(scene_, environment->getVendingMachinePictureId(), layerBase_);
    }
    if (CharacterManager* characters = cast()) {
        characters->stopAllPerformances();
        // Idle play stays off until exit turns it on again, so the two calls must remain paired.
        characters->setIdleEnabled(false);
    }
    getSet()->stopMusic();
}

void CompetitionVendingStateSet::exit() {
    stopHost();
    // The animation is stopped but kept, because only the constructor builds it and a later entry
    // needs it again. The qualified calls run the stop of both classes without virtual dispatch.
    if (animation_) {
        animation_->PauseNotifyAnimation::stop();
        animation_->MMAnimationMolecule::stop();
    }
    drop(van_);
    drop(machine_);
    drop(prize_);
    dropLayout();
    timer_.reset();
    if (CharacterManager* characters = cast())
        characters->setIdleEnabled(true);
    getSet()->playMusic(0);
}

void CompetitionVendingStateSet::play(int32_t label) {
    if (!animation_)
        return;
    if (!animation_->isActive())
        animation_->activate();
    animation_->play(label);
}

// The pause is the moment the prize appears. The timer then runs for the prize time and its event
// tells the second vending state to move on. It is created at the first pause and reused for later
// winners; one that is already running is not restarted.
void CompetitionVendingStateSet::animationPaused(PauseNotifyAnimation*) {
    grantPrize();
    if (!timer_)
        timer_ = timerBehind(scene_->getStage(), animation_.get());
    const EMEvent over{EVENT_STATE_TIMER, 0, 0, 0};
    if (timer_ && !timer_->isRunning())
        timer_->start(prizeTime_, &over, nullptr);
}

// With the winners computer, human, human, slot 0 gives 1, slot 2 gives 2 and slot 3 gives 3, the
// winner count.
int16_t CompetitionVendingStateSet::humanSlotFrom(int16_t slot) const {
    const Set* set = getSet();
    for (; slot < set->getWinnerCount(); ++slot)
        if (const Player* winner = set->getPlayer(set->getWinner(slot));
            winner && winner->isHuman())
            break;
    return slot;
}

// Only looks ahead; the stored slot moves in grantPrize and nextWinner.
int32_t CompetitionVendingStateSet::servedWinner() const {
    return getSet()->getWinner(humanSlotFrom(winnerSlot_));
}

void CompetitionVendingStateSet::grantPrize() {
    const Set* set = getSet();
    // The slot found is stored, so that nextWinner later steps on from the winner really served
    // and not from a computer player skipped before them.
    winnerSlot_ = humanSlotFrom(winnerSlot_);
    Player* winner = set->getPlayer(set->getWinner(winnerSlot_));
    if (winner == nullptr)
        return;
    // One random level chooses both the award and its picture, so the prize shown matches the
    // prize granted.
    const int32_t level = GameRandom().range(0, 2);
    // The award comes before the picture is looked up: a missing environment or an empty picture
    // costs the display, not the prize.
    winner->grantAward(scenery().destination, level);
    const Environment* environment = Environment::getCurrent();
    if (environment == nullptr)
        return;
    MMPictureReference picture;
    environment->getPrizePicture(picture, level);
    if (picture.isEmpty())
        return;
    const MMPictureSize size = picture.getSize();
    // Turns the bottom centre into the top left corner: a picture 80 wide and 60 high at point
    // 200, 300 starts at 160, 240.
    const UUPoint at{prizePoint_.x - static_cast<int32_t>(size.width * 0.5),
                     prizePoint_.y - size.height};
    const int32_t layer = (animation_ ? animation_->getBaseLayer() : layerBase_) + PRIZE_LAYER;
    drop(prize_);
    auto* visual = new (std::nothrow) MMPictureVisual(at, picture, layer);
    if (visual != nullptr)
        prize_.reset(new (std::nothrow) MMVisualMolecule(scene_, visual));
    show(prize_.get(), true);
}

void CompetitionVendingStateSet::onAnimEvent(int16_t index) {
    // The marker number travels in the event's first value, which the vending states compare with
    // their own marker.
    EMEventQueue::postToCurrent(EMEvent{EVENT_VENDING_MARKER, index, 0, 0});
}

void CompetitionVendingStateSet::dropPrizePicture() {
    drop(prize_);
}

void CompetitionVendingStateSet::buildLayout() {
    // A game that ends 0:0 takes the layout for no points, but only if the record names one;
    // otherwise the normal layout stands in.
    buildLayout(!winnersScored(*getSet()) && noPointsLayoutScript_ >= 0 ? noPointsLayoutScript_
                                                                        : layoutScript_);
}

void CompetitionVendingStateSet::buildNoPrizeLayout() {
    buildLayout(noPrizeLayoutScript_);
}

void CompetitionVendingStateSet::buildLayout(int32_t script) {
    // The old layout goes even when the new script is negative, so a missing script leaves no
    // layout at all.
    dropLayout();
    if (script >= 0)
        layout_.reset(new (std::nothrow) ScreenLayout(scene_, static_cast<uint32_t>(script)));
}

void CompetitionVendingStateSet::dropLayout() {
    if (layout_)
        layout_->destroyMolecules();
    layout_.reset();
}

std::unique_ptr<Timer>
CompetitionVendingStateSet::timerBehind(MMStage* stage, const PauseNotifyAnimation* animation) {
    std::unique_ptr<Timer> timer(new (std::nothrow) Timer(stage));
    if (timer && animation != nullptr)
        timer->setPriority(animation->getThread()->getPriority() - 4);
    return timer;
}

void CompetitionVendingBaseState::hostPlays(int32_t performance, const EMEvent* done) {
    hostPerforms(performance, done);
}

void CompetitionVanDriveUpState::enter() {
    // Set before play, so that the pause after the arrival comes to this state. In the set the
    // same pause would grant a prize.
    if (PauseNotifyAnimation* animation = vending_->getAnimation())
        animation->setTarget(this);
    blockInput();
    show(vending_->getVanPicture(), true);
    vending_->play(CompetitionVendingStateSet::VAN_ARRIVES);
    if (!vending_->getAnimation())
        animationPaused(nullptr);
}

void CompetitionVanDriveUpState::animationPaused(PauseNotifyAnimation*) {
    if (!hasHumanWinner(*getSet())) {
        vending_->buildNoPrizeLayout();
        // The event carries the performance number, by which handleEvent tells this line's end
        // from that of any other performance.
        const EMEvent done{EVENT_PERFORMANCE_DONE, NO_HUMAN_WINNER, 0, 0};
        hostPlays(NO_HUMAN_WINNER, &done);
        return;
    }
    createTimer();
    // The same distance as in timerBehind: an animation at priority 20 puts the timer at 16.
    if (getTimer() != nullptr && vending_->getAnimation() != nullptr)
        getTimer()->setPriority(vending_->getAnimation()->getThread()->getPriority() - 4);
    startTimer(vending_->getVanWait());
}

// A done event for any other performance is dropped here and does not reach CoreGameState.
void CompetitionVanDriveUpState::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_STATE_TIMER)
        openQuery(CompetitionState::VENDING_1);
    else if (event.type == EVENT_PERFORMANCE_DONE && event.a == NO_HUMAN_WINNER)
        openQuery(CompetitionState::VAN_DRIVE_OFF);
    else if (event.type != EVENT_PERFORMANCE_DONE)
        CoreGameState::handleEvent(event);
}

void CompetitionVanDriveUpState::exit() {
    // Without a human winner the van stays visible, because the drive-off state follows and hides
    // it in its own exit.
    if (hasHumanWinner(*getSet()))
        show(vending_->getVanPicture(), false);
    CoreGameState::exit();
}

CompetitionVanDriveOffState::~CompetitionVanDriveOffState() {
    dropSound();
}

void CompetitionVanDriveOffState::enter() {
    if (PauseNotifyAnimation* animation = vending_->getAnimation())
        animation->setTarget(this);
    blockInput();
    MMSoundManager* sounds = getGameScene()->getStage()->getSoundManager();
    if (sounds != nullptr && vending_->getVanSound() >= 0) {
        sound_ = new (std::nothrow)
            MMArcadeSoundChannel(*sounds, MMSoundReference(vending_->getVanSound()));
        if (sound_ != nullptr)
            sound_->play(false);
    }
    createTimer();
    // The van leaves only when this timer fires, which gives the horn time to sound first. The
    // wait is the same when there is no sound.
    startTimer(HORN_TIME);
}

void CompetitionVanDriveOffState::handleEvent(const EMEvent& event) {
    if (event.type != EVENT_STATE_TIMER) {
        CoreGameState::handleEvent(event);
        return;
    }
    if (sound_ != nullptr)
        sound_->stop();
    vending_->play(CompetitionVendingStateSet::VAN_LEAVES);
    if (!vending_->getAnimation())
        animationPaused(nullptr);
}

// Called at the end of the drive-off, or directly by handleEvent when there is no animation to
// wait for.
void CompetitionVanDriveOffState::animationPaused(PauseNotifyAnimation*) {
    openQuery(nextStateId_);
}

void CompetitionVanDriveOffState::exit() {
    show(vending_->getVanPicture(), false);
    dropSound();
    CoreGameState::exit();
}

// Both exit and the destructor come here; clearing the pointer keeps the second call from stopping
// a channel already destroyed.
void CompetitionVanDriveOffState::dropSound() {
    if (sound_ != nullptr)
        sound_->stop();
    MMDestroySoundChannel(sound_);
    sound_ = nullptr;
}

void CompetitionVendingState1::enter() {
    // From here on a pause goes to the set, which grants the prize. The second vending state sets
    // no target itself and relies on this one.
    if (PauseNotifyAnimation* animation = vending_->getAnimation())
        animation->setTarget(vending_);
    show(vending_->getVendingMachinePicture(), true);
    vending_->buildLayout();
    vending_->play(CompetitionVendingStateSet::UNLOADING);
    Set* set = getSet();
    const int32_t served = vending_->servedWinner();
    lightWinner(*set, served);
    // At one machine the line is chosen by seat: seat 2 gives SERVE_SEAT + 2. The served winner
    // can be -1, which max turns into 0 before the seat is looked up.
    const int32_t line = CompetitionSet::arrangement() != User::THIS_MACHINE
                             ? SERVE_ANY
                             : SERVE_SEAT + set->seatOf(std::max(served, 0));
    hostPlays(line, nullptr);
}

void CompetitionVendingState1::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_CLICK || event.type == EVENT_VENDING_SKIP ||
        event.type == EVENT_KEY_ACCEPT)
        openQuery(nextStateId_);
    else if (event.type == EVENT_VENDING_MARKER &&
             event.a == CompetitionVendingStateSet::MACHINE_MARKER)
        hostPlays(CompetitionVendingStateSet::HOST_MARKER_LINE, nullptr);
    else
        CoreGameState::handleEvent(event);
}

void CompetitionVendingState1::exit() {
    // The layout lasts only for this state; the next winner's turn builds a new one in enter.
    vending_->dropLayout();
    CoreGameState::exit();
}

void CompetitionVendingState2::enter() {
    vending_->play(CompetitionVendingStateSet::PRIZE_DROPS);
    // Without an animation the prize is granted at once, and the set's timer still ends the state.
    if (!vending_->getAnimation())
        vending_->animationPaused(nullptr);
}

void CompetitionVendingState2::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_CLICK)
        return;
    if (event.type == EVENT_VENDING_MARKER && event.a == CompetitionVendingStateSet::PRIZE_MARKER) {
        hostPlays(CompetitionVendingStateSet::HOST_MARKER_LINE, nullptr);
    } else if (event.type == EVENT_STATE_TIMER) {
        // With two human winners at one machine the slot goes from 0 to 1, below the count of 2,
        // and the vending starts again; after the second prize it is 2 and the game is over. In
        // other arrangements the game ends after one prize, whatever the count.
        vending_->nextWinner();
        const Set* set = getSet();
        if (CompetitionSet::arrangement() == User::THIS_MACHINE &&
            vending_->getWinnerSlot() < set->getWinnerCount()) {
            openQuery(CompetitionState::VENDING_1);
        } else {
            if (PauseNotifyAnimation* animation = vending_->getAnimation())
                animation->changeState(0);
            openQuery(CompetitionState::GAME_OVER);
        }
    } else {
        CoreGameState::handleEvent(event);
    }
}

void CompetitionVendingState2::exit() {
    // Removes the prize before the next winner's unloading begins.
    vending_->dropPrizePicture();
    CoreGameState::exit();
}

void CompetitionHighScoreState::chooseNextState() {
    // A count of 0 also leads to the single winner state, where lightWinner then lights nobody.
    nextStateId_ = getSet()->getWinnerCount() > 1 ? CompetitionState::TIED_WINNERS
                                                  : CompetitionState::SINGLE_WINNER;
}
