/*
 * Registers a maker for the sign-in, set-up, traditional, challenge and competition scenes, and
 * passes the screen layouts to the view code. No scene is built here; a constructor runs only when
 * its maker is called with a stage.
 */
#include "game/flow/scenes/GameScenes.h"

#include "game/content/environment/ViewLayout.h"
#include "game/flow/modes/challenge/ChallengeScene.h"
#include "game/flow/modes/competition/CompetitionScene.h"
#include "game/flow/modes/traditional/TraditionalScene.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"
#include "game/flow/setup/SetupScene.h"
#include "game/flow/setup/SignInScene.h"

void installGameScenes() {
    installViewLayouts<ScreenLayout>(&isStageDisplayOpen);
    // The lambdas capture nothing, so each scene gets its stage solely through the maker's
    // argument and no stage need exist at registration.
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
