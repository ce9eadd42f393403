/*
 * Drives sign-in from the name field to the next scene. SignInState takes a typed or chosen name,
 * signs that user in and goes either to the set-up scene or to IntroPart2State, which plays a
 * chain of performances and a closing animation before it goes there too. The dialogs build their
 * own layout but reach the name field and the user list through the scene's layout, so a deletion
 * changes the screen underneath directly. Steps that must follow later, such as the end of a
 * dialog or of an animation, are posted as events.
 */
#include "game/flow/setup/SignInStates.h"

#include "framework/mm/animation/MMAnimationThread.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/questions/UserList.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/OneLineTextEditMolecule.h"
#include "game/content/widgets/ScrollingListMolecule.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"
#include "game/flow/setup/SetupLists.h"
#include "game/flow/setup/SignInScene.h"

#include <cstring>
#include <new>
#include <string>

namespace {

constexpr int32_t NAME_FIELD = 0;
// The list's control id is the same number as the event type that SignInState handles for a chosen
// row, so the two must change together.
constexpr uint16_t USER_LIST = EVENT_USER_ROW;
constexpr int32_t CLOSING_ANIMATION_LAYER = 800;
constexpr int32_t CLOSING_ANIMATION_LABEL = 1;

void post(int32_t type) {
    EMEventQueue::postToCurrent(EMEvent{type, 0, 0, 0});
}

} // namespace

