/*
 * Runs the dialogs that lead from a mode's splash to its game scene. Each dialog handles its own
 * events, passes the rest to BaseSetupState, and moves on by opening another state by id or by
 * calling startGame. The connectivity dialog is the hub: its apply stores the choices and opens
 * the keyboard, network or opponent dialog, and cancelling any of those returns to it. Choices
 * travel through the user record, GameStartChoice and ComputerOpponentChoice, so they must be
 * written before the next state opens or the game starts.
 */
#include "game/flow/setup/GameStartDialogs.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/uu/UURandom.h"
#include "game/content/players/ComputerOpponentChoice.h"
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/UserList.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/OneLineTextEditMolecule.h"
#include "game/content/widgets/RadioButtonGroup.h"
#include "game/content/widgets/ScrollingListMolecule.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/events/EMEventType.h"
#include "game/events/StageWorld.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"
#include "game/flow/setup/SetupLists.h"
#include "game/flow/setup/SetupScene.h"
#include "game/network/NetworkSettings.h"
#include "game/network/NetworkWrangler.h"

#include <algorithm>

namespace {

// Control states given to changeState and compared with getState. The layout can still find a
// hidden control, so cycleFocus and toggleOpponent test for HIDDEN themselves.
constexpr int32_t HIDDEN = 0, SHOWN = 1;

bool isCancel(const EMEvent& event) {
    return event.type == EVENT_CANCEL || event.type == EVENT_KEY_CANCEL;
}
// The button event differs between dialogs (play, OK, download), while the accept key is common to
// them.
bool isAccept(const EMEvent& event, int32_t button) {
    return event.type == button || event.type == EVENT_KEY_ACCEPT;
}

// '0' and any byte that is not a digit count as false.
bool flagByte(char byte) {
    return byte >= '1' && byte <= '9';
}

// The splash dialog the connectivity dialog goes back to.
int32_t splashOf(const User* user) {
    return modeInfo(gameModeOf(user)).splashDialog;
}

} // namespace

GameStartChoice& GameStartChoice::get() {
    static GameStartChoice choice;
    return choice;
}

// With "A=1\r\nB=0", the first "=" leads to '1', so internet is true; the two line-break bytes are
// skipped, 'B' is passed over, and the next "=" leads to '0', so localNetwork is false. With "A=0"
// alone, internet is false and localNetwork keeps its default of true.
NetworkFlags parseNetworkFlags(std::string_view text) {
    NetworkFlags flags;
    size_t at = text.find('=');
    // The increment moves from the "=" to its flag byte. Text without an "=", or ending in one,
    // returns both defaults.
    if (at == std::string_view::npos || ++at >= text.size())
        return flags;
    flags.internet = flagByte(text[at++]);
    while (at < text.size() && (text[at] == '\r' || text[at] == '\n'))
        ++at;
    if (at >= text.size())
        return flags;
    at = text.find('=', at + 1); // the byte after the line breaks is passed over
    if (at != std::string_view::npos && ++at < text.size())
        flags.localNetwork = flagByte(text[at]);
    return flags;
}

// Callers finish writing the user's record and the opponent choice before this, because the game
// scene reads them when it opens.
void startGame(State& state, int32_t gameMode) {
    state.goToScene(Stage::SceneIndex(modeInfo(gameMode).scene));
}

void TraditionalSplashDialogState::handleEvent(const EMEvent& event) {
    if (isCancel(event))
        closeState();
    else if (isAccept(event, EVENT_PLAY))
        startGame(*this, GAME_MODE_TRADITIONAL);
    else
        BaseSetupState::handleEvent(event);
}

void ChallengeSplashDialogState::handleEvent(const EMEvent& event) {
    if (isCancel(event)) {
        closeState();
    } else if (isAccept(event, EVENT_PLAY)) {
        // Play from the splash replaces an arrangement stored by an earlier visit to the
        // connectivity dialog. Going through Options instead leaves the arrangement to that
        // dialog's apply.
        if (User* user = setupUser())
            user->setPlayArrangement(0);
        startGame(*this, GAME_MODE_CHALLENGE);
    } else if (event.type == EVENT_OPTIONS) {
        openState(stateWithId(CONNECTIVITY_DIALOG));
    } else {
        BaseSetupState::handleEvent(event);
    }
}

