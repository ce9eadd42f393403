#include "game/flow/program/StageWindow.h"

#include "framework/mm/stage/MMStage.h"
#include "platform/window/WinGdi.h"
#include "platform/window/WinUser.h"

void StageWindow::broadcastApplicationActivated() {
    MMStageWindow::broadcastApplicationActivated();
    ShowWindow(getHandle(), SW_SHOWNA);
    SetForegroundWindow(getHandle());
}

void StageWindow::broadcastWindowActivated() {
    MMStageWindow::broadcastWindowActivated();
    ShowWindow(getHandle(), SW_RESTORE);
    SetForegroundWindow(getHandle());
}

// Black around the stage; the stage control, a child window, draws its own part.
void StageWindow::fillAroundStage(HDC dc) {
    RECT client;
    GetClientRect(getHandle(), &client);
    auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (getStage() == nullptr) {
        FillRect(dc, &client, black);
        return;
    }
    const MMRect& stage = getStage()->getStageRect();
    const RECT bands[] = {{client.left, client.top, client.right, stage.top},
                          {client.left, stage.bottom, client.right, client.bottom},
                          {client.left, stage.top, stage.left, stage.bottom},
                          {stage.right, stage.top, client.right, stage.bottom}};
    for (const RECT& band : bands)
        if (band.left < band.right && band.top < band.bottom)
            FillRect(dc, &band, black);
}

bool StageWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                LRESULT& result) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        fillAroundStage(dc);
        EndPaint(window, &paint);
    }
    return MMStageWindow::handleMessage(window, message, wParam, lParam, result);
}
