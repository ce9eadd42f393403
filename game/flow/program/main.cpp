// The game program: its string table, cursors and message boxes, then the game.
#include "game/flow/program/GameCursors.h"
#include "game/flow/program/GameStrings.h"
#include "game/flow/program/TheApplication.h"
#include "platform/window/SdlMessageBox.h"

int main() {
    installGameStrings();
    registerGameCursors();
    SdlMessageBox boxes;
    MessageBoxHook::install(&boxes);
    const int result = ZentrivoMain();
    MessageBoxHook::install(nullptr);
    return result;
}
