/*
 * Gives the game states their shared behaviour. The base reads the scene's Set and the first
 * signed-in user, and from them works out how a turn is announced, whether play is networked and
 * whether speech is wanted. The core layer turns common events into a scene change or a dialog
 * pushed over the running state, and owns a timer and an input grabber that both go on exit. The
 * animation layer opens the next state on its end event and hands what it does not use to the core
 * layer.
 */
#include "game/flow/play/CoreGameState.h"

#include "framework/mm/resources/MMRect.h"
#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/players/AIPlayer.h"
#include "game/content/questions/User.h"
#include "game/content/widgets/InputGrabberMolecule.h"
#include "game/events/EMEventType.h"
#include "game/events/Timer.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/play/Set.h"

#include <new>

namespace {

// The whole stage, for the grabbers that cover it.
const MMRect STAGE_BOX(0, 0, 640, 480);
// A dialog places itself one above the highest visual, so over a full-stage grabber on this layer
// it opens on 1000 and still gets its clicks.
constexpr int16_t TOP_LAYER = 999;

} // namespace

BaseGameState::BaseGameState(BaseGameScene* scene) : State(scene), gameScene_(scene) {}

Set* BaseGameState::getSet() const {
    return gameScene_->getSet();
}

// The tests run from general to special: no arrangement, then one machine, then human players, and
// only then the computer opponents. On one machine a lone player hears its own turn, while two or
// more are told apart by seat.
AnnouncementKind BaseGameState::getAnnouncementKind(const Player* player) const {
    const User* user = firstUser();
    const int32_t arrangement = user != nullptr ? user->getPlayArrangement() : 0;
    if (arrangement == 0) // also a mode without play arrangements
        return AnnouncementKind::OWN_TURN;
    if (arrangement == User::THIS_MACHINE)
        return getSet()->getPlayerCount() == 1 ? AnnouncementKind::OWN_TURN
                                               : AnnouncementKind::BY_SEAT;
    if (player->isHuman())
        return AnnouncementKind::OWN_TURN;
    if (arrangement == User::COMPUTER_OPPONENTS) {
        const Character* host = CharacterManager::currentHost();
        // The cast is unchecked. It relies on human players having returned above, and on a
        // non-human player in this arrangement being an AIPlayer.
        const auto* computer = static_cast<const AIPlayer*>(player);
        return host != nullptr && computer->getCharacterIndex() == host->getId()
                   ? AnnouncementKind::HOST_OPPONENT
                   : AnnouncementKind::BY_SEAT;
    }
    return AnnouncementKind::BY_SEAT;
}

User* BaseGameState::firstUser() {
    return Set::firstUser();
}

int32_t BaseGameState::gameMode() {
    return gameModeOf(firstUser());
}

bool BaseGameState::isNetworkPlay() {
    const User* user = firstUser();
    // Nobody signed in counts as arrangement 0, as in getAnnouncementKind.
    const int32_t arrangement = user != nullptr ? user->getPlayArrangement() : 0;
    return arrangement == User::LOCAL_NETWORK || arrangement == User::INTERNET;
}

bool BaseGameState::speechWanted() {
    const User* user = firstUser();
    return user != nullptr && user->speech != 0;
}

void BaseGameState::playMusic(int32_t step) {
    // The Set is null while the scene is closed, so a late music request is dropped.
    if (Set* set = getSet())
        set->playMusic(step);
}

void BaseGameState::stopMusic() {
    if (Set* set = getSet())
        set->stopMusic();
}

// Cleans up a state that is deleted without exit having run. After a normal exit both pointers are
// already null and the two calls do nothing.
CoreGameState::~CoreGameState() {
    dropInputGrabber();
    stopTimer();
}