// Plain text replacement, not printf: only the first %s is replaced, other percent signs stay, and
// a format without %s comes back unchanged. "Delete %s?" with "Ann" gives "Delete Ann?".
std::string fillUserName(const char* format, const char* name) {
    std::string text = format;
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

BaseSignInState::BaseSignInState(SignInScene* scene) : State(scene), signInScene_(scene) {}

// Null when the scene has no layout or the layout no such field; callers check for it. The same
// holds for the list and the button below.
OneLineTextEditMolecule* BaseSignInState::nameField() const {
    OneLineTextEditMolecule* field = nullptr;
    if (ScreenLayout* layout = signInScene_->getLayout())
        layout->findEditField(NAME_FIELD, field);
    return field;
}

ScrollingListMolecule* BaseSignInState::userList() const {
    ScrollingListMolecule* list = nullptr;
    if (ScreenLayout* layout = signInScene_->getLayout())
        layout->findScrollingList(USER_LIST, list);
    return list;
}

ButtonMolecule* BaseSignInState::deleteButton() const {
    ButtonMolecule* button = nullptr;
    if (ScreenLayout* layout = signInScene_->getLayout())
        layout->findButtonWithValue(EVENT_DELETE_USER, 0, button);
    return button;
}

void BaseSignInState::activateNameField() const {
    if (OneLineTextEditMolecule* field = nameField())
        field->activate();
}

// A missing field counts as an empty name, so signIn() then falls back to the chosen row.
UserName BaseSignInState::typedName() const {
    OneLineTextEditMolecule* field = nameField();
    return trimUserName(field != nullptr ? field->getText() : "");
}

void SignInState::enter() {
    activateNameField();
    ScrollingListMolecule* list = userList();
    UserList* users = UserList::current();
    // Only an empty list is filled, so entering again with the rows still there keeps the player's
    // selection.
    if (list != nullptr && users != nullptr && list->rowCount() == 0 && users->userCount() > 0) {
        fillNameList(*users, *list);
        // A user's index can serve as the row number because fillNameList() adds the users in
        // order from 0. A negative index selects no row.
        if (users->lastUserIndex() >= 0)
            list->selectRow(users->lastUserIndex());
    }
    updateDeleteButton();
}

void SignInState::updateDeleteButton() const {
    ScrollingListMolecule* list = userList();
    // Row values are user positions from 0 up, so a negative value means that no row is chosen and
    // there is nobody to delete.
    if (ButtonMolecule* button = deleteButton())
        button->setEnabled(list != nullptr && list->getSelectedValue() >= 0);
}

void SignInState::handleEvent(const EMEvent& event) {
    switch (event.type) {
    case EVENT_QUIT:
    case EVENT_KEY_CANCEL:
        pushState(stateWithId(CONFIRM_QUIT_DIALOG));
        break;
    case EVENT_OK:
    case EVENT_KEY_ACCEPT:
        signIn();
        break;
    case EVENT_USER_ROW:
        // Choosing a row copies its name into the field, so signIn() finds it as if it had been
        // typed.
        if (OneLineTextEditMolecule* field = nameField(); field != nullptr && userList() != nullptr)
            field->setText(userList()->getSelectedText());
        updateDeleteButton();
        break;
    case EVENT_DELETE_USER:
        // Checked here as well as through the button, since DeleteUserDialogState works on the
        // selected row.
        if (userList() != nullptr && userList()->getSelectedValue() >= 0)
            pushState(stateWithId(DELETE_USER_DIALOG));
        break;
    case EVENT_DIALOG_CLOSED:
        activateNameField();
        break;
    default:
        State::handleEvent(event);
    }
}

// The typed name; else the chosen one; else the default player's name.
void SignInState::signIn() {
    UserList* users = UserList::current();
    if (users == nullptr)
        return;
    // The typed name wins over the row: with "Ann" in the field and "Ben" chosen, Ann is signed
    // in.
    UserName name = typedName();
    if (name[0] == '\0') {
        const char* chosen = userList() != nullptr ? userList()->getSelectedText() : nullptr;
        name = trimUserName(chosen != nullptr ? chosen : users->defaultPlayerName());
    }
    // On failure the state stays as it is and the player can try again.
    if (!signInUser(*users, name.data()))
        return;
    // Only a user whose newUser is 0 skips the introduction; with no signed-in user found, the
    // introduction opens as well.
    const User* first = users->getFirstSignedInUser();
    if (first != nullptr && first->newUser == 0)
        goToScene(Stage::SETUP_SCENE);
    else
        openState(stateWithId(NEW_PLAYER_INTRODUCTION));
}

BaseSignInDialogState::BaseSignInDialogState(SignInScene* scene, int32_t layoutScriptId)
    : BaseSignInState(scene), layoutScriptId_(layoutScriptId) {}

BaseSignInDialogState::~BaseSignInDialogState() = default;

void BaseSignInDialogState::enter() {
    layout_ = std::make_unique<ScreenLayout>(getSignInScene(), uint32_t(layoutScriptId_));
}

// The molecules are destroyed while the layout still exists; a call without a layout does nothing.
void BaseSignInDialogState::exit() {
    if (layout_) {
        layout_->destroyMolecules();
        layout_.reset();
    }
}

// The event is queued, not handled here. SignInState answers it by activating the name field
// again, which gives typing back to the screen.
void BaseSignInDialogState::closeDialog() {
    post(EVENT_DIALOG_CLOSED);
    closeState();
}

void DeleteUserDialogState::enter() {
    // The base builds the layout anew on each entry, so the text box holds the original format
    // with its %s again and not the name of an earlier deletion.
    BaseSignInDialogState::enter();
    ScrollingListMolecule* list = userList();
    const char* name = list != nullptr ? list->getSelectedText() : nullptr;
    TextBoxMolecule* box = nullptr;
    if (getDialogLayout()->getFirstTextBox(box) && box->getVisual()->getText() != nullptr)
        box->getVisual()->setText(
            fillUserName(box->getVisual()->getText(), name != nullptr ? name : "").c_str());
}

void DeleteUserDialogState::handleEvent(const EMEvent& event) {
    switch (event.type) {
    case EVENT_YES:
    case EVENT_KEY_ACCEPT:
        // The deletion comes before the closing, because it still reads the selected row and the
        // name field.
        deleteSelectedUser();
        closeDialog();
        break;
    case EVENT_NO:
    case EVENT_KEY_CANCEL:
        closeDialog();
        break;
    default:
        State::handleEvent(event);
    }
}

// When the name field showed the deleted user, the row now at its place (or the one
// before, for the last) is chosen and shown; otherwise no row stays chosen.
void DeleteUserDialogState::deleteSelectedUser() {
    ScrollingListMolecule* list = userList();
    UserList* users = UserList::current();
    if (list == nullptr || users == nullptr || list->getSelectedValue() < 0)
        return;
    // The row value is the user's position in the list, and by the order of the fill also the row
    // number used below.
    const int32_t index = list->getSelectedValue();
    OneLineTextEditMolecule* field = nameField();
    const UserName typed = typedName();
    const char* selected = list->getSelectedText();
    // Compared before the refill, which removes the rows that the selected text comes from; later
    // steps use only the result. A different name typed by the player is thus left alone.
    const bool showedDeleted = selected != nullptr && std::strcmp(typed.data(), selected) == 0;
    // Cleared first, so the field stays empty when the last user has been deleted and the method
    // returns early.
    if (showedDeleted && field != nullptr)
        field->setText("");
    users->deleteUser(int16_t(index));
    // The whole list is filled again because the row values are positions: after user 1 of 0, 1, 2
    // is deleted, the former user 2 has to carry value 1.
    fillNameList(*users, *list);
    if (!showedDeleted || list->rowCount() == 0)
        return;
    // Of three rows, deleting index 1 leaves two and selects row 1, the former third; deleting
    // index 2 finds no row 2 any more and selects row 1. An empty list has already returned, so
    // the result is never -1.
    list->selectRow(int16_t(index < list->rowCount() ? index : index - 1));
    if (field != nullptr)
        field->setText(list->getSelectedText());
}

void SignInConfirmQuitDialogState::handleEvent(const EMEvent& event) {
    switch (event.type) {
    case EVENT_YES:
    case EVENT_KEY_ACCEPT:
        goToScene(Stage::CREDITS_SCENE);
        closeDialog();
        break;
    case EVENT_NO:
    case EVENT_KEY_CANCEL:
        closeDialog();
        break;
    default:
        State::handleEvent(event);
    }
}

IntroPart2State::IntroPart2State(SignInScene* scene, int32_t introRecord, int32_t closingAnimation)
    : BaseSignInState(scene), introRecord_(introRecord), closingAnimationScript_(closingAnimation) {
}

IntroPart2State::~IntroPart2State() = default;

void IntroPart2State::enter() {
    SignInScene* scene = getSignInScene();
    MMScriptHandle record(static_cast<uint32_t>(introRecord_));
    // A missing record or field leaves -1, which playNext() takes as nothing to play.
    const int32_t firstRow =
        record.hasData() ? record.findField(NewPlayerIntroductionFields::FIRST_PERFORMANCE, 0, 0)
                         : -1;
    nextPerformance_ = firstRow >= 0 ? record.getI32(firstRow, 2) : -1;
    const int32_t layoutRow =
        record.hasData() ? record.findField(NewPlayerIntroductionFields::LAYOUT, 0, 0) : -1;
    const int32_t layout = layoutRow >= 0 ? record.getScriptRef(layoutRow, 2) : -1;
    record.close();
    closingAnimation_ = nullptr;
    scene->takeKeyboardFocus();
    // The sign-in controls go before the introduction's own layout is built over the same scene.
    if (ScreenLayout* sceneLayout = scene->getLayout())
        sceneLayout->destroyMolecules();
    layout_ = std::make_unique<ScreenLayout>(scene, uint32_t(layout));
    if (CharacterManager* characters = CharacterManager::current())
        characters->loadBaseAnimations(scene);
    // With no first performance the introduction ends without the closing animation. The end is
    // posted, so the change of scene happens in handleEvent() and not in the middle of entering.
    if (!playNext())
        post(EVENT_ANIMATION_DONE);
}

// Performances are chained by consecutive ids: starting at 40 with 40, 41 and 42 present, three
// calls play them and the fourth returns false at 43. A gap in the ids therefore ends the chain.
// Each performance ends with EVENT_PERFORMANCE_DONE, which leads back here.
bool IntroPart2State::playNext() {
    CharacterManager* characters = CharacterManager::current();
    if (characters == nullptr || nextPerformance_ < 0 ||
        !characters->hasPerformance(nextPerformance_))
        return false;
    const EMEvent done{EVENT_PERFORMANCE_DONE, 0, 0, 0};
    characters->performOnRandomCharacter(nextPerformance_, &done, true, nullptr);
    ++nextPerformance_;
    return true;
}

// Without a closing animation the introduction ends at once.
void IntroPart2State::playClosingAnimation() {
    MMScriptHandle probe(static_cast<uint32_t>(closingAnimationScript_));
    if (closingAnimationScript_ >= 0 && probe.hasData())
        closingAnimation_ = new (std::nothrow)
            PauseNotifyAnimation(getSignInScene(), uint32_t(closingAnimationScript_), this, 1);
    // Covers a missing script, a script without data and a failed allocation alike; without the
    // posted event the introduction would wait for an animation that never plays.
    if (closingAnimation_ == nullptr) {
        post(EVENT_ANIMATION_DONE);
        return;
    }
    closingAnimation_->changeLayer(CLOSING_ANIMATION_LAYER);
    // The thread is started only when idle, as it may be running already. This state is passed to
    // the animation as its listener, and animationPaused() turns the pause into
    // EVENT_ANIMATION_DONE.
    if (closingAnimation_->getThread()->getState() == MMAbstractThread::IDLE)
        closingAnimation_->getThread()->start();
    closingAnimation_->play(CLOSING_ANIMATION_LABEL);
}

// The animation is stopped before the queue is cleared, so that an end event already posted, even
// during the stop, is removed and cannot ask for the scene change a second time.
void IntroPart2State::skip() {
    if (closingAnimation_ != nullptr && closingAnimation_->isPlaying()) {
        if (closingAnimation_->getThread()->getState() != MMAbstractThread::IDLE)
            closingAnimation_->getThread()->stop();
        closingAnimation_->stop();
    }
    if (EMEventQueue* queue = EMEventQueue::current())
        queue->removeTypes(EVENT_ANIMATION_DONE, EVENT_ANIMATION_DONE);
    goToScene(Stage::SETUP_SCENE);
}

void IntroPart2State::handleEvent(const EMEvent& event) {
    switch (event.type) {
    case EVENT_PERFORMANCE_DONE:
        // Each finished performance starts the next; the closing animation follows when playNext()
        // has none left.
        if (!playNext())
            playClosingAnimation();
        break;
    case EVENT_CLICK:
    case EVENT_KEY_ACCEPT:
    case EVENT_KEY_NEXT_FIELD:
    case EVENT_KEY_CANCEL:
        skip();
        break;
    case EVENT_ANIMATION_DONE:
        goToScene(Stage::SETUP_SCENE);
        break;
    default:
        State::handleEvent(event);
    }
}

void IntroPart2State::animationPaused(PauseNotifyAnimation*) {
    post(EVENT_ANIMATION_DONE);
}

// Performances are stopped before their animations are unloaded, since they play from them. The
// unloading of the base animations pairs with the loading in enter().
void IntroPart2State::exit() {
    layout_.reset();
    closingAnimation_ = nullptr;
    if (CharacterManager* characters = CharacterManager::current()) {
        characters->stopAllPerformances();
        characters->unloadBaseAnimations();
        characters->unloadPerformanceAnimations();
    }
}