void CompetitionSplashDialogState::handleEvent(const EMEvent& event) {
    if (isCancel(event)) {
        closeState();
    } else if (isAccept(event, EVENT_PLAY)) {
        if (User* user = setupUser()) {
            user->setPlayArrangement(User::COMPUTER_OPPONENTS);
            user->playerCount = 2;
        }
        ComputerOpponentChoice& opponents = ComputerOpponentChoice::get();
        // The reset must precede setChosen, since it clears the flags. If character 4 is drawn,
        // the count is 1 and only flag 4 is set, so the choice is already complete and the
        // opponent dialog is not needed.
        opponents.reset(1);
        opponents.setChosen(GameRandom().range(0, ComputerOpponentChoice::CHARACTERS - 1), 1);
        startGame(*this, GAME_MODE_COMPETITION);
    } else if (event.type == EVENT_OPTIONS) {
        openState(stateWithId(CONNECTIVITY_DIALOG));
    } else {
        BaseSetupState::handleEvent(event);
    }
}

void ConnectivityDialogState::enter() {
    BaseSetupDialogState::enter();
    User* user = setupUser();
    RadioButtonGroup* group = nullptr;
    if (user != nullptr && getLayout()->findRadioGroup(PLAYER_COUNT_GROUP, group))
        group->selectValue(user->playerCount);
    // Buttons are enabled or disabled before a value is selected, so that the check on the
    // selected button below sees their final state. Internet play needs both the network states
    // and the user list's permission.
    if (getLayout()->findRadioGroup(ARRANGEMENT_GROUP, group)) {
        const int32_t arrangement = user != nullptr ? user->getPlayArrangement() : 0;
        const bool network = networkPlayAvailable();
        group->setButtonEnabled(User::LOCAL_NETWORK, network);
        group->setButtonEnabled(User::INTERNET,
                                network && users() != nullptr && users()->internetAllowed());
        group->selectValue(arrangement < User::THIS_MACHINE ||
                                   arrangement > User::COMPUTER_OPPONENTS
                               ? int32_t(User::THIS_MACHINE)
                               : arrangement);
        // A stored arrangement can be in range and still be unavailable, such as Internet play on
        // a machine without the network states. The selection then falls back to this machine, as
        // it does when nothing got selected.
        if (group->getSelected() < 0 || !group->getVisual(group->getSelected())->isEnabled())
            group->selectValue(User::THIS_MACHINE);
    }
    TextBoxMolecule* note = nullptr;
    if (getLayout()->findTextBox(NETWORK_NOTE, note))
        note->changeState(networkPlayAvailable() ? HIDDEN : SHOWN);
    // Comes last because it reads the arrangement selected above.
    updatePlayerCountButtons();
}

// The matchmaking state serves as the sign: if no state is registered under its id, network play
// is treated as unavailable.
bool ConnectivityDialogState::networkPlayAvailable() const {
    return stateWithId(NETWORK_MATCHMAKING) != nullptr;
}

// Returns the event value carried by the selected button, not its position in the group. A missing
// group or an empty selection gives -1, which apply rejects as a player count.
int32_t ConnectivityDialogState::selectedValue(uint16_t code) const {
    RadioButtonGroup* group = nullptr;
    if (!getLayout()->findRadioGroup(code, group) || group->getSelected() < 0)
        return -1;
    return group->getMouse(group->getSelected())->getEventValue();
}

void ConnectivityDialogState::updatePlayerCountButtons() {
    const int32_t arrangement = selectedValue(ARRANGEMENT_GROUP);
    const bool many = arrangement != User::LOCAL_NETWORK && arrangement != User::INTERNET;
    RadioButtonGroup* group = nullptr;
    if (!getLayout()->findRadioGroup(PLAYER_COUNT_GROUP, group))
        return;
    group->setButtonEnabled(3, many);
    group->setButtonEnabled(4, many);
}

NetworkFlags ConnectivityDialogState::readNetworkFlags() {
    return parseNetworkFlags(NetworkReadIni());
}

