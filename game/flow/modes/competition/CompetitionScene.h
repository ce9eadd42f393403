// The Competition mode's scene: its Set is a CompetitionSet, its context the Competition
// states. Built and deleted on the main thread with the stage; opened and closed on the
// stage thread.
#pragma once

#include "game/flow/play/BaseGameScene.h"

class CompetitionScene : public BaseGameScene {
  public:
    explicit CompetitionScene(Stage* stage) : BaseGameScene(stage, "CompetitionScene") {}

  protected:
    std::unique_ptr<Set> createSet() override;
    std::unique_ptr<EMContext> createContext() override;
};
