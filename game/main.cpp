// The game program: its string table, cursors, message boxes and scenes, then the game.
// SIGINT and SIGTERM end it the normal way, as a quit request to the main thread.
#include "game/flow/program/GameCursors.h"
#include "game/flow/program/GameStrings.h"
#include "game/flow/program/TheApplication.h"
#include "game/flow/scenes/GameScenes.h"
#include "platform/kernel/TerminationSignals.h"
#include "platform/window/SdlMessageBox.h"
#include "platform/window/WinUser.h"

int main() {
    // The main thread's queue exists before a signal can come, so no request is lost.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const DWORD mainThread = GetCurrentThreadId();
    HandleTerminationSignals([mainThread] { PostThreadMessageA(mainThread, WM_QUIT, 0, 0); });
    installGameStrings();
    registerGameCursors();
    SdlMessageBox boxes;
    MessageBoxHook::install(&boxes);
    installGameScenes();
    const int result = ZentrivoMain();
    MessageBoxHook::install(nullptr);
    return result;
}