// Does nothing when the scene has no stage or the stage has no wrangler.
void ConnectivityDialogState::setNetworkPeers(int32_t peers) {
    Stage* stage = getBaseScene()->getGameStage();
    if (NetworkWrangler* wrangler = stage != nullptr ? stage->getNetworkWrangler() : nullptr)
        wrangler->setPeerCount(uint16_t(peers));
}

// Both selections are checked before anything is written, so an unusable one leaves the user
// record, the peers and the open dialog as they were.
void ConnectivityDialogState::apply() {
    User* user = setupUser();
    const int32_t players = selectedValue(PLAYER_COUNT_GROUP);
    const int32_t choice = selectedValue(ARRANGEMENT_GROUP);
    if (user == nullptr || players < 1 || players > GameStartChoice::MAX_KEYBOARD_PLAYERS ||
        choice < User::THIS_MACHINE || choice > User::COMPUTER_OPPONENTS)
        return;
    user->playerCount = int16_t(players);
    user->setPlayArrangement(choice);
    // The network flags are read only for the two network choices; the other branches do not look
    // at them.
    const NetworkFlags flags = choice == User::LOCAL_NETWORK || choice == User::INTERNET
                                   ? readNetworkFlags()
                                   : NetworkFlags{};
    GameStartChoice& start = GameStartChoice::get();
    switch (choice) {
    case User::THIS_MACHINE:
        start.keyboardPlayers = uint16_t(players);
        openState(stateWithId(KEYBOARD_SIGN_IN_DIALOG));
        break;
    case User::LOCAL_NETWORK:
        // Peers exclude this machine: three players make two peers. The count is set before the
        // next state opens, and also when that state turns out to be the download note.
        setNetworkPeers(players - 1);
        openState(stateWithId(flags.localNetwork && networkPlayAvailable()
                                  ? NETWORK_MATCHMAKING
                                  : DOWNLOAD_PATCH_DIALOG));
        break;
    case User::INTERNET:
        setNetworkPeers(players - 1);
        openState(stateWithId(flags.internet && networkPlayAvailable() ? INTERNET_SIGN_IN_DIALOG
                                                                       : DOWNLOAD_PATCH_DIALOG));
        break;
    default:
        // A game against the computer has at least one computer opponent.
        ComputerOpponentChoice::get().reset(uint16_t(std::max(players - 1, 1)));
        // The opponent dialog takes its number to choose from this count on entry, so the reset
        // has to come first. Four players leave three opponents to choose; one player still gets
        // one.
        openState(stateWithId(COMPUTER_OPPONENT_DIALOG));
    }
}

// A change of player count needs no work and is dropped here, because apply reads the group itself
// on OK. A change of arrangement must refresh which player counts are enabled.
void ConnectivityDialogState::handleEvent(const EMEvent& event) {
    if (isCancel(event))
        openState(stateWithId(splashOf(setupUser())));
    else if (isAccept(event, EVENT_OK))
        apply();
    else if (event.type == EVENT_ARRANGEMENT)
        updatePlayerCountButtons();
    else if (event.type != EVENT_PLAYER_COUNT)
        BaseSetupState::handleEvent(event);
}

// The packs_ array has no initialiser in the class, so it is filled here and getPack returns a
// defined value even before the first enter. 0xFFFFFFFF stands in when there is no pack manager.
KeyboardSignInDialogState::KeyboardSignInDialogState(BaseScene* scene, int32_t layoutScript)
    : BaseSetupDialogState(scene, layoutScript) {
    const uint32_t pack = packs() != nullptr ? packs()->getDefaultPackId() : 0xFFFFFFFF;
    std::fill(std::begin(packs_), std::end(packs_), pack);
}

