#include "game/flow/program/StageWindow.h"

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

bool StageWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                LRESULT& result) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(window, &paint);
    }
    return MMStageWindow::handleMessage(window, message, wParam, lParam, result);
}
