// The bases of every game state. BaseGameState knows its scene's Set; CoreGameState adds a
// state timer, an owned input grabber and the events that mean the same in every game state
// (leave, quit, dialogs, time display, lost peers); AnimationState waits for an animation
// (or a click, when skippable) and opens its next state. Stage thread only.
#pragma once

#include "game/content/questions/ModeInfo.h"
#include "game/events/StateId.h"
#include "game/flow/program/State.h"

#include <cstdint>
#include <memory>

class BaseGameScene;
class MMMolecule;
class Player;
class Set;
class Timer;
class User;
struct MMRect;

// How a player's turn is announced.
enum class AnnouncementKind : int32_t {
    HOST_OPPONENT, // by the host, who is the user's opponent
    OWN_TURN,      // as the user's own turn
    BY_SEAT        // by the player's seat
};

class BaseGameState : public State {
  public:
    explicit BaseGameState(BaseGameScene* scene);
    void enter() override {}

    BaseGameScene* getGameScene() const { return gameScene_; }
    // The owner scene's Set (null only while the scene is closed).
    Set* getSet() const;
    // How the player's turn is announced.
    AnnouncementKind getAnnouncementKind(const Player* player) const;
    // The Set's music: the user's track moved by the step plays; stopped.
    void playMusic(int32_t step);
    void stopMusic();

    // The first signed-in user (null when nobody is signed in) and what the states read of it.
    static User* firstUser();
    static int32_t gameMode();
    static const ModeInfo& mode() { return modeInfo(gameMode()); }
    static bool isNetworkPlay();
    static bool speechWanted();

  private:
    BaseGameScene* gameScene_;
};

class CoreGameState : public BaseGameState {
  public:
    using BaseGameState::BaseGameState;
    ~CoreGameState() override;
    void handleEvent(const EMEvent& event) override;
    // The input grabber and the state timer go.
    void exit() override;

    // The state that follows this one: its row's next state, or one the state chooses.
    void setNextStateId(StateId id) { nextStateId_ = id; }
    StateId getNextStateId() const { return nextStateId_; }

  protected:
    // A new state timer (the old one stopped and deleted) on the scene's stage.
    void createTimer();
    // Posts EVENT_STATE_TIMER after ms of stage time.
    void startTimer(int32_t ms);
    void stopTimer();
    Timer* getTimer() const { return timer_.get(); }
    // A grabber over the whole stage, above everything, that swallows every click.
    void blockInput();
    // A grabber over the rectangle on the layer that posts the event (or nothing); it
    // replaces the state's grabber.
    void grabInput(const MMRect& box, int16_t layer, const EMEvent* event);
    void dropInputGrabber();
    MMMolecule* getInputGrabber() const { return grabber_.get(); }

    // The context's state of the id (null for none or an unknown id).
    void openQuery(StateId id) { openState(stateWithId(id)); }
    void pushQuery(StateId id) { pushState(stateWithId(id)); }

    StateId nextStateId_;

  private:
    std::unique_ptr<Timer> timer_;
    std::unique_ptr<MMMolecule> grabber_;
};

class AnimationState : public CoreGameState {
  public:
    AnimationState(BaseGameScene* scene, bool skippable);
    // EVENT_ANIMATION_DONE (or a click when skippable) opens the next state.
    void handleEvent(const EMEvent& event) override;

  protected:
    bool skippable_;
};
