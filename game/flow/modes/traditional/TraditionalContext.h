// The Traditional scene's states, each registered under its id of TraditionalSet, the
// in-game dialogs (award cabinet, confirm quit, encyclopedia) with the layouts the mode
// script's fields 20, 14 and 15 name. No transition opens id 20, so nothing is registered
// there. Stage thread only.
#pragma once

#include "game/flow/play/BaseGameContext.h"

class BaseGameScene;

class TraditionalContext : public BaseGameContext {
  public:
    // The mode script's fields naming the dialogs' layouts.
    static constexpr uint16_t CONFIRM_QUIT_LAYOUT = 14;
    static constexpr uint16_t ENCYCLOPEDIA_LAYOUT = 15;
    static constexpr uint16_t AWARD_CABINET_LAYOUT = 20;

    explicit TraditionalContext(BaseGameScene* scene);

  private:
    void registerDialogs(BaseGameScene* scene);
};
