// The game program: its string table, cursors, message boxes and scenes, then the game.
// SIGINT and SIGTERM end it the normal way, as a quit request to the main thread.
#include "game/content/environment/ViewLayout.h"
#include "game/flow/modes/challenge/ChallengeScene.h"
#include "game/flow/modes/competition/CompetitionScene.h"
#include "game/flow/modes/traditional/TraditionalScene.h"
#include "game/flow/program/GameCursors.h"
#include "game/flow/program/GameStrings.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"
#include "game/flow/program/TheApplication.h"
#include "game/flow/setup/SetupScene.h"
#include "game/flow/setup/SignInScene.h"
#include "platform/kernel/TerminationSignals.h"
#include "platform/window/SdlMessageBox.h"
#include "platform/window/WinUser.h"

namespace {

// The scenes built above the program's own library; the others are placeholders. The
// environments' views are laid out by the program's screen layouts.
void installScenes() {
    installViewLayouts<ScreenLayout>(&isStageDisplayOpen);
    Stage::setSceneMaker(Stage::SIGN_IN_SCENE,
                         [](Stage* stage) -> MMScene* { return new SignInScene(stage); });
    Stage::setSceneMaker(Stage::SETUP_SCENE,
                         [](Stage* stage) -> MMScene* { return new SetupScene(stage); });
    Stage::setSceneMaker(Stage::TRADITIONAL_SCENE,
                         [](Stage* stage) -> MMScene* { return new TraditionalScene(stage); });
    Stage::setSceneMaker(Stage::CHALLENGE_SCENE,
                         [](Stage* stage) -> MMScene* { return new ChallengeScene(stage); });
    Stage::setSceneMaker(Stage::COMPETITION_SCENE,
                         [](Stage* stage) -> MMScene* { return new CompetitionScene(stage); });
}

} // namespace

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
    installScenes();
    const int result = ZentrivoMain();
    MessageBoxHook::install(nullptr);
    return result;
}
