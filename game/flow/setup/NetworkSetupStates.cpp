/*
 * Takes a player through network set-up as a chain of states on one shared screen: match-making,
 * connecting, swapping player records, and a failure screen. Each state shows its status text on
 * entry and then waits for events; its handler opens the next state and passes codes it does not
 * take to BaseNetworkState, which deals with Cancel, the computer button and a leaving peer. The
 * set holds the layout and a flag that lets the network be torn down once per entry. The wrangler
 * and session are looked up through the stage at each use, so no state keeps a pointer to a
 * deleted session.
 */
#include "game/flow/setup/NetworkSetupStates.h"

#include "game/content/players/ComputerOpponentChoice.h"
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/events/EMContext.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"
#include "game/flow/setup/SetupScene.h"
#include "game/network/NetworkPlayerName.h"
#include "game/network/NetworkSession.h"
#include "game/network/NetworkWrangler.h"

namespace {

constexpr int32_t HIDDEN = 0, SHOWN = 1;
// The network codes with the unused one on either side.
constexpr int32_t FIRST_NETWORK_EVENT = EVENT_MATCHMAKING - 1,
                  LAST_NETWORK_EVENT = EVENT_PEER_LEFT_SETUP + 1;
constexpr int32_t ALL_IN_PAUSE = 1000; // ms between the last record and the game

// Match-making progress, EVENT_MATCHMAKING's a.
enum Progress : int32_t { FOUND_FAILED = 5, FOUND = 6 };

// Gives null for a null scene, so callers need only test the stage.
Stage* stageOf(const SetupScene* scene) {
    return scene != nullptr ? scene->getGameStage() : nullptr;
}

} // namespace

NetworkStateSet::NetworkStateSet(EMStateLevels* levels, int32_t localLayout, int32_t internetLayout,
                                 SetupScene* scene)
    : EMStateSet(levels), localLayout_(localLayout), internetLayout_(internetLayout),
      scene_(scene) {}

// Defined here, where ScreenLayout is a complete type that the unique_ptr can delete.
NetworkStateSet::~NetworkStateSet() = default;

void NetworkStateSet::enter() {
    const UserList* users = UserList::current();
    const User* user = users != nullptr ? users->getFirstSignedInUser() : nullptr;
    const bool local = user != nullptr && user->getPlayArrangement() == User::LOCAL_NETWORK;
    // With nobody signed in, local is false and the Internet layout is built. The layout must
    // exist before the button is hidden, since showComputerButton does nothing without one.
    layout_ =
        std::make_unique<ScreenLayout>(scene_, uint32_t(local ? localLayout_ : internetLayout_));
    showComputerButton(false);
    // Rearms closeNetwork for this visit; left true from an earlier one, it would turn the
    // teardown into a no-op.
    networkClosed_ = false;
}

void NetworkStateSet::exit() {
    if (layout_)
        layout_->destroyMolecules();
    // The molecules are destroyed through the layout first, then the layout goes; showStatus and
    // showComputerButton test for it and do nothing from here on.
    layout_.reset();
}

void NetworkStateSet::showStatus(Status status) {
    TextBoxMolecule* box = nullptr;
    if (layout_ && layout_->getFirstTextBox(box) && box->getVisual() != nullptr)
        box->getVisual()->selectText(status);
}

void NetworkStateSet::showComputerButton(bool shown) {
    ButtonMolecule* button = nullptr;
    if (layout_ && layout_->findButton(EVENT_PLAY_COMPUTER, button))
        button->changeState(shown ? SHOWN : HIDDEN);
}

// May be called repeatedly: the failure screen closes the network on entry, and Cancel or the
// computer button there calls this again to no effect.
void NetworkStateSet::closeNetwork() {
    if (networkClosed_)
        return;
    networkClosed_ = true;
    if (Stage* stage = stageOf(scene_)) {
        stage->deleteNetworkSession();
        if (NetworkWrangler* wrangler = stage->getNetworkWrangler())
            wrangler->close();
    }
    // The queue is cleared last, so events left over from the session or posted while it was being
    // torn down cannot reach the state that opens next.
    if (EMEventQueue* queue = EMEventQueue::current())
        queue->removeTypes(FIRST_NETWORK_EVENT, LAST_NETWORK_EVENT);
}

