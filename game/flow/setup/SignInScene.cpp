/*
 * Opens the sign-in screen from the edition's sign-in record and registers its four states.
 * recordScript() looks a field up in two steps, from the edition to its record and from the record
 * to the script, and gives -1 when the record is missing.
 */
#include "game/flow/setup/SignInScene.h"

#include "game/content/questions/UserList.h"
#include "game/events/EMContext.h"
#include "game/flow/program/EditionScripts.h"
#include "game/flow/setup/SignInStates.h"

namespace {

class SignInContext : public EMContext {
  public:
    explicit SignInContext(SignInScene* scene) : EMContext(scene) {
        registerState(new SignInState(scene), SIGN_IN_STATE);
        registerState(
            new IntroPart2State(scene, scene->getIntroRecord(),
                                SignInScene::recordScript(SignInFields::CLOSING_ANIMATION)),
            NEW_PLAYER_INTRODUCTION);
        registerState(new DeleteUserDialogState(
                          scene, SignInScene::recordScript(SignInFields::DELETE_USER_LAYOUT)),
                      DELETE_USER_DIALOG);
        registerState(new SignInConfirmQuitDialogState(
                          scene, SignInScene::recordScript(SignInFields::CONFIRM_QUIT_LAYOUT)),
                      CONFIRM_QUIT_DIALOG);
    }
};

} // namespace

int32_t SignInScene::recordScript(uint16_t field) {
    const int32_t record = editionScript(GameScripts::SIGN_IN_TABLE);
    return record >= 0 ? fieldScriptRef(uint32_t(record), field, 0) : -1;
}

void SignInScene::open() {
    createLayout(static_cast<uint32_t>(SignInScene::recordScript(SignInFields::LAYOUT)));
    // Set before the context is made, because SignInContext copies it into IntroPart2State; a
    // context made earlier would hold -1.
    introRecord_ = SignInScene::recordScript(SignInFields::INTRODUCTION);
    BaseScene::open();
}

void SignInScene::close() {
    // The context closes first, so that the file is written after the states have finished with
    // the users.
    BaseScene::close();
    if (UserList* users = UserList::current())
        users->save();
}

std::unique_ptr<EMContext> SignInScene::createContext() {
    return std::make_unique<SignInContext>(this);
}
