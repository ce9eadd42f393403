// The network set-up between choosing network play and the Challenge or Competition game:
// find a partner (13), open the game connection (14), swap the player records (15), or the
// failure screen (16) with its button to play against the computer instead. The four share
// one screen with a status text, Cancel and that button; they react only to the events
// that the finders, the connection manager and the session post. Stage thread only.
#pragma once

#include "game/events/EMStateSet.h"
#include "game/events/Timer.h"
#include "game/flow/setup/SetupStates.h"
#include "game/records/EventCodes.h"

#include <cstdint>
#include <memory>

class EMContext;
class NetworkSession;
class NetworkWrangler;
class SetupScene;

// The shared screen: the local-network or Internet layout, by the play arrangement.
class NetworkStateSet : public EMStateSet {
  public:
    // The status texts, by index, of the layout's first text box.
    enum Status : int16_t {
        MATCHMAKING = 0,
        FINDING = 1,
        STILL_FINDING = 2,
        CONNECTING = 3,
        SWAPPING = 4,
        ALL_IN = 5,
        FAILED = 6
    };
    // The button that offers a game against the computer (shown on failure) posts this.
    static constexpr int32_t EVENT_PLAY_COMPUTER = EVENT_OPPONENT_TOGGLE;

    NetworkStateSet(EMStateLevels* levels, int32_t localLayout, int32_t internetLayout,
                    SetupScene* scene);
    ~NetworkStateSet() override;

    void enter() override;
    void exit() override;

    void showStatus(Status status);
    // The play-against-the-computer button shown or hidden.
    void showComputerButton(bool shown);
    // Once per entry: the session deleted, the connection manager closed (a queued quit
    // flushed), and every queued network event (EVENT_MATCHMAKING to EVENT_PEER_LEFT_SETUP,
    // with the unused codes on either side) dropped.
    void closeNetwork();

    SetupScene* getScene() const { return scene_; }
    // The screen while the set is entered, else null.
    ScreenLayout* getLayout() const { return layout_.get(); }

  private:
    int32_t localLayout_;
    int32_t internetLayout_;
    SetupScene* scene_;
    std::unique_ptr<ScreenLayout> layout_;
    bool networkClosed_ = false;
};

// Cancel (or Escape) sends a quit when a session exists, closes the network and goes back to
// the connectivity dialog (local network) or the Internet sign-in; the computer button
// closes the network and chooses one computer opponent; a peer that leaves during the
// set-up leads to the failure screen.
class BaseNetworkState : public BaseSetupState {
  public:
    BaseNetworkState(SetupScene* scene, NetworkStateSet* set);
    void handleEvent(const EMEvent& event) override;
    NetworkStateSet* getSet() const { return set_; }

  protected:
    NetworkWrangler* wrangler() const;
    NetworkSession* session() const;
    // The first signed-in user's play arrangement, or 0.
    static int32_t arrangement();

  private:
    NetworkStateSet* set_;
};

class NetworkMatchmakingState : public BaseNetworkState {
  public:
    using BaseNetworkState::BaseNetworkState;
    void enter() override;
    void exit() override {}
    void handleEvent(const EMEvent& event) override;
};

class NetworkMakeConnectionsState : public BaseNetworkState {
  public:
    using BaseNetworkState::BaseNetworkState;
    void enter() override;
    void exit() override {}
    void handleEvent(const EMEvent& event) override;

  private:
    void startSession();
};

class NetworkGetAllPrefsState : public BaseNetworkState {
  public:
    using BaseNetworkState::BaseNetworkState;
    void enter() override;
    void exit() override;
    void handleEvent(const EMEvent& event) override;

  private:
    std::unique_ptr<Timer> timer_;
};

class NetworkSetupFailedState : public BaseNetworkState {
  public:
    using BaseNetworkState::BaseNetworkState;
    void enter() override;
    void exit() override {}
};

// Registers the four states in the set-up scene's context under ids 13 to 16; the context
// keeps the returned set.
std::unique_ptr<NetworkStateSet> registerNetworkStates(EMContext& context, SetupScene* scene);
