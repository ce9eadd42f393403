/*
 * Owns the stage for the life of the window and passes commands to the stage control while one is
 * registered; with none, a command is answered as not handled.
 */
#include "framework/mm/stage/MMStageWindow.h"

#include "framework/mm/stage/MMStage.h"
#include "framework/mm/stage/MMStageControl.h"

// stop() comes before the delete because the stage thread runs the stage's own threadMain().
MMStageWindow::~MMStageWindow() {
    if (stage_ != nullptr) {
        stage_->stop();
        delete stage_;
        stage_ = nullptr;
    }
}

bool MMStageWindow::canClose() {
    return stage_ == nullptr || getStageControl() != nullptr;
}

bool MMStageWindow::handleWindowCommand(int32_t id) {
    MMStageControl* control = getStageControl();
    return control != nullptr && control->handleCommand(id);
}

// The low four bits of a WM_SYSCOMMAND wParam belong to the system, hence the mask: 0xF103 still
// matches SC_KEYMENU (0xF100).
bool MMStageWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  LRESULT& result) {
    // The sender is not kept waiting while the menu loop runs.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU)
        ReplyMessage(0);
    return AFWindow::handleMessage(window, message, wParam, lParam, result);
}

void MMStageWindow::setStage(MMStage* stage) {
    if (stage_ != nullptr && stage_ != stage)
        delete stage_;
    stage_ = stage;
}
