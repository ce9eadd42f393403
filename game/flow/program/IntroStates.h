// The four states of the intro scene: the two logos, the splash and the introduction.
// Stage thread; each state makes what it shows on entry and lets it go on exit.
#pragma once

#include "game/events/Timer.h"
#include "game/flow/program/State.h"

#include <cstdint>
#include <memory>
#include <vector>

class IntroScene;
class MMAnimationMolecule;
class MMGenericSoundChannel;
class MMVisualMolecule;
class ScreenLayout;

enum IntroStateId : int32_t {
    KORVATH_LOGO = 0,
    PELMORA_LOGO = 1,
    ZENTRIVO_SPLASH = 2,
    APP_INTRO = 3
};

class BaseIntroState : public State {
  public:
    explicit BaseIntroState(IntroScene* scene);

  protected:
    IntroScene* getIntroScene() const { return introScene_; }

  private:
    IntroScene* introScene_;
};

// One logo animation, played from label 1 above everything; its end moves on, a skip
// goes to the splash. A logo that cannot be shown moves on at once.
class LogoState : public BaseIntroState {
  public:
    LogoState(IntroScene* scene, int32_t which, int32_t next);
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override {}

  private:
    int32_t which_;
    int32_t next_;
    MMAnimationMolecule* animation_ = nullptr; // the scene's
};

class KorvathLogoState : public LogoState {
  public:
    explicit KorvathLogoState(IntroScene* scene) : LogoState(scene, 0, PELMORA_LOGO) {}
};

class PelmoraLogoState : public LogoState {
  public:
    explicit PelmoraLogoState(IntroScene* scene) : LogoState(scene, 1, ZENTRIVO_SPLASH) {}
};

// The splash picture for the scripted time; a skip goes on to the introduction.
class ZentrivoSplashState : public BaseIntroState {
  public:
    explicit ZentrivoSplashState(IntroScene* scene) : BaseIntroState(scene) {}
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;

  private:
    MMVisualMolecule* picture_ = nullptr;
    std::unique_ptr<Timer> timer_;
};

// The introduction: performances by consecutive ids from the script's first one, the
// next starting when every started one has finished or when the current one's delay
// (table A) has passed; table B adds companion performances. Ends in the sign-in scene.
class AppIntroState : public BaseIntroState {
  public:
    explicit AppIntroState(IntroScene* scene) : BaseIntroState(scene) {}
    ~AppIntroState() override;
    void enter() override;
    void handleEvent(const EMEvent& event) override;
    void exit() override;
    // The music's channel while the introduction runs, else null.
    const MMGenericSoundChannel* getMusic() const { return music_; }

  private:
    struct Pair {
        int32_t first;
        int32_t second;
    };
    // Starts the current performance; false when no character has it.
    bool startNextPerformance();
    void nextOrLeave();
    void readTables(uint32_t script);

    std::unique_ptr<ScreenLayout> layout_;
    int32_t performance_ = 0;
    MMGenericSoundChannel* music_ = nullptr;
    int32_t running_ = 0;
    std::vector<Pair> delays_;     // table A: {performance id, delay ms}
    std::vector<Pair> companions_; // table B: {trigger id, companion id}
    std::unique_ptr<Timer> stepTimer_;
    bool waitingForStep_ = false;
};
