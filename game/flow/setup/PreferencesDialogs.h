// The preferences dialog of the set-up scene and the four dialogs that stack above it:
// entering the set-up password, changing it, and the notes for a wrong password and for
// a new password typed differently twice. The preferences edit the user's volume, speech
// and character-performance flags and the categories of the current pack that may be
// asked; once the password has been entered (until the program ends), also whether the
// game may go on the Internet. Stage thread only.
#pragma once

#include "game/flow/setup/SetupStates.h"
#include "game/records/ScreenNeeds.h"

#include <cstdint>
#include <memory>

class ButtonMolecule;
class OneLineTextEditMolecule;
class QuestionBank;

class PreferencesDialogState : public BaseSetupDialogState {
  public:
    static constexpr int32_t MAX_CATEGORIES = 20;
    static constexpr uint16_t VOLUME_GROUP = SetupControlIds::VOLUME_GROUP;

    PreferencesDialogState(BaseScene* scene, int32_t layoutScript);
    ~PreferencesDialogState() override;
    void enter() override;
    void exit() override;
    void handleEvent(const EMEvent& event) override;

    // Button 14 (enter the password) or 15 (change it) shows, and the Internet toggle is
    // enabled, by whether the password has been entered.
    void updatePasswordButtons();
    // The master volume for the level: the top level of the volume buttons is 1024.
    void applyVolume(int32_t level);
    void setVolume(int32_t level);
    void toggleSpeech();
    void toggleCategory(int32_t category);
    void accept();

    int32_t getVolumeLevel() const { return volume_; }
    bool getCategoryFlag(int32_t category) const;
    ScreenLayout* getCategoryLayout() const { return categoryLayout_.get(); }

  private:
    // Flips the toggle of the code (and value, for the categories); the new state.
    bool flip(ButtonMolecule* button);
    ButtonMolecule* control(uint16_t code) const;
    ButtonMolecule* categoryButton(int32_t category) const;
    void buildCategories();
    bool anySelected() const;

    int32_t volume_ = 0;
    uint8_t preferences_[4] = {}; // speech, performances and the two bytes after them
    bool internet_ = false;
    int16_t categoryCount_ = 0;
    uint8_t categories_[MAX_CATEGORIES] = {};
    std::unique_ptr<QuestionBank> bank_;
    std::unique_ptr<ScreenLayout> categoryLayout_;
};

// A dialog of password fields: OK or Return accepts, Cancel or Escape closes, and the field
// that had the focus takes it again when a note above the dialog closes.
class PasswordDialogState : public BaseSetupDialogState {
  public:
    using BaseSetupDialogState::BaseSetupDialogState;
    void exit() override;
    void handleEvent(const EMEvent& event) override;
    virtual void accept() = 0;

    OneLineTextEditMolecule* getCurrentField() const { return current_; }

  protected:
    // The field (if any) takes the focus.
    void focus(OneLineTextEditMolecule* field);
    // Tab: the next field takes the focus.
    virtual void focusNext() {}

  private:
    OneLineTextEditMolecule* current_ = nullptr;
};

class EnterPasswordDialogState : public PasswordDialogState {
  public:
    static constexpr int32_t PASSWORD_FIELD = SetupControlIds::PASSWORD;
    using PasswordDialogState::PasswordDialogState;
    void enter() override;
    // The set-up password: a wrong one opens the note, the right one closes the dialog.
    void accept() override;
};

class ChangePasswordDialogState : public PasswordDialogState {
  public:
    enum Field : int32_t {
        OLD_PASSWORD = SetupControlIds::OLD_PASSWORD,
        NEW_PASSWORD = SetupControlIds::NEW_PASSWORD,
        NEW_AGAIN = SetupControlIds::NEW_AGAIN
    };
    // The longest password the users file keeps.
    static constexpr size_t MAX_PASSWORD = SetupControlIds::MAX_EDIT_LENGTH;

    using PasswordDialogState::PasswordDialogState;
    void enter() override;
    void accept() override;

  private:
    void focusNext() override;

    bool noPassword_ = false;
};

// The notes of a wrong password and of a new password typed differently twice: OK closes
// and gives the focus back to the password dialog below.
class BadPasswordDialogState : public BaseSetupDialogState {
  public:
    using BaseSetupDialogState::BaseSetupDialogState;
    void handleEvent(const EMEvent& event) override;
};
