// The game program: its string table, cursors, message boxes and scenes, then the game.
#include "game/flow/program/GameCursors.h"
#include "game/flow/program/GameStrings.h"
#include "game/flow/program/TheApplication.h"
#include "platform/window/SdlMessageBox.h"

namespace {

// The scenes built above the program's own library; the others are placeholders.
void installScenes() {}

} // namespace

int main() {
    installGameStrings();
    registerGameCursors();
    SdlMessageBox boxes;
    MessageBoxHook::install(&boxes);
    installScenes();
    const int result = ZentrivoMain();
    MessageBoxHook::install(nullptr);
    return result;
}
