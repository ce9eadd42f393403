/*
 * Opens the set-up screen, filling its pack list and mode group from the first signed-in user, and
 * builds the state machine behind it. The layouts and web pages come from one script:
 * setupScript() finds it, layoutOf() takes a layout reference from it by key, and copyPage()
 * copies a page out of it. SetupContext looks the dialog layouts up while it is constructed and
 * hands each to its state, which builds the dialog only on entry.
 */
#include "game/flow/setup/SetupScene.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/uu/UUStrings.h"
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/GameWide.h"
#include "game/content/questions/UserList.h"
#include "game/content/widgets/RadioButtonGroup.h"
#include "game/flow/program/EditionScripts.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/setup/GameStartDialogs.h"
#include "game/flow/setup/NetworkSetupStates.h"
#include "game/flow/setup/PreferencesDialogs.h"
#include "game/flow/setup/SetupLists.h"
#include "game/flow/setup/SetupStates.h"

namespace {

// The text of the key's first row, empty when there is none.
void copyPage(const MMScriptHandle& script, uint16_t key, char* page) {
    // Row -1 stands for both no data and no such key and must not reach getText(); the page then
    // becomes an empty string.
    const int32_t row = script.hasData() ? script.findField(key, 0, 0) : -1;
    const char* text = row >= 0 ? script.getText(row, 2) : nullptr;
    UUCopyString(text != nullptr ? text : "", page, int32_t(SetupScene::PAGE_SIZE));
}

uint32_t layoutId(uint16_t key) {
    return static_cast<uint32_t>(SetupScene::layoutOf(key));
}

} // namespace

int32_t SetupScene::setupScript() {
    return editionScript(GameScripts::SETUP_TABLE);
}

int32_t SetupScene::layoutOf(uint16_t key) {
    const int32_t script = setupScript();
    // The -1 is passed on before the cast, which would otherwise turn it into script id
    // 4294967295.
    return script >= 0 ? fieldScriptRef(uint32_t(script), key, 0) : -1;
}

void SetupScene::open() {
    createLayout(layoutId(SetupFields::SCREEN_LAYOUT));
    // The user may be missing: the screen still opens, with the packs listed but neither a pack
    // nor a mode selected here.
    const UserList* users = UserList::current();
    User* user = users != nullptr ? users->getFirstSignedInUser() : nullptr;
    ScrollingListMolecule* list = nullptr;
    if (GameWide::packManager != nullptr && getLayout()->findScrollingList(PACK_LIST, list)) {
        fillPackList(*GameWide::packManager, *list);
        // Selected after the fill, because fillPackList() removes the old rows; the row is found
        // by its value, the pack id, not by its position.
        if (user != nullptr)
            list->selectValue(int32_t(user->getCurrentPack()));
    }
    RadioButtonGroup* modes = nullptr;
    if (user != nullptr && getLayout()->findRadioGroup(GAME_MODE_GROUP, modes))
        modes->selectValue(user->gameMode);
    const int32_t script = setupScript();
    MMScriptHandle handle;
    if (script >= 0)
        handle.open(uint32_t(script));
    // The pages are copied into the scene's own buffers, so they can be read after the handle is
    // closed. Without a script the handle was not opened and both pages become empty.
    copyPage(handle, SetupFields::WEB_PAGE, webPage_);
    copyPage(handle, SetupFields::DOWNLOAD_PAGE, downloadPage_);
    handle.close();
    // Comes last, so that the layout, the selections and both pages are ready for the states.
    BaseScene::open();
}

std::unique_ptr<EMContext> SetupScene::createContext() {
    return std::make_unique<SetupContext>(this);
}

SetupContext::SetupContext(SetupScene* scene) : EMContext(scene) {
    const auto layout = [](uint16_t key) { return SetupScene::layoutOf(key); };
    registerState(new SetupSceneState(scene), SETUP_SCENE_STATE);
    registerState(new SetupConfirmQuitDialogState(scene, layout(SetupFields::QUIT_LAYOUT)),
                  SETUP_CONFIRM_QUIT);
    registerState(new PreferencesDialogState(scene, layout(SetupFields::PREFERENCES_LAYOUT)),
                  PREFERENCES_DIALOG);
    registerState(new EnterPasswordDialogState(scene, layout(SetupFields::ENTER_PASSWORD_LAYOUT)),
                  ENTER_PASSWORD_DIALOG);
    registerState(new ChangePasswordDialogState(scene, layout(SetupFields::CHANGE_PASSWORD_LAYOUT)),
                  CHANGE_PASSWORD_DIALOG);
    registerState(new BadPasswordDialogState(scene, layout(SetupFields::BAD_PASSWORD_LAYOUT)),
                  BAD_PASSWORD_DIALOG);
    // One class serves both wrong-password dialogs; the layout and the id tell them apart.
    registerState(
        new BadPasswordDialogState(scene, layout(SetupFields::BAD_CHANGE_PASSWORD_LAYOUT)),
        BAD_CHANGE_PASSWORD_DIALOG);
    // The three splash ids are the splashDialog values of MODE_INFO. SetupSceneState pushes the
    // splashDialog of the user's mode, so each of these dialogs has to stay registered under that
    // value.
    registerState(
        new TraditionalSplashDialogState(scene, layout(SetupFields::TRADITIONAL_SPLASH_LAYOUT)),
        TRADITIONAL_SPLASH_DIALOG);
    registerState(
        new ChallengeSplashDialogState(scene, layout(SetupFields::CHALLENGE_SPLASH_LAYOUT)),
        CHALLENGE_SPLASH_DIALOG);
    registerState(
        new CompetitionSplashDialogState(scene, layout(SetupFields::COMPETITION_SPLASH_LAYOUT)),
        COMPETITION_SPLASH_DIALOG);
    registerState(new ConnectivityDialogState(scene, layout(SetupFields::CONNECTIVITY_LAYOUT)),
                  CONNECTIVITY_DIALOG);
    registerState(
        new KeyboardSignInDialogState(scene, layout(SetupFields::KEYBOARD_SIGN_IN_LAYOUT)),
        KEYBOARD_SIGN_IN_DIALOG);
    registerState(
        new InternetSignInDialogState(scene, layout(SetupFields::INTERNET_SIGN_IN_LAYOUT)),
        INTERNET_SIGN_IN_DIALOG);
    registerState(
        new ComputerOpponentDialogState(scene, layout(SetupFields::COMPUTER_OPPONENT_LAYOUT)),
        COMPUTER_OPPONENT_DIALOG);
    registerState(new DownloadPatchDialogState(scene, layout(SetupFields::DOWNLOAD_PATCH_LAYOUT)),
                  DOWNLOAD_PATCH_DIALOG);
    // The network states, ids 13 to 16, are registered by this call, and the context is given the
    // set it returns.
    setOwnedSet(registerNetworkStates(*this, scene));
}
