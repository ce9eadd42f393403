// Scene 2, where the signed-in player prepares a game: game mode and pack, preferences
// behind the set-up password, a web page, quitting, and the dialogs that start a game.
// Its data is the edition's set-up script (found through the table of script 11): one
// layout per screen and dialog, the web pages of the web button and of the download note.
// Built on the main thread with the stage; opened, closed and used on the stage thread.
#pragma once

#include "game/content/questions/ModeInfo.h"
#include "game/events/EMContext.h"
#include "game/flow/program/BaseScene.h"
#include "game/records/RecordFields.h"
#include "game/records/ScreenNeeds.h"

#include <cstdint>

class SetupScene : public BaseScene {
  public:
    static constexpr size_t PAGE_SIZE = 256;
    // Ids of the controls the scene itself fills.
    static constexpr uint16_t PACK_LIST = SetupControlIds::PACK_LIST;
    static constexpr uint16_t GAME_MODE_GROUP = SetupControlIds::GAME_MODE_GROUP;

    explicit SetupScene(Stage* stage) : BaseScene(stage, "SetupScene") {}

    // Builds the screen, lists the packs with the user's pack and mode selected, copies the
    // web pages, then opens the context.
    void open() override;

    // The edition's set-up script; -1 when the table has no row for the edition.
    static int32_t setupScript();
    // The script reference of the key's first row in the set-up script; -1 when none.
    static int32_t layoutOf(uint16_t key);
    const char* getWebPage() const { return webPage_; }
    const char* getDownloadPage() const { return downloadPage_; }

  protected:
    std::unique_ptr<EMContext> createContext() override;

  private:
    char webPage_[PAGE_SIZE] = "";
    char downloadPage_[PAGE_SIZE] = "";
};

// The set-up scene's states by id. Ids 13 to 16 are the network set-up states; until they
// are registered, asking for them opens nothing.
enum SetupStateId : int32_t {
    SETUP_SCENE_STATE = 0,
    SETUP_CONFIRM_QUIT = 1,
    PREFERENCES_DIALOG = 2,
    ENTER_PASSWORD_DIALOG = 3,
    CHANGE_PASSWORD_DIALOG = 4,
    BAD_PASSWORD_DIALOG = 5,
    BAD_CHANGE_PASSWORD_DIALOG = 6,
    TRADITIONAL_SPLASH_DIALOG = MODE_INFO[GAME_MODE_TRADITIONAL].splashDialog,
    CHALLENGE_SPLASH_DIALOG = MODE_INFO[GAME_MODE_CHALLENGE].splashDialog,
    COMPETITION_SPLASH_DIALOG = MODE_INFO[GAME_MODE_COMPETITION].splashDialog,
    CONNECTIVITY_DIALOG = 10,
    KEYBOARD_SIGN_IN_DIALOG = 11,
    INTERNET_SIGN_IN_DIALOG = 12,
    NETWORK_MATCHMAKING = 13,
    NETWORK_MAKE_CONNECTIONS = 14,
    NETWORK_GET_ALL_PREFS = 15,
    NETWORK_SETUP_FAILED = 16,
    COMPUTER_OPPONENT_DIALOG = 17,
    DOWNLOAD_PATCH_DIALOG = 18
};

// The set-up scene's state machine with every set-up state registered under its id.
class SetupContext : public EMContext {
  public:
    explicit SetupContext(SetupScene* scene);
};
