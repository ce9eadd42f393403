// The Challenge's states under their ids (ChallengeSet::StateId). Stage thread only.
#pragma once

#include "game/flow/play/BaseGameContext.h"

class BaseGameScene;

class ChallengeContext : public BaseGameContext {
  public:
    // The mode script's fields that name the in-game dialogs' layouts.
    enum DialogField : uint16_t {
        CONFIRM_QUIT_LAYOUT = 13,
        CONFIRM_END_MULTI_PLAYER_LAYOUT = 16,
        LOST_NETWORK_PLAYER_LAYOUT = 17,
        PLAY_AGAIN_LAYOUT = 18,
        FALSE_CLICK_LAYOUT = 19
    };

    explicit ChallengeContext(BaseGameScene* scene);

  private:
    // The dialogs whose layouts the mode script names.
    void registerDialogs(BaseGameScene* scene);
};
