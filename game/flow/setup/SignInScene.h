// Scene 1, after the intro: the player types a name or picks one of the known users, may
// delete a user, and signs in. A known user goes on to the set-up scene; a new user first
// watches the characters' introduction. Escape asks whether to stop and leads to the
// credits. The users file is written whenever the scene closes. Stage thread (built on the
// main thread with the stage).
#pragma once

#include "game/flow/program/BaseScene.h"
#include "game/records/RecordFields.h"

#include <cstdint>

class SignInScene : public BaseScene {
  public:
    explicit SignInScene(Stage* stage) : BaseScene(stage, "SignInScene") {}

    // Builds the scene's layout from the edition's sign-in record, then opens the context.
    void open() override;
    // Closes the context, then writes the users file.
    void close() override;

    // The script the field (SignInFields) names in the edition's sign-in record, found
    // through the table of script 10; -1 when none.
    static int32_t recordScript(uint16_t field);
    // The introduction record of the edition (-1 when none).
    int32_t getIntroRecord() const { return introRecord_; }

  protected:
    std::unique_ptr<EMContext> createContext() override;

  private:
    int32_t introRecord_ = -1;
};
