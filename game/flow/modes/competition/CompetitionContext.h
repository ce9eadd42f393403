// The Competition scene's states, each registered under its id of CompetitionSet, with the
// vending state set (owned) that holds the van and vending scenery of states 20 to 23. Id
// 30 is not used. Stage thread only.
#pragma once

#include "game/flow/play/BaseGameContext.h"

class BaseGameScene;

class CompetitionContext : public BaseGameContext {
  public:
    explicit CompetitionContext(BaseGameScene* scene);
};
