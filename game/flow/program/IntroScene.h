// Scene 0, the first the stage opens: two company logo animations, the product splash for
// a scripted time, then the animated introduction in which the characters perform over
// looping music; a click or an accepting key skips ahead, and the end leads to the
// sign-in scene. Stage thread (built on the main thread with the stage).
#pragma once

#include "game/flow/program/BaseScene.h"

#include <cstdint>

class IntroScene : public BaseScene {
  public:
    explicit IntroScene(Stage* stage) : BaseScene(stage, "IntroScene") {}

    // Sets the master volume to the last user's, reads the edition's intro script and
    // builds the scene's layout.
    void open() override;
    // The volume the game starts at: the last user's volume step x 256, or the stage's
    // starting volume without users or with a last-user index out of the list.
    static int32_t startingVolume();

    uint32_t getSplashPicture() const { return splashPicture_; }
    // Milliseconds the splash shows; negative values (none) wait for a skip.
    int32_t getSplashTime() const { return splashTime_; }
    uint32_t getLogo(int32_t which) const { return logos_[which]; }
    uint32_t getIntroduction() const { return introduction_; }

  protected:
    std::unique_ptr<EMContext> createContext() override;

  private:
    uint32_t splashPicture_ = 0xFFFFFFFF;
    int32_t splashTime_ = -1;
    uint32_t logos_[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    uint32_t introduction_ = 0xFFFFFFFF;
};
