// The four states of the sign-in scene: signing in, the new player's introduction, and
// the delete-user and confirm-quit dialogs over the sign-in screen. The scene's layout
// gives the name field (edit field 0), the list of users (list 24) and the delete button
// (28); each dialog's layout gives Yes (10), No (11) and its first text box. Stage thread.
#pragma once

#include "game/content/characters/AnimationPauseNotify.h"
#include "game/content/questions/UserNames.h"
#include "game/flow/program/State.h"

#include <cstdint>
#include <memory>
#include <string>

class ButtonMolecule;
class OneLineTextEditMolecule;
class PauseNotifyAnimation;
class ScreenLayout;
class ScrollingListMolecule;
class SignInScene;

enum SignInStateId : int32_t {
    SIGN_IN_STATE = 0,
    NEW_PLAYER_INTRODUCTION = 1,
    DELETE_USER_DIALOG = 2,
    CONFIRM_QUIT_DIALOG = 3
};

// The delete-user question: the format with its first "%s" replaced by the name as plain
// text; nothing else of the format is interpreted, and one without "%s" stays as it is.
std::string fillUserName(const char* format, const char* name);

class BaseSignInState : public State {
  public:
    explicit BaseSignInState(SignInScene* scene);

  protected:
    SignInScene* getSignInScene() const { return signInScene_; }
    // The sign-in screen's controls; null when its layout lacks them.
    OneLineTextEditMolecule* nameField() const;
    ScrollingListMolecule* userList() const;
    ButtonMolecule* deleteButton() const;
    void activateNameField() const;
    // The name field's text, trimmed; empty without the field.
    UserName typedName() const;

  private:
    SignInScene* signInScene_;
};

// The name typed or chosen, signed in on OK or Return.
class SignInState : public BaseSignInState {
  public:
    using BaseSignInState::BaseSignInState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override {}

  private:
    void signIn();
    // Enabled exactly while a row of the list is selected.
    void updateDeleteButton() const;
};

// A dialog over the sign-in screen, its layout made on entry and destroyed on exit; it
// posts EVENT_DIALOG_CLOSED as it closes so that the name field takes the focus back.
class BaseSignInDialogState : public BaseSignInState {
  public:
    BaseSignInDialogState(SignInScene* scene, int32_t layoutScriptId);
    ~BaseSignInDialogState() override;
    void enter() override;
    void exit() override;

  protected:
    ScreenLayout* getDialogLayout() const { return layout_.get(); }
    void closeDialog();

  private:
    int32_t layoutScriptId_;
    std::unique_ptr<ScreenLayout> layout_;
};

// "Delete %s ...?" for the selected user; Yes deletes the user.
class DeleteUserDialogState : public BaseSignInDialogState {
  public:
    using BaseSignInDialogState::BaseSignInDialogState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;

  private:
    void deleteSelectedUser();
};

// Yes leaves for the credits, which end the game.
class SignInConfirmQuitDialogState : public BaseSignInDialogState {
  public:
    using BaseSignInDialogState::BaseSignInDialogState;
    void handleEvent(const EMEvent& event) override;
};

// The characters introduce themselves to a new player: the consecutive performances from
// the introduction record's first one, for as long as some character has the next one,
// then the closing animation (when the record names one); then the set-up scene. A click
// or a key skips to the set-up scene at any time.
class IntroPart2State : public BaseSignInState, public AnimationPauseNotify {
  public:
    IntroPart2State(SignInScene* scene, int32_t introRecord, int32_t closingAnimation);
    ~IntroPart2State() override;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;
    // The closing animation paused or ended.
    void animationPaused(PauseNotifyAnimation* animation) override;

  private:
    // Plays the next performance; false when no character has it.
    bool playNext();
    void playClosingAnimation();
    void skip();

    std::unique_ptr<ScreenLayout> layout_;
    int32_t introRecord_;
    int32_t nextPerformance_ = 0;
    int32_t closingAnimationScript_;
    PauseNotifyAnimation* closingAnimation_ = nullptr; // the scene's
};
