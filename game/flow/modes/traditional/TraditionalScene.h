// The Traditional mode's scene: its Set is a TraditionalSet, its context the Traditional
// states. Built and deleted on the main thread with the stage; opened and closed on the
// stage thread.
#pragma once

#include "game/flow/play/BaseGameScene.h"

class TraditionalScene : public BaseGameScene {
  public:
    explicit TraditionalScene(Stage* stage) : BaseGameScene(stage, "TraditionalScene") {}

  protected:
    std::unique_ptr<Set> createSet() override;
    std::unique_ptr<EMContext> createContext() override;
};
