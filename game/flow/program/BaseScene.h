// The base of every game scene: owns the scene's screen layout, turns the navigation keys
// into events, switches scenes through the game stage, ends the stage's wait cursor
// after every state entry and prints pictures without a dialog. Built and deleted on the main
// thread with the stage; opened and closed on the stage thread.
#pragma once

#include "game/events/EMScene.h"

#include <cstdint>
#include <memory>

class MMDrawingSurface;
class MMPictureReference;
class ScreenLayout;
class Stage;

class BaseScene : public EMScene {
  public:
    BaseScene(Stage* stage, const char* name);
    ~BaseScene() override;

    // Opens the context over a stage redrawn whole, so nothing of the last scene stays,
    // with the keyboard focus on the stage.
    void open() override;
    // Closes the context (the states' exits still find the layout), then lets the layout
    // go; the molecules go with the scene.
    void close() override;
    // Tab, Escape and Return (also with Ctrl) post EVENT_KEY_NEXT_FIELD, EVENT_KEY_CANCEL and
    // EVENT_KEY_ACCEPT and count as handled; every other key goes to the active molecule.
    bool handleKey(const MMStageKey& key) override;
    void applicationActivated() override;
    void endWaitCursor() override;

    // Builds the scene's layout from the layout script; once per opening, before EMScene::open.
    void createLayout(uint32_t layoutScriptId);
    ScreenLayout* getLayout() const { return layout_.get(); }
    // Shows the wait cursor and asks the stage for that scene (Stage::SceneIndex) from the
    // next step on.
    void goToScene(int32_t sceneIndex);
    // Prints the picture on a pale khaki page-sized surface of its own size; the reference
    // is cleared afterwards.
    void printPicture(MMPictureReference picture);
    // Prints the surface on the default printer, landscape when it is wider than high. No
    // printer or a failed print shows its error's box at once and the game goes on; an
    // error already pending stays for the end of the run.
    void printBitmap(MMDrawingSurface& surface);
    Stage* getGameStage() const { return gameStage_; }
    const char* getName() const { return name_; }

  private:
    Stage* gameStage_;
    const char* name_;
    std::unique_ptr<ScreenLayout> layout_;
};
