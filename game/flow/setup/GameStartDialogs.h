// The set-up scene's dialogs through which a game starts: the splash of each mode, the
// connectivity dialog (how many play, and how: on this machine, on the local network, on
// the Internet or against computer opponents), the sign-in of the further players at the
// keyboard, the choice of an Internet screen name, the choice of computer opponents and
// the note shown when network play is not available here. Stage thread only.
//
// What they choose is left where the game scenes read it when they open: the first
// signed-in user's mode, pack, play arrangement and player count; the users signed in at
// the keyboard with their packs; ComputerOpponentChoice; GameStartChoice; the connection
// manager's number of peers (the players chosen for a network game, less this machine's).
#pragma once

#include "framework/uu/WebPageOpener.h"
#include "game/flow/setup/SetupStates.h"
#include "game/records/RecordFields.h"
#include "game/records/ScreenNeeds.h"

#include <cstdint>
#include <string_view>

class OneLineTextEditMolecule;
class ScrollingListMolecule;

// The counts of a game being prepared that no user record keeps. Stage thread only.
struct GameStartChoice {
    static constexpr int32_t MAX_KEYBOARD_PLAYERS = 4;
    // Players taking turns at this machine's keyboard, 1 to 4.
    uint16_t keyboardPlayers = 1;

    static GameStartChoice& get();
};

// The two flags of "network.ini": Internet play and local-network play available.
struct NetworkFlags {
    bool internet = true;
    bool localNetwork = true;
};
// Each flag is the byte after an "=" (true for 1 to 9); the first byte after the line
// break that follows the first flag is passed over. A flag the text does not reach stays
// true.
NetworkFlags parseNetworkFlags(std::string_view text);

// Leaves the set-up scene for the game scene of the mode (Traditional for any other).
void startGame(State& state, int32_t gameMode);

class TraditionalSplashDialogState : public BaseSetupDialogState {
  public:
    using BaseSetupDialogState::BaseSetupDialogState;
    void handleEvent(const EMEvent& event) override;
};

class ChallengeSplashDialogState : public BaseSetupDialogState {
  public:
    using BaseSetupDialogState::BaseSetupDialogState;
    void handleEvent(const EMEvent& event) override;
};

// Play starts a game against one computer opponent drawn at random.
class CompetitionSplashDialogState : public BaseSetupDialogState {
  public:
    using BaseSetupDialogState::BaseSetupDialogState;
    void handleEvent(const EMEvent& event) override;
};

class ConnectivityDialogState : public BaseSetupDialogState {
  public:
    static constexpr uint16_t PLAYER_COUNT_GROUP = SetupControlIds::PLAYER_COUNT_GROUP;
    static constexpr uint16_t ARRANGEMENT_GROUP = SetupControlIds::ARRANGEMENT_GROUP;
    // The text box that says network play is not offered here.
    static constexpr uint32_t NETWORK_NOTE = SetupControlIds::NETWORK_NOTE;

    using BaseSetupDialogState::BaseSetupDialogState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;

    // Three and four players only for play on one machine or against the computer.
    void updatePlayerCountButtons();
    void apply();
    // From "network.ini" in the program folder (or the file ZENTRIVO_NETWORK_INI names);
    // a file that cannot be read leaves both true.
    static NetworkFlags readNetworkFlags();
    // Whether the network set-up states are there to take a network game on.
    bool networkPlayAvailable() const;

  private:
    int32_t selectedValue(uint16_t group) const;
    // The connection manager's number of peers.
    void setNetworkPeers(int32_t peers);
};

class KeyboardSignInDialogState : public BaseSetupDialogState {
  public:
    static constexpr int32_t FURTHER_PLAYERS = 3;
    static constexpr int32_t FIRST_NAME_FIELD = SetupControlIds::FIRST_NAME;
    static constexpr uint16_t USER_LIST = SetupControlIds::USER_LIST;
    static constexpr uint16_t PACK_LIST = SetupControlIds::PACK_LIST;

    KeyboardSignInDialogState(BaseScene* scene, int32_t layoutScript);
    void enter() override;
    void exit() override;
    void handleEvent(const EMEvent& event) override;

    void selectPack(uint32_t packId);
    void showProgressForRow(int16_t row);
    void accept();
    void cycleFocus();

    uint32_t getPack(int32_t player) const { return packs_[player]; }

  private:
    // The further player whose name field has the focus: 0 to 2.
    int32_t focusedPlayer() const;
    OneLineTextEditMolecule* focusedField() const;

    int16_t playerCount_ = 1;
    uint32_t packs_[FURTHER_PLAYERS];
    OneLineTextEditMolecule* fields_[FURTHER_PLAYERS] = {};
    ScrollingListMolecule* users_ = nullptr;
    ScrollingListMolecule* packList_ = nullptr;
};

class InternetSignInDialogState : public BaseSetupDialogState {
  public:
    static constexpr uint32_t SCREEN_NAMES_SCRIPT = GameScripts::SCREEN_NAMES;
    static constexpr uint16_t NAME_LIST = 24;

    using BaseSetupDialogState::BaseSetupDialogState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;

  private:
    int16_t names_ = 0;
};

class ComputerOpponentDialogState : public BaseSetupDialogState {
  public:
    using BaseSetupDialogState::BaseSetupDialogState;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void toggleOpponent(int32_t character);

    int16_t getToChoose() const { return toChoose_; }

  private:
    int16_t toChoose_ = 0;
};

// Download opens the download page, only while Internet access is allowed.
class DownloadPatchDialogState : public BaseSetupDialogState {
  public:
    DownloadPatchDialogState(BaseScene* scene, int32_t layoutScript);
    void handleEvent(const EMEvent& event) override;

  private:
    WebPageOpener opener_;
};
