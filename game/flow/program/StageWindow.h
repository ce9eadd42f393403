// The game's main window: the full-screen window that holds the stage, painted black
// around it, brought to the front when the application or the window is activated.
// Main thread; owns the stage (MMStageWindow).
#pragma once

#include "framework/mm/stage/MMStageWindow.h"

class StageWindow : public MMStageWindow {
  public:
    explicit StageWindow(const AFWindowCreation& creation) : MMStageWindow(creation) {}

    void broadcastApplicationActivated() override;
    void broadcastWindowActivated() override;
    bool handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT& result) override;

  private:
    void fillAroundStage(HDC dc);
};
