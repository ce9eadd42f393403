// The seven scenes of the game stage. The sign-in, set-up and game-mode scenes are
// still empty: each shows the screen of script 30 and leaves for the credits on Escape.
#pragma once

#include "game/flow/program/BaseScene.h"
#include "game/flow/program/CreditsScene.h"
#include "game/flow/program/IntroScene.h"

class EmptyScene : public BaseScene {
  public:
    using BaseScene::BaseScene;
    void open() override;

  protected:
    std::unique_ptr<EMContext> createContext() override;
};

class SignInScene : public EmptyScene {
  public:
    explicit SignInScene(Stage* stage) : EmptyScene(stage, "SignInScene") {}
};

class SetupScene : public EmptyScene {
  public:
    explicit SetupScene(Stage* stage) : EmptyScene(stage, "SetupScene") {}
};

class TraditionalScene : public EmptyScene {
  public:
    explicit TraditionalScene(Stage* stage) : EmptyScene(stage, "TraditionalScene") {}
};

class ChallengeScene : public EmptyScene {
  public:
    explicit ChallengeScene(Stage* stage) : EmptyScene(stage, "ChallengeScene") {}
};

class CompetitionScene : public EmptyScene {
  public:
    explicit CompetitionScene(Stage* stage) : EmptyScene(stage, "CompetitionScene") {}
};