BaseNetworkState::BaseNetworkState(SetupScene* scene, NetworkStateSet* set)
    : BaseSetupState(scene), set_(set) {
    set->addState(this);
}

NetworkWrangler* BaseNetworkState::wrangler() const {
    Stage* stage = getBaseScene()->getGameStage();
    return stage != nullptr ? stage->getNetworkWrangler() : nullptr;
}

NetworkSession* BaseNetworkState::session() const {
    Stage* stage = getBaseScene()->getGameStage();
    return stage != nullptr ? stage->getNetworkSession() : nullptr;
}

int32_t BaseNetworkState::arrangement() {
    const User* user = setupUser();
    return user != nullptr ? user->getPlayArrangement() : 0;
}

void BaseNetworkState::handleEvent(const EMEvent& event) {
    switch (event.type) {
    case EVENT_CANCEL:
    case EVENT_KEY_CANCEL:
        // The quit has to go out before closeNetwork, which deletes the session that sends it.
        if (NetworkSession* open = session())
            open->sendQuit();
        set_->closeNetwork();
        openState(stateWithId(arrangement() == User::LOCAL_NETWORK ? CONNECTIVITY_DIALOG
                                                                   : INTERNET_SIGN_IN_DIALOG));
        return;
    case NetworkStateSet::EVENT_PLAY_COMPUTER:
        set_->closeNetwork();
        // The arrangement is changed from network play to computer opponents before their dialog
        // opens, and the choice starts again at one opponent.
        if (User* user = setupUser())
            user->setPlayArrangement(User::COMPUTER_OPPONENTS);
        ComputerOpponentChoice::get().reset(1);
        openState(stateWithId(COMPUTER_OPPONENT_DIALOG));
        return;
    // The network is not closed here, because the failure state does that as it is entered.
    case EVENT_PEER_LEFT_SETUP:
        openState(stateWithId(NETWORK_SETUP_FAILED));
        return;
    default:
        BaseSetupState::handleEvent(event);
    }
}

void NetworkMatchmakingState::enter() {
    getSet()->showStatus(NetworkStateSet::MATCHMAKING);
    User* user = setupUser();
    NetworkWrangler* manager = wrangler();
    if (user == nullptr || manager == nullptr) {
        openState(stateWithId(NETWORK_SETUP_FAILED));
        return;
    }
    // Without a pack manager the edition is sent as 0 and match-making still goes ahead.
    const uint16_t edition =
        packs() != nullptr ? packs()->getPackVersion(user->getCurrentPack()) : 0;
    manager->match(edition, uint32_t(user->gameMode), arrangement() == User::INTERNET);
}

void NetworkMatchmakingState::handleEvent(const EMEvent& event) {
    if (event.type != EVENT_MATCHMAKING)
        return BaseNetworkState::handleEvent(event);
    // Values 0 to 2 are both progress and status index, so they are shown directly: 1 selects the
    // FINDING text. The check stops there because 5 and 6 mean FOUND_FAILED and FOUND here, but
    // ALL_IN and FAILED as a Status. Values 3 and 4 are ignored.
    if (event.a >= NetworkStateSet::MATCHMAKING && event.a <= NetworkStateSet::STILL_FINDING)
        getSet()->showStatus(NetworkStateSet::Status(event.a));
    else if (event.a == FOUND_FAILED)
        openState(stateWithId(NETWORK_SETUP_FAILED));
    else if (event.a == FOUND)
        openState(stateWithId(NETWORK_MAKE_CONNECTIONS));
}

// A missing wrangler is reported by posting the event that handleEvent already turns into the
// failure screen, so both kinds of failure take one path.
void NetworkMakeConnectionsState::enter() {
    if (NetworkWrangler* manager = wrangler())
        manager->connect();
    else
        EMEventQueue::postToCurrent({EVENT_CONNECT_FAILED, 0, 0, 0});
    getSet()->showStatus(NetworkStateSet::CONNECTING);
}