void KeyboardSignInDialogState::enter() {
    BaseSetupDialogState::enter();
    for (int32_t i = 0; i < FURTHER_PLAYERS; ++i)
        getLayout()->findEditField(FIRST_NAME_FIELD + i, fields_[i]);
    getLayout()->findScrollingList(USER_LIST, users_);
    getLayout()->findScrollingList(PACK_LIST, packList_);
    // Never more players than there are places to sign in.
    playerCount_ = int16_t(
        std::clamp<int32_t>(GameStartChoice::get().keyboardPlayers, 1,
                            std::min(FURTHER_PLAYERS + 1, int32_t(UserList::kMaxSignedIn))));
    UserList* list = users();
    if (list != nullptr && users_ != nullptr)
        fillNameList(*list, *users_);
    if (packs() != nullptr && packList_ != nullptr)
        fillPackList(*packs(), *packList_);
    // Field i belongs to signed-in user i + 1, since user 0 is the first player and has no field
    // here. With two players, field 0 stays and fields 1 and 2 are hidden.
    for (int32_t i = playerCount_ - 1; i < FURTHER_PLAYERS; ++i)
        hideEditField(FIRST_NAME_FIELD + i);
    const uint32_t defaultPack = packs() != nullptr ? packs()->getDefaultPackId() : 0xFFFFFFFF;
    for (int32_t i = 1; i < playerCount_; ++i) {
        User* signedIn =
            list != nullptr && list->signedInCount() > i ? list->getSignedInUser(i) : nullptr;
        if (fields_[i - 1] != nullptr)
            fields_[i - 1]->setText(signedIn != nullptr ? signedIn->getName() : "");
        packs_[i - 1] = signedIn != nullptr ? signedIn->getCurrentPack() : defaultPack;
    }
    // The focus is set before selectPack below, which stores the pack under the focused player;
    // with field 0 active, packs_[0] is written back to its own place.
    if (fields_[0] != nullptr && playerCount_ > 1)
        fields_[0]->activate();
    selectPack(packs_[0]);
    User* second =
        list != nullptr && list->signedInCount() > 1 ? list->getSignedInUser(1) : nullptr;
    showProgressForRow(second != nullptr ? list->findUser(second->getName()) : int16_t(-1));
    // Signing out must wait until the names, packs and progress of the further players have been
    // read from the signed-in users. From here on the fields and packs_ hold them, and accept
    // signs the players in again.
    if (list != nullptr)
        list->signOutExtraUsers();
}

// These pointers are borrowed from the layout and looked up again by enter. Clearing them makes
// the null checks in the other methods hold between visits.
void KeyboardSignInDialogState::exit() {
    std::fill(std::begin(fields_), std::end(fields_), nullptr);
    users_ = packList_ = nullptr;
    BaseSetupDialogState::exit();
}

OneLineTextEditMolecule* KeyboardSignInDialogState::focusedField() const {
    OneLineTextEditMolecule* field = nullptr;
    getLayout()->getActiveEditField(field);
    return field;
}

// Any id other than the first two fields gives 2, including the -1 left when no field is active,
// so the result can index packs_ without a check.
int32_t KeyboardSignInDialogState::focusedPlayer() const {
    int32_t id = -1;
    getLayout()->getActiveEditFieldId(id);
    return id == FIRST_NAME_FIELD ? 0 : id == FIRST_NAME_FIELD + 1 ? 1 : 2;
}

// Shows the pack in the list and also records it for the focused player. Code that only needs to
// show a stored pack calls selectValue directly.
void KeyboardSignInDialogState::selectPack(uint32_t packId) {
    if (packList_ != nullptr)
        packList_->selectValue(int32_t(packId));
    packs_[focusedPlayer()] = packId;
}

// A row outside the user list, such as -1 for an unknown name, passes a null user on to
// showPackProgress.
void KeyboardSignInDialogState::showProgressForRow(int16_t row) {
    UserList* list = users();
    if (packList_ == nullptr)
        return;
    User* user =
        list != nullptr && row >= 0 && row < list->userCount() ? list->getUserAt(row) : nullptr;
    showPackProgress(*packList_, user);
}

// From the third field, or with no active field, the focus goes to the first. A hidden or missing
// next field also leads there: with three players, field 2 is hidden, so the focus alternates
// between fields 0 and 1.
void KeyboardSignInDialogState::cycleFocus() {
    int32_t id = -1;
    getLayout()->getActiveEditFieldId(id);
    const int32_t next = id == FIRST_NAME_FIELD       ? FIRST_NAME_FIELD + 1
                         : id == FIRST_NAME_FIELD + 1 ? FIRST_NAME_FIELD + 2
                                                      : FIRST_NAME_FIELD;
    OneLineTextEditMolecule* field = nullptr;
    if (!getLayout()->findEditField(next, field) || field->getState() == HIDDEN)
        getLayout()->findEditField(FIRST_NAME_FIELD, field);
    if (field != nullptr)
        field->activate();
}

