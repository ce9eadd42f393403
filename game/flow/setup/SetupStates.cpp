/*
 * Runs the set-up screen and its quit question, and gives the other set-up dialogs their base.
 * SetupSceneState turns control events into changes of the current user (mode, pack) or into a
 * dialog pushed by id. The user, the user list and the pack manager are fetched anew on each use
 * instead of being kept, so the states share them without holding pointers. Events that a state
 * does not handle go to BaseSetupState, which rescans the packs on activation and passes the rest
 * to State.
 */
#include "game/flow/setup/SetupStates.h"

#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/GameWide.h"
#include "game/content/questions/UserList.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/InputGrabberMolecule.h"
#include "game/content/widgets/OneLineTextEditMolecule.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/events/EMEventType.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"
#include "game/flow/setup/SetupLists.h"
#include "game/flow/setup/SetupScene.h"

#include <new>

BaseSetupState::BaseSetupState(BaseScene* scene) : State(scene) {}

void BaseSetupState::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_APPLICATION_ACTIVATED)
        refreshPackList();
    else
        State::handleEvent(event);
}

SetupScene* BaseSetupState::getSetupScene() const {
    return dynamic_cast<SetupScene*>(getBaseScene());
}

void BaseSetupState::refreshPackList() {
    GamePackManager* manager = packs();
    ScrollingListMolecule* list = nullptr;
    // Without a manager, a scene layout or its pack list nothing happens, not even the scan.
    if (manager == nullptr || sceneLayout() == nullptr ||
        !sceneLayout()->findScrollingList(SetupScene::PACK_LIST, list))
        return;
    // The order matters: the scan settles which packs there are, the fill replaces the rows, and
    // only then can gauges and selection be put on the new rows.
    manager->scan();
    fillPackList(*manager, *list);
    User* user = setupUser();
    showPackProgress(*list, user);
    if (user != nullptr)
        list->selectValue(int32_t(user->getCurrentPack()));
}

UserList* BaseSetupState::users() {
    return UserList::current();
}

GamePackManager* BaseSetupState::packs() {
    return GameWide::packManager;
}

User* BaseSetupState::setupUser() {
    return users() != nullptr ? users()->getFirstSignedInUser() : nullptr;
}

ScreenLayout* BaseSetupState::sceneLayout() const {
    return getBaseScene()->getLayout();
}

BaseSetupDialogState::BaseSetupDialogState(BaseScene* scene, int32_t layoutScript)
    : BaseSetupState(scene), layoutScript_(layoutScript) {}

BaseSetupDialogState::~BaseSetupDialogState() = default;

void BaseSetupDialogState::enter() {
    layout_ = std::make_unique<ScreenLayout>(getBaseScene(), uint32_t(layoutScript_));
}

// Does nothing when no layout was built. Afterwards layout_ is null, so editField() gives null and
// editText() an empty string.
void BaseSetupDialogState::exit() {
    if (layout_)
        layout_->destroyMolecules();
    layout_.reset();
}

OneLineTextEditMolecule* BaseSetupDialogState::editField(int32_t id) const {
    OneLineTextEditMolecule* found = nullptr;
    return layout_ != nullptr && layout_->findEditField(id, found) ? found : nullptr;
}

const char* BaseSetupDialogState::editText(int32_t id) const {
    OneLineTextEditMolecule* found = editField(id);
    return found != nullptr ? found->getText() : "";
}

// Only the state of the two molecules changes; they are not removed from the layout. To be called
// between enter() and exit(), while the layout exists.
void BaseSetupDialogState::hideEditField(int32_t id) {
    constexpr int32_t HIDDEN = 0;
    if (OneLineTextEditMolecule* field = editField(id))
        field->changeState(HIDDEN);
    TextBoxMolecule* label = nullptr;
    if (layout_->findTextBox(uint32_t(id), label))
        label->changeState(HIDDEN);
}

SetupSceneState::SetupSceneState(BaseScene* scene) : BaseSetupState(scene) {
    opener_.findBrowser();
}

void SetupSceneState::enter() {
    refreshPackList();
    // With nothrow a failed allocation leaves notifier_ null; the screen still opens, and exit()
    // checks for it.
    notifier_ = new (std::nothrow) ApplicationActivationNotifier(
        getBaseScene(), EMEvent{EVENT_APPLICATION_ACTIVATED, 0, 0, 0});
    updateWebButton();
    if (users() != nullptr)
        users()->signOutExtraUsers();
}

void SetupSceneState::exit() {
    if (notifier_ != nullptr) {
        // Deactivated before it is deleted, then cleared, so that a second exit() finds nothing to
        // do.
        notifier_->deactivate();
        delete notifier_;
        notifier_ = nullptr;
    }
}

void SetupSceneState::updateWebButton() {
    ButtonMolecule* button = nullptr;
    if (sceneLayout() != nullptr && sceneLayout()->findButtonWithValue(EVENT_WEB_PAGE, 0, button))
        button->setEnabled(users() != nullptr && users()->internetAllowed());
}

void SetupSceneState::handleEvent(const EMEvent& event) {
    User* user = setupUser();
    switch (event.type) {
    case EVENT_QUIT:
    case EVENT_KEY_CANCEL:
        pushState(stateWithId(SETUP_CONFIRM_QUIT));
        break;
    case EVENT_OK:
    case EVENT_KEY_ACCEPT: {
        refreshPackList();
        pushState(stateWithId(modeInfo(gameModeOf(user)).splashDialog));
        break;
    }
    case EVENT_GAME_MODE:
        // Accepted modes run from 0 to User::kModes - 1; any other value leaves the user's mode as
        // it was.
        if (user != nullptr && event.a >= 0 && event.a < User::kModes)
            user->gameMode = event.a;
        break;
    case EVENT_PACK_CHOSEN:
        // The row value is the pack id that fillPackList() stored as a signed number; the cast
        // turns it back into the same unsigned id.
        if (user != nullptr)
            user->setCurrentPack(uint32_t(event.a));
        break;
    case EVENT_WEB_PAGE:
        // The permission is asked for again at the click, since the button shows only what held
        // when it was last updated.
        if (users() != nullptr && users()->internetAllowed() && getSetupScene() != nullptr)
            opener_.openUrl(getSetupScene()->getWebPage());
        break;
    case EVENT_PREFERENCES:
        refreshPackList();
        pushState(stateWithId(PREFERENCES_DIALOG));
        break;
    case EVENT_DIALOG_CLOSED:
        // This screen updates the button on entry and here, so a permission changed in a dialog
        // shows once the dialog has closed.
        updateWebButton();
        break;
    default:
        BaseSetupState::handleEvent(event);
    }
}

void SetupConfirmQuitDialogState::handleEvent(const EMEvent& event) {
    switch (event.type) {
    case EVENT_YES:
    case EVENT_KEY_ACCEPT:
        goToScene(Stage::CREDITS_SCENE);
        break;
    case EVENT_NO:
    case EVENT_KEY_CANCEL:
        closeState();
        break;
    default:
        // Going through BaseSetupState keeps the pack rescan working while this question is on
        // top.
        BaseSetupState::handleEvent(event);
    }
}
