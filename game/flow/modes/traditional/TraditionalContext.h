// The Traditional scene's states, each registered under its id of TraditionalSet. The
// in-game dialogs (award cabinet, confirm quit, encyclopedia) come with the dialog states;
// until then their ids open nothing. No transition opens id 20, so nothing is registered
// there. Stage thread only.
#pragma once

#include "game/flow/play/BaseGameContext.h"

class BaseGameScene;

class TraditionalContext : public BaseGameContext {
  public:
    explicit TraditionalContext(BaseGameScene* scene);
};