// Runs on EVENT_CONNECTED: builds this player's record from the user and the wrangler, then has
// the stage create the session.
void NetworkMakeConnectionsState::startSession() {
    User* user = setupUser();
    NetworkWrangler* manager = wrangler();
    if (user == nullptr || manager == nullptr)
        return openState(stateWithId(NETWORK_SETUP_FAILED));
    NetworkPlayerRecord record;
    record.name = NetworkPlayerName(*user);
    record.playerIndex = int16_t(manager->getOwnIndex());
    record.singleTry = user->singleTry;
    record.packId = user->getCurrentPack();
    // The stage needs no null test, since the wrangler found above came from it. The peer count
    // leaves out this player, hence the one added: three peers make a session of four.
    getBaseScene()->getGameStage()->createNetworkSession(record, manager->getPeerCount() + 1);
    // Only the host posts the hello, and it goes through the queue, so it is sent from handleEvent
    // once the session exists.
    if (manager->isHost())
        EMEventQueue::postToCurrent({EVENT_SESSION_HELLO, 0, 0, 0});
}

void NetworkMakeConnectionsState::handleEvent(const EMEvent& event) {
    switch (event.type) {
    case EVENT_CONNECTED:
        return startSession();
    case EVENT_SESSION_HELLO:
        if (NetworkSession* open = session())
            open->sendHello();
        return;
    case EVENT_RECORD_SENT:
        return openState(stateWithId(NETWORK_GET_ALL_PREFS));
    case EVENT_CONNECT_FAILED:
        return openState(stateWithId(NETWORK_SETUP_FAILED));
    default:
        BaseNetworkState::handleEvent(event);
    }
}

void NetworkGetAllPrefsState::enter() {
    getSet()->showStatus(NetworkStateSet::SWAPPING);
}

void NetworkGetAllPrefsState::exit() {
    timer_.reset();
}

void NetworkGetAllPrefsState::handleEvent(const EMEvent& event) {
    switch (event.type) {
    // The last record does not start the game at once: the ALL_IN text stays up for the 1000 ms
    // pause, and the timer's event then changes the scene. Cancel, a leaving peer or a failed
    // connection is still handled during the pause. A repeated event replaces the timer and starts
    // the pause again.
    case EVENT_ALL_RECORDS: {
        getSet()->showStatus(NetworkStateSet::ALL_IN);
        timer_ = std::make_unique<Timer>(getBaseScene()->getGameStage());
        const EMEvent done{EVENT_STATE_TIMER, 0, 0, 0};
        timer_->start(ALL_IN_PAUSE, &done, nullptr);
        return;
    }
    case EVENT_STATE_TIMER: {
        const User* user = setupUser();
        return goToScene(Stage::SceneIndex(modeInfo(gameModeOf(user)).scene));
    }
    case EVENT_CONNECT_FAILED:
        return openState(stateWithId(NETWORK_SETUP_FAILED));
    default:
        BaseNetworkState::handleEvent(event);
    }
}

void NetworkSetupFailedState::enter() {
    getSet()->showStatus(NetworkStateSet::FAILED);
    getSet()->showComputerButton(true);
    // Whatever step failed, its session and queued events end here. Later events go to
    // BaseNetworkState, as this state has no handler of its own.
    getSet()->closeNetwork();
}

// The set is made first because each state's constructor adds itself to it. The states keep a
// plain pointer to it, so the caller must hold the returned set for as long as they can run.
std::unique_ptr<NetworkStateSet> registerNetworkStates(EMContext& context, SetupScene* scene) {
    auto set = std::make_unique<NetworkStateSet>(
        &context.getLevels(), SetupScene::layoutOf(SetupFields::NETWORK_LAYOUT),
        SetupScene::layoutOf(SetupFields::NETWORK_SECOND_LAYOUT), scene);
    context.registerState(new NetworkMatchmakingState(scene, set.get()), NETWORK_MATCHMAKING);
    context.registerState(new NetworkMakeConnectionsState(scene, set.get()),
                          NETWORK_MAKE_CONNECTIONS);
    context.registerState(new NetworkGetAllPrefsState(scene, set.get()), NETWORK_GET_ALL_PREFS);
    context.registerState(new NetworkSetupFailedState(scene, set.get()), NETWORK_SETUP_FAILED);
    return set;
}
