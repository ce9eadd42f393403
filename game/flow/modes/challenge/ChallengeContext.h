// The Challenge's states under their ids (ChallengeSet::StateId). Stage thread only.
#pragma once

#include "game/flow/play/BaseGameContext.h"

class BaseGameScene;

class ChallengeContext : public BaseGameContext {
  public:
    explicit ChallengeContext(BaseGameScene* scene);

  private:
    // The dialogs whose layouts the mode script names.
    void registerDialogs(BaseGameScene* scene);
};
