// The bases of the set-up scene's states and its two states of its own: the set-up screen
// (level 0) and the quit confirmation. Every set-up state rescans the game packs when the
// application is activated again, whichever is on top; the set-up screen also rescans them
// before it opens the preferences or a game, so that a pack whose folder has gone since drops
// out of the list (the player's progress in it kept, as for a disc taken out) and the dialog
// opens on a pack that is there. Stage thread only.
#pragma once

#include "framework/uu/WebPageOpener.h"
#include "game/flow/program/State.h"

#include <cstdint>
#include <memory>

class ApplicationActivationNotifier;
class GamePackManager;
class OneLineTextEditMolecule;
class ScreenLayout;
class SetupScene;
class User;
class UserList;

class BaseSetupState : public State {
  public:
    explicit BaseSetupState(BaseScene* scene);

    // EVENT_APPLICATION_ACTIVATED refreshes the pack list; the rest go to the default routing.
    void handleEvent(const EMEvent& event) override;

    // The owner scene as the set-up scene; null for any other.
    SetupScene* getSetupScene() const;
    // The packs are looked for again and the set-up screen's list refilled with the user's
    // progress and pack.
    void refreshPackList();

  protected:
    // The game-wide user list and pack manager (null when the game has none) and the
    // user who prepares the game, the first signed in (null when nobody is).
    static UserList* users();
    static GamePackManager* packs();
    static User* setupUser();
    // The scene's own layout (the set-up screen).
    ScreenLayout* sceneLayout() const;
};

// A dialog: its layout, built on entry from its script and destroyed on exit.
class BaseSetupDialogState : public BaseSetupState {
  public:
    BaseSetupDialogState(BaseScene* scene, int32_t layoutScript);
    ~BaseSetupDialogState() override;
    void enter() override;
    void exit() override;

    ScreenLayout* getLayout() const { return layout_.get(); }
    // The layout's edit field of that id; null when there is none.
    OneLineTextEditMolecule* editField(int32_t id) const;
    // Its text; empty when there is no such field.
    const char* editText(int32_t id) const;
    // Hides the edit field of that id and its label, the text box of the same id.
    void hideEditField(int32_t id);

  private:
    int32_t layoutScript_;
    std::unique_ptr<ScreenLayout> layout_;
};

// The set-up screen: mode, pack, web page, preferences, Play and Quit.
class SetupSceneState : public BaseSetupState {
  public:
    explicit SetupSceneState(BaseScene* scene);
    void enter() override;
    void exit() override;
    void handleEvent(const EMEvent& event) override;

    // The web button is enabled exactly while Internet access is allowed.
    void updateWebButton();

  private:
    ApplicationActivationNotifier* notifier_ = nullptr;
    WebPageOpener opener_;
};

// Yes (or Return) leaves for the credits, which end the game; No (or Escape) closes.
class SetupConfirmQuitDialogState : public BaseSetupDialogState {
  public:
    using BaseSetupDialogState::BaseSetupDialogState;
    void handleEvent(const EMEvent& event) override;
};