void KeyboardSignInDialogState::accept() {
    UserList* list = users();
    if (list == nullptr)
        return;
    for (int32_t i = 0; i + 1 < playerCount_; ++i) {
        UserName name = trimUserName(fields_[i] != nullptr ? fields_[i]->getText() : "");
        // A blank field takes the name selected in the user list, or the default player name when
        // nothing is selected there.
        if (name[0] == 0) {
            const char* chosen = users_ != nullptr ? users_->getSelectedText() : nullptr;
            name = trimUserName(chosen != nullptr ? chosen : list->defaultPlayerName());
        }
        // Only a user who was signed in gets the pack.
        if (!signInUser(*list, name.data()))
            break;
        if (User* user = list->getSignedInUser(i + 1))
            user->setCurrentPack(packs_[i]);
    }
    // Reached also when a sign-in fails and ends the loop early; the game then starts with the
    // users signed in so far.
    startGame(*this, gameModeOf(setupUser()));
}

void KeyboardSignInDialogState::handleEvent(const EMEvent& event) {
    UserList* list = users();
    OneLineTextEditMolecule* field = focusedField();
    switch (event.type) {
    case EVENT_CANCEL:
    case EVENT_KEY_CANCEL:
        if (list != nullptr)
            list->signOutExtraUsers();
        openState(stateWithId(CONNECTIVITY_DIALOG));
        break;
    case EVENT_OK:
    case EVENT_KEY_ACCEPT:
        accept();
        break;
    case EVENT_USER_ROW: {
        const char* text = users_ != nullptr ? users_->getSelectedText() : nullptr;
        if (text == nullptr || list == nullptr)
            break;
        if (field != nullptr)
            field->setText(text);
        // Choosing a known user brings that user's own pack along, replacing the pack held for the
        // focused player.
        selectPack(list->getPackOfUserNamed(text));
        showProgressForRow(list->findUser(text));
        break;
    }
    case EVENT_PACK_CHOSEN:
        selectPack(uint32_t(event.a));
        break;
    case EVENT_FOCUS:
        // The lists are shared by all the name fields, so on a change of focus they are moved to
        // the newly focused player's name, stored pack and progress.
        if (field != nullptr && list != nullptr) {
            const int16_t row = list->findUser(field->getText());
            if (users_ != nullptr)
                users_->selectRow(row);
            if (packList_ != nullptr)
                packList_->selectValue(int32_t(packs_[focusedPlayer()]));
            showProgressForRow(row);
        }
        break;
    case EVENT_KEY_NEXT_FIELD:
        cycleFocus();
        break;
    default:
        BaseSetupState::handleEvent(event);
    }
}

void InternetSignInDialogState::enter() {
    BaseSetupDialogState::enter();
    ScrollingListMolecule* list = nullptr;
    // Zeroed before the early return, so that without a name list the row check in handleEvent
    // refuses every row.
    names_ = 0;
    if (!getLayout()->findScrollingList(NAME_LIST, list))
        return;
    list->removeAllRows();
    MMScriptHandle script(SCREEN_NAMES_SCRIPT);
    // names_ is both the index of the name looked for and the running count. The loop stops at the
    // first index with no field, so three names leave names_ at 3 and rows 0 to 2 valid.
    for (int32_t row;
         script.hasData() && (row = script.findField(ScreenNamesFields::NAMES, 0, names_)) >= 0;
         ++names_) {
        const char* name = script.getText(row, 2);
        list->addTextRow(name != nullptr ? name : "", names_);
    }
    if (User* user = setupUser())
        list->selectRow(user->screenNameIndex);
}

