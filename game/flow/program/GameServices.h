// What the widgets ask of the game: the stage's sound channel for speech, the cast's
// performances, the idle time-out's note of user activity and whether the first signed-in
// user wants speech. The stage installs it for its thread's life. Stage thread only.
#pragma once

#include "game/content/widgets/WidgetServices.h"

class Stage;

class GameWidgetServices : public WidgetServices {
  public:
    explicit GameWidgetServices(Stage* stage) : stage_(stage) {}

    MMGenericSoundChannel* speechChannel() override;
    bool isAnyonePerforming() override;
    bool isAnyoneLipSyncing() override;
    void noteUserActivity() override;
    bool isSpeechWanted() override;

  private:
    Stage* stage_;
};
