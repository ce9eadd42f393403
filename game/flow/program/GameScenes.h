// The game stage's intro and credits scenes, and the placeholders of the scenes the program
// installs from the libraries above this one: each placeholder shows the screen of script 30
// and leaves for the credits on Escape.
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