void CoreGameState::handleEvent(const EMEvent& event) {
    Set* set = getSet();
    switch (event.type) {
    case EVENT_LEAVE_GAME:
        // Set before the branch, because the network dialog's OK changes the scene without
        // touching this flag.
        set->setSendQuitOnExit(true);
        if (isNetworkPlay())
            pushQuery(set->stateFor(GameStep::CONFIRM_END_MULTI_PLAYER_DIALOG));
        else
            goToScene(event.a);
        return;
    case EVENT_QUIT:
    case EVENT_KEY_CANCEL:
        pushQuery(isNetworkPlay() ? set->stateFor(GameStep::CONFIRM_END_MULTI_PLAYER_DIALOG)
                                  : set->stateFor(GameStep::CONFIRM_QUIT_DIALOG));
        return;
    // These events have no common meaning. They stop here instead of reaching the base handler,
    // and a state that wants one must handle it before calling this method.
    case EVENT_ITEM_PICKED:
    case EVENT_RIGHT_ANSWER_CLICKED:
    case EVENT_WRONG_ANSWER_CLICKED:
    case EVENT_KEY_NEXT_FIELD:
    case EVENT_DIALOG_CLOSED:
        return;
    case EVENT_ENCYCLOPEDIA:
        pushQuery(set->stateFor(GameStep::ENCYCLOPEDIA_DIALOG));
        return;
    case EVENT_AWARD_CABINET:
        pushQuery(set->stateFor(GameStep::AWARD_CABINET_DIALOG));
        return;
    case EVENT_FALSE_CLICK:
        pushQuery(set->stateFor(GameStep::FALSE_CLICK_DIALOG));
        return;
    case EVENT_MAP:
        pushQuery(set->stateFor(GameStep::MAP_DIALOG));
        return;
    case EVENT_TIMER_TICK:
        set->showTime(event);
        return;
    case EVENT_NEXT_MUSIC:
        playMusic(1);
        return;
    case EVENT_PEER_LOST:
        pushQuery(set->stateFor(GameStep::LOST_NETWORK_PLAYER_DIALOG));
        // The lost-player dialog's OK goes straight to the set-up, so the flag must already be off
        // by then.
        set->setSendQuitOnExit(false);
        return;
    default:
        BaseGameState::handleEvent(event);
    }
}

void CoreGameState::exit() {
    dropInputGrabber();
    stopTimer();
}

// Must run before startTimer, which does nothing without a timer. It also does nothing when the
// allocation here failed and left the pointer null.
void CoreGameState::createTimer() {
    stopTimer();
    timer_.reset(new (std::nothrow) Timer(getGameScene()->getStage()));
}

void CoreGameState::startTimer(int32_t ms) {
    const EMEvent timeUp{EVENT_STATE_TIMER, 0, 0, 0};
    if (timer_)
        timer_->start(ms, &timeUp, nullptr);
}

void CoreGameState::stopTimer() {
    timer_.reset();
}

void CoreGameState::blockInput() {
    grabInput(STAGE_BOX, TOP_LAYER, nullptr);
}

void CoreGameState::grabInput(const MMRect& box, int16_t layer, const EMEvent* event) {
    // The old grabber goes before the new one is built. With reset alone the new one would be
    // constructed first and both would exist for a moment.
    dropInputGrabber();
    grabber_.reset(new (std::nothrow)
                       InputGrabberMolecule(getGameScene(), box, layer, false, event));
}

void CoreGameState::dropInputGrabber() {
    // Deactivated while it still exists, then deleted. The pointer is null afterwards, so a second
    // call is harmless.
    if (grabber_)
        grabber_->deactivate();
    grabber_.reset();
}

AnimationState::AnimationState(BaseGameScene* scene, bool skippable)
    : CoreGameState(scene), skippable_(skippable) {}

// A click on a state that cannot be skipped matches neither branch: it is dropped here and does
// not reach the core handler.
void AnimationState::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_ANIMATION_DONE || (event.type == EVENT_CLICK && skippable_))
        openQuery(nextStateId_);
    else if (event.type != EVENT_CLICK)
        CoreGameState::handleEvent(event);
}
