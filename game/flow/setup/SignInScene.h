// Scene 1, after the intro: the player types a name or picks one of the known users, may
// delete a user, and signs in. A known user goes on to the set-up scene; a new user first
// watches the characters' introduction. Escape asks whether to stop and leads to the
// credits. The users file is written whenever the scene closes. Stage thread (built on the
// main thread with the stage).
#pragma once

#include "game/flow/program/BaseScene.h"

#include <cstdint>

// The edition's sign-in record (a field list): field 0 the scene's layout, 2 the
// delete-user dialog's layout, 3 the confirm-quit dialog's layout, 4 the new player's
// introduction, 5 the introduction's closing animation.
struct SignInRecord {
    enum Field : uint16_t {
        LAYOUT = 0,
        DELETE_USER_LAYOUT = 2,
        CONFIRM_QUIT_LAYOUT = 3,
        INTRODUCTION = 4,
        CLOSING_ANIMATION = 5
    };
    // Script 10: one row per edition naming the edition's sign-in record.
    static constexpr uint32_t EDITION_TABLE = 10;

    // The script the field names in the edition's record; -1 when none.
    static int32_t script(uint16_t field);
};

class SignInScene : public BaseScene {
  public:
    explicit SignInScene(Stage* stage) : BaseScene(stage, "SignInScene") {}

    // Builds the scene's layout from the edition's sign-in record, then opens the context.
    void open() override;
    // Closes the context, then writes the users file.
    void close() override;

    // The introduction record of the edition (-1 when none).
    int32_t getIntroRecord() const { return introRecord_; }

  protected:
    std::unique_ptr<EMContext> createContext() override;

  private:
    int32_t introRecord_ = -1;
};
