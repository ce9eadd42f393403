// Scene 3, the last the game shows: the credits screen with looping music, held for the
// edition's display time or until a click or an accepting or cancelling key, after which
// the application quits. Stage thread (built on the main thread with the stage).
#pragma once

#include "game/events/Timer.h"
#include "game/flow/program/BaseScene.h"
#include "game/flow/program/State.h"

class MMGenericSoundChannel;

class CreditsScene : public BaseScene {
  public:
    explicit CreditsScene(Stage* stage) : BaseScene(stage, "CreditsScene") {}
    ~CreditsScene() override;

    // Reads the edition's credits script, builds the layout, starts the music.
    void open() override;
    // Closes as every scene does, then stops the music.
    void close() override;
    int32_t getDisplaySeconds() const { return displaySeconds_; }
    // The music's channel while the scene is open, else null.
    const MMGenericSoundChannel* getMusic() const { return music_; }

  protected:
    std::unique_ptr<EMContext> createContext() override;

  private:
    void stopMusic();

    int32_t displaySeconds_ = -1;
    MMGenericSoundChannel* music_ = nullptr;
};

// The credits' one state: the display time runs, then the game quits.
class DarnwickCreditsState : public State {
  public:
    DarnwickCreditsState(CreditsScene* scene);
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;

  private:
    CreditsScene* scene_;
    Timer timer_;
};
