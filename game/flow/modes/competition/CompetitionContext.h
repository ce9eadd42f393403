// The Competition scene's context: the states of the Competition's table, with the vending
// state set (owned) that holds the van and vending scenery of states 20 to 23. Stage thread
// only.
#pragma once

#include "game/flow/play/BaseGameContext.h"

class BaseGameScene;

class CompetitionContext : public BaseGameContext {
  public:
    explicit CompetitionContext(BaseGameScene* scene);
};
