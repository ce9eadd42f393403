// The main window that holds the stage: a framework top-level window that owns the stage,
// stops it before it goes, and knows the stage control while the stage thread has one.
// Main thread, except the stage-control field, which the stage thread sets and clears.
#pragma once

#include "framework/af/AFWindow.h"

#include <atomic>

class MMStage;
class MMStageControl;

class MMStageWindow : public AFWindow {
  public:
    explicit MMStageWindow(const AFWindowCreation& creation) : AFWindow(creation) {}
    // Stops and deletes the stage.
    ~MMStageWindow() override;

    // Not while the stage has no control (not yet made, or the stage has quit).
    bool canClose() override;
    // A menu or accelerator command goes to the stage control first.
    bool handleWindowCommand(int32_t id) override;
    bool handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT& result) override;

    // Deletes a previous stage; called by the stage's constructor.
    void setStage(MMStage* stage);
    MMStage* getStage() const { return stage_; }
    void setStageControl(MMStageControl* control) { stageControl_.store(control); }
    MMStageControl* getStageControl() const { return stageControl_.load(); }

  private:
    MMStage* stage_ = nullptr;
    std::atomic<MMStageControl*> stageControl_{nullptr};
};
