/*
 * Runs the game's stage across two threads. The constructor builds the scenes from a table of
 * makers filled beforehand, then threadStart builds the world on the stage thread, and
 * threadFinish takes that world down before the destructor deletes the scenes. In between, each
 * cycle hands input to the base stage, pumps the network session if there is one and may ask for
 * the disc. Activation and deactivation work as a pair that swaps the master volume and suspends
 * and resumes both the stage and its sound.
 */
#include "game/flow/program/Stage.h"

#include "framework/af/AFApplication.h"
#include "framework/af/AFErrorState.h"
#include "framework/al/ALClock.h"
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "framework/mm/sound/MMSoundSource.h"
#include "framework/mm/stage/MMCursor.h"
#include "framework/mm/stage/MMCursorController.h"
#include "framework/mm/stage/MMDestroy.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/characters/IntroAndTimeout.h"
#include "game/content/environment/EnvironmentList.h"
#include "game/content/players/ComputerOpponentChoice.h"
#include "game/content/questions/UserList.h"
#include "game/content/text/PictureFontList.h"
#include "game/events/WaitCursorAgent.h"
#include "game/flow/program/GameScenes.h"
#include "game/flow/program/GameServices.h"
#include "game/flow/program/StageWindow.h"
#include "game/flow/program/TheApplication.h"
#include "game/network/NetworkSession.h"
#include "game/network/NetworkWrangler.h"
#include "game/records/RecordFields.h"
#include "platform/window/WinProcess.h"
#include "platform/window/WinUser.h"

#include <random>
#include <utility>

namespace {

constexpr const char* OUT_OF_MEMORY_TEXT = "There is not enough memory to run Zentrivo.";

// Set while sound is suspended because the application is inactive.
bool soundSuspendedByDeactivation = false;

struct CursorResource {
    const char* name;
    int32_t id;
};
// The ids tie in with cursorIds_ in the class, which getCursor uses to turn a kind into an id:
// kind 0 gives 500, kind 2 gives 501, kinds 4 and 5 both give 503. Change an id in both places.
constexpr CursorResource CURSOR_RESOURCES[] = {{"IDC_ZV_STANDARD", 500},
                                               {"IDC_ZV_WAIT", 501},
                                               {"IDC_ZV_NOTURN", 502},
                                               {"IDC_ZV_HOTSPOT", 503}};

Stage::SceneMaker sceneMakers[Stage::SCENE_COUNT] = {};

// The scene's maker's scene, or the placeholder: the empty scene under the scene's name.
MMScene* makeScene(Stage* stage, int32_t index, const char* name) {
    if (sceneMakers[index] != nullptr)
        return sceneMakers[index](stage);
    return new EmptyScene(stage, name);
}

} // namespace

// Call it before the stage is built, because the constructor reads the table once and a later
// maker changes nothing in an existing stage. Makers for the intro and credits scenes are not
// consulted, as the constructor creates those two directly. An index out of range is ignored.
void Stage::setSceneMaker(SceneIndex index, SceneMaker maker) {
    if (index >= 0 && index < SCENE_COUNT)
        sceneMakers[index] = maker;
}

Stage::Stage(StageWindow* window, const MMRect& stageRect)
    : MMStage(window, stageRect, 32), systemVolume_(MMGetMasterVolume()) {
    // While scenes are being made the sound channel is still null and there is no world, so a
    // scene's constructor must not rely on either.
    scenes_[INTRO_SCENE] = new IntroScene(this);
    scenes_[SIGN_IN_SCENE] = makeScene(this, SIGN_IN_SCENE, "SignInScene");
    scenes_[SETUP_SCENE] = makeScene(this, SETUP_SCENE, "SetupScene");
    scenes_[CREDITS_SCENE] = new CreditsScene(this);
    scenes_[TRADITIONAL_SCENE] = makeScene(this, TRADITIONAL_SCENE, "TraditionalScene");
    scenes_[CHALLENGE_SCENE] = makeScene(this, CHALLENGE_SCENE, "ChallengeScene");
    scenes_[COMPETITION_SCENE] = makeScene(this, COMPETITION_SCENE, "CompetitionScene");
    if (getSoundManager() != nullptr)
        soundChannel_ = new MMGenericSoundChannel(*getSoundManager());
}

Stage::~Stage() {
    session_.reset();
    MMDestroySoundChannel(soundChannel_);
    soundChannel_ = nullptr;
    for (MMScene*& scene : scenes_) {
        delete scene;
        scene = nullptr;
    }
}

MMScene* Stage::getScene(int32_t index) const {
    // CURRENT_SCENE and SCENE_COUNT are both 7, so this test must come before the range check,
    // which would answer null.
    if (index == CURRENT_SCENE)
        return getCurrentScene();
    return index >= 0 && index < SCENE_COUNT ? scenes_[index] : nullptr;
}

MMCursor* Stage::getCursor(int32_t kind) {
    if (kind < 0 || kind >= 6)
        return nullptr;
    return getCursorSet().getCursor(cursorIds_[kind]);
}

