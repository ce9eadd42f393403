// A scene bound to a stage: it registers itself in the stage's scene list, draws in the
// stage's top enclosure and takes the focus for the stage control. Built and deleted on
// the main thread; the stage deletes the scenes that are left when it is destroyed.
#pragma once

#include "framework/mm/stage/MMBaseScene.h"

class MMScene : public MMBaseScene {
  public:
    explicit MMScene(MMStage* stage);
    // Leaves the stage's scene list.
    ~MMScene() override;

    MMStage* getStage() override { return stage_; }
    MMTopEnclosure* getTopEnclosure() override;
    void takeKeyboardFocus() override;

  private:
    MMStage* stage_;
};
