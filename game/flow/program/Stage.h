// The game's stage: the 640 x 480 play area with its thread and its seven scenes, the
// stage thread's world (the game-wide objects that live as long as the thread: random
// generator, picture fonts, users, computer-opponent choice, network connection manager,
// environments, characters), the game's cursors and wait cursor,
// its own sound channel, the game volume kept apart from the system volume, the disc
// check of every cycle when the game runs from the disc, user-activity reports for the
// idle time-out and the network session pumped once a cycle. Built and deleted on the
// main thread (the main window owns it); everything else on the stage thread.
#pragma once

#include "framework/mm/stage/MMStage.h"
#include "game/content/questions/ModeInfo.h"
#include "game/events/StageWorld.h"

#include <cstdint>
#include <memory>
#include <optional>

class MMGenericSoundChannel;
class MMScene;
class NetworkSession;
class NetworkWrangler;
class StageWindow;
class WaitCursorAgent;
struct NetworkPlayerRecord;

class Stage : public MMStage {
  public:
    enum SceneIndex : int32_t {
        INTRO_SCENE = 0,
        SIGN_IN_SCENE = 1,
        SETUP_SCENE = 2,
        CREDITS_SCENE = 3,
        TRADITIONAL_SCENE = MODE_INFO[GAME_MODE_TRADITIONAL].scene,
        CHALLENGE_SCENE = MODE_INFO[GAME_MODE_CHALLENGE].scene,
        COMPETITION_SCENE = MODE_INFO[GAME_MODE_COMPETITION].scene,
        CURRENT_SCENE = 7,
        SCENE_COUNT = 7
    };
    // Makes one scene. The program installs makers for the scenes built in the libraries
    // above this one; a scene without a maker is a placeholder that shows script 30.
    using SceneMaker = MMScene* (*)(Stage* stage);
    static void setSceneMaker(SceneIndex index, SceneMaker maker);

    enum GameCursorKind : int32_t { CURSOR_HOT_SPOT = 4, CURSOR_HOT_SPOT_TOO = 5 };
    static constexpr int32_t GAME_VOLUME_AT_START = 512;

    // A null window makes a headless stage (tests).
    Stage(StageWindow* window, const MMRect& stageRect);
    // Stops and deletes the sound channel, deletes the scenes.
    ~Stage() override;

    // 0 to 6: that scene; 7: the scene now showing (null before the first); else null.
    MMScene* getScene(int32_t index) const;
    MMCursor* getCursor(int32_t kind) override;
    void applicationActivated() override;
    void applicationDeactivated() override;
    // Makes the stage thread's world, its objects in order; one that cannot be made ends the
    // game with an error.
    void threadStart() override;
    // Deletes the world, its objects in the opposite order; the user list writes the users
    // file.
    void threadFinish() override;
    // A pending scene switch or one input event, then the network session's messages.
    void step() override;
    void runTasks() override;
    // A button press or a key is user activity, reported before the scene sees it.
    void handleMouseEvent(const MMStageEvent& event) override;
    void handleKeyEvent(const MMStageKey& key) override;
    // Loads the game's four cursors and shows the standard one.
    virtual void loadCursors();

    // Everything on the stage is drawn again in the next cycle.
    void invalidateAll();
    void beginWaitCursor();
    // Called after every state entry.
    void endWaitCursor();
    MMGenericSoundChannel* getSoundChannel() const { return soundChannel_; }
    int32_t getGameVolume() const { return gameVolume_; }
    int32_t getSystemVolume() const { return systemVolume_; }

    // The network connection manager, null outside the stage thread's life.
    NetworkWrangler* getNetworkWrangler() const;
    // A session over the connection manager in place of any earlier one.
    void createNetworkSession(const NetworkPlayerRecord& ownRecord, int32_t playerCount);
    NetworkSession* getNetworkSession() const { return session_.get(); }
    void deleteNetworkSession();

  private:
    bool makeWorld();

    MMScene* scenes_[SCENE_COUNT] = {};
    MMGenericSoundChannel* soundChannel_ = nullptr;
    int32_t cursorIds_[6] = {500, 1, 501, 3, 503, 503};
    std::unique_ptr<WaitCursorAgent> waitCursor_;
    int32_t systemVolume_;
    int32_t gameVolume_ = GAME_VOLUME_AT_START;
    bool cdRefused_ = false;
    std::optional<StageWorld> world_;
    std::unique_ptr<NetworkSession> session_;
};