void Stage::loadCursors() {
    for (const CursorResource& resource : CURSOR_RESOURCES) {
        auto handle = static_cast<HCURSOR>(LoadImageA(GetModuleHandleA(nullptr), resource.name,
                                                      IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
        getCursorSet().add(resource.id, new MMCursor(getCursorController(), handle));
    }
    // Must follow the loop, since getCursor finds cursors only once they are in the set.
    getCursorController()->setCursor(getCursor(CURSOR_DEFAULT));
}

void Stage::beginWaitCursor() {
    // Calls are not counted: a second begin keeps the existing agent, and a single endWaitCursor
    // removes it.
    if (!waitCursor_)
        waitCursor_ = std::make_unique<WaitCursorAgent>(this);
    if (MMCursor* wait = getCursor(CURSOR_WAIT)) {
        // SetCursor does nothing when given the cursor already set, so clearing it first makes the
        // next call a real change.
        SetCursor(nullptr);
        SetCursor(wait->getHandle());
    }
}

void Stage::endWaitCursor() {
    waitCursor_.reset();
    if (MMCursor* standard = getCursor(CURSOR_DEFAULT))
        SetCursor(standard->getHandle());
}

void Stage::threadStart() {
    MMStage::threadStart();
    if (makeWorld())
        return;
    AFSetUserError(OUT_OF_MEMORY_TEXT, UUPath(), "", 0);
    if (AFApplication* application = AFApplication::current())
        application->quit();
}

// The world's objects in the game's order, each reachable as soon as it is made; false when
// one of them could not be made.
bool Stage::makeWorld() {
    // The clock's first reading is about 1000 in every run: alone it would give copies started
    // together (and every run) the same draws, such as a new user's screen name.
    StageWorld& world =
        world_.emplace(static_cast<int32_t>(ALGetMilliseconds() ^ std::random_device{}()));
    world.speechChannel = soundChannel_;
    loadCursors();
    const int16_t edition = getEditionIndex();
    bool made = world.fonts.make(GameScripts::FONT_LIST) != nullptr;
    // The &= does not short-circuit, so after one failure the remaining objects are still
    // attempted and the result stays false.
    made &= world.users.make() != nullptr;
    made &= world.opponents.make() != nullptr;
    const NetworkSettings settings = NetworkSettings::load();
    NetworkWrangler::FinderFactory finders = NetworkWrangler::standardFinders(this, settings);
    made &= world.wrangler.make(this, settings, std::move(finders)) != nullptr;
    const auto environments = static_cast<uint32_t>(EnvironmentList::editionListRecord(edition));
    made &= world.environments.make(environments) != nullptr;
    made &= world.characters.make(this, 0, edition) != nullptr;
    made &= world.widgetServices.make<GameWidgetServices>(this) != nullptr;
    return made;
}

void Stage::threadFinish() {
    session_.reset(); // it speaks through the connection manager
    world_.reset();
    waitCursor_.reset();
    MMStage::threadFinish();
}

NetworkWrangler* Stage::getNetworkWrangler() const {
    return world_ ? world_->wrangler.get() : nullptr;
}

void Stage::step() {
    MMStage::step();
    // Tested after the base step, so a session deleted while handling this cycle's event is not
    // pumped.
    if (session_)
        session_->pump();
}

void Stage::handleMouseEvent(const MMStageEvent& event) {
    if (event.flags() & MMStageEvent::BUTTON_PRESSED)
        IntroAndTimeout::noteUserActivity();
    MMStage::handleMouseEvent(event);
}

void Stage::handleKeyEvent(const MMStageKey& key) {
    IntroAndTimeout::noteUserActivity();
    MMStage::handleKeyEvent(key);
}

void Stage::createNetworkSession(const NetworkPlayerRecord& ownRecord, int32_t playerCount) {
    // Ends the old session before the new one is constructed; assignment alone would briefly leave
    // two on the same connection manager.
    session_.reset();
    session_ = std::make_unique<NetworkSession>(getNetworkWrangler(), ownRecord, playerCount);
}

void Stage::deleteNetworkSession() {
    session_.reset();
}

void Stage::invalidateAll() {
    const MMRect& stage = getStageRect();
    // The rectangle is relative to the stage's own corner: a stage from 80 to 720 across gives 0
    // to 640.
    invalidateRect(MMRect(0, 0, stage.right - stage.left, stage.bottom - stage.top));
}

void Stage::applicationActivated() {
    invalidateAll();
    if (getPauseCount() > 0)
        resume();
    IntroAndTimeout::noteUserActivity();
    MMStage::applicationActivated();
    // The flag lets only a suspension made by applicationDeactivated be undone, and only once,
    // however often activation is reported.
    if (soundSuspendedByDeactivation && getSoundManager() != nullptr) {
        getSoundManager()->resumeSound();
        soundSuspendedByDeactivation = false;
    }
    // Read the system's volume before setting the game's. With the system at 300 and the game at
    // 512, this stores 300 and sets 512; deactivation then stores the game's current level and
    // puts 300 back. In the other order, 512 would be kept as the system's volume.
    systemVolume_ = MMGetMasterVolume();
    MMSetMasterVolume(gameVolume_);
}

void Stage::applicationDeactivated() {
    gameVolume_ = MMGetMasterVolume();
    MMSetMasterVolume(systemVolume_);
    MMStage::applicationDeactivated();
    if (!soundSuspendedByDeactivation && getSoundManager() != nullptr) {
        getSoundManager()->suspendSound();
        soundSuspendedByDeactivation = true;
    }
    if (getPauseCount() <= 0)
        pause();
}

// Running from the disc, the disc is checked once a cycle. Cancelling the prompt ends
// the game through the normal shut-down, so the players' file is still written.
void Stage::runTasks() {
    TheApplication* application = TheApplication::get();
    // The order matters: the prompt in askForCD comes up only when every earlier test has passed
    // and the disc is absent. Once refused, cdRefused_ keeps it from returning in the cycles that
    // still run during shut-down.
    if (application != nullptr && application->isRunFromCD() && !hasQuit() && !cdRefused_ &&
        !application->isCDPresent() && !application->askForCD()) {
        cdRefused_ = true;
        application->refuseCD();
    }
    MMStage::runTasks();
}