void InternetSignInDialogState::handleEvent(const EMEvent& event) {
    ScrollingListMolecule* list = nullptr;
    if (isCancel(event)) {
        openState(stateWithId(CONNECTIVITY_DIALOG));
    } else if (isAccept(event, EVENT_OK)) {
        openState(stateWithId(NETWORK_MATCHMAKING));
    } else if (event.type == EVENT_USER_ROW) {
        // Only a name the list offers.
        User* user = setupUser();
        if (user == nullptr || event.a < 0 || event.a >= names_)
            return;
        user->screenNameIndex = int16_t(event.a);
        if (getLayout()->findScrollingList(NAME_LIST, list))
            list->selectRow(int16_t(event.a));
    } else {
        BaseSetupState::handleEvent(event);
    }
}

// Relies on ComputerOpponentChoice having been reset just before this state opens, as the
// connectivity dialog's apply does: toChoose_ starts at the full count, which matches only if no
// flag is set.
void ComputerOpponentDialogState::enter() {
    BaseSetupDialogState::enter();
    toChoose_ = int16_t(ComputerOpponentChoice::get().getCount());
    TextBoxMolecule* text = nullptr;
    if (getLayout()->getFirstTextBox(text))
        text->getVisual()->selectText(toChoose_);
    ButtonMolecule* host = nullptr;
    // Character 2 is offered only in modes whose hostOpponent is set. Hiding the button is enough
    // to exclude it, because toggleOpponent ignores hidden buttons.
    if (!modeInfo(gameModeOf(setupUser())).hostOpponent &&
        getLayout()->findButtonWithValue(EVENT_OPPONENT_TOGGLE, 2, host))
        host->changeState(HIDDEN);
}

// toChoose_ counts down as opponents are picked and up as they are dropped. With a count of 2,
// picking 0 leaves 1, dropping 0 restores 2, and picking 0 and then 4 reaches 0 and starts the
// game at once, without an OK.
void ComputerOpponentDialogState::toggleOpponent(int32_t character) {
    ButtonMolecule* button = nullptr;
    if (character < 0 || character >= ComputerOpponentChoice::CHARACTERS ||
        !getLayout()->findButtonWithValue(EVENT_OPPONENT_TOGGLE, uint32_t(character), button) ||
        button->getState() == HIDDEN)
        return;
    const bool selected = !button->getVisual()->isSelected();
    // Only a new pick is refused at zero; dropping an opponent remains possible.
    if (selected && toChoose_ <= 0)
        return; // all are chosen already
    button->setSelected(selected);
    toChoose_ = int16_t(toChoose_ + (selected ? -1 : 1));
    TextBoxMolecule* text = nullptr;
    if (getLayout()->getFirstTextBox(text))
        text->getVisual()->selectText(toChoose_);
    ComputerOpponentChoice& choice = ComputerOpponentChoice::get();
    choice.setChosen(character, selected ? 1 : 0);
    if (choice.countChosen() == choice.getCount())
        startGame(*this, gameModeOf(setupUser()));
}

void ComputerOpponentDialogState::handleEvent(const EMEvent& event) {
    if (isCancel(event))
        openState(stateWithId(CONNECTIVITY_DIALOG));
    else if (event.type == EVENT_OPPONENT_TOGGLE)
        toggleOpponent(event.a);
    else
        BaseSetupState::handleEvent(event);
}

DownloadPatchDialogState::DownloadPatchDialogState(BaseScene* scene, int32_t layoutScript)
    : BaseSetupDialogState(scene, layoutScript) {
    // The browser is looked up once, when the state is constructed, ahead of any openUrl call.
    opener_.findBrowser();
}

void DownloadPatchDialogState::handleEvent(const EMEvent& event) {
    if (isCancel(event)) {
        openState(stateWithId(CONNECTIVITY_DIALOG));
    } else if (isAccept(event, EVENT_DOWNLOAD)) {
        // The browser opens only while the game may go on the Internet.
        if (users() != nullptr && users()->internetAllowed() && getSetupScene() != nullptr)
            opener_.openUrl(getSetupScene()->getDownloadPage());
        // Returns to the connectivity dialog whether or not a page was opened.
        openState(stateWithId(CONNECTIVITY_DIALOG));
    } else {
        BaseSetupState::handleEvent(event);
    }
}
