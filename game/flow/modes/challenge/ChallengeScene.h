// The Challenge mode's scene: its Set is a ChallengeSet, its context the Challenge states.
// Built and deleted on the main thread with the stage; opened and closed on the stage
// thread.
#pragma once

#include "game/flow/play/BaseGameScene.h"

class ChallengeScene : public BaseGameScene {
  public:
    explicit ChallengeScene(Stage* stage) : BaseGameScene(stage, "ChallengeScene") {}

  protected:
    std::unique_ptr<Set> createSet() override;
    std::unique_ptr<EMContext> createContext() override;
};
