// The Traditional scene's states, each registered under its id of TraditionalSet, the
// in-game dialogs (award cabinet, confirm quit, encyclopedia) with the layouts the mode
// script names. No transition opens id 20, so nothing is registered there. Stage thread
// only.
#pragma once

#include "game/flow/play/BaseGameContext.h"

class BaseGameScene;

class TraditionalContext : public BaseGameContext {
  public:
    explicit TraditionalContext(BaseGameScene* scene);

  private:
    void registerDialogs(BaseGameScene* scene);
};
