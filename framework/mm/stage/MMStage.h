// The stage: the play area and everything shown in it. It owns its scenes' list, the top
// enclosure with the 32-bit offscreen frame buffer, the control surface frames are copied
// to, the sound manager, the task queue, the cursors and the command set, and keeps stage time, the
// clock of everything that runs on the stage, which stands still while the stage is paused. One
// cycle installs a pending scene or dispatches one input event, runs every due task once,
// redraws what is dirty and presents it. Input arrives through the stage control, a child
// window of the stage window made by the stage thread. A stage without a window runs
// headless: its frames go to a null control surface and its first paint comes at once;
// tests drive it on their own thread (threadStart, cycle, threadFinish).
// Built, started, stopped and deleted on the main thread; everything else on the stage
// thread. The stage lock guards the command set only.
#pragma once

#include "framework/af/AFPalette.h"
#include "framework/al/ALCriticalSection.h"
#include "framework/mm/pictures/MMUpdateRegion.h"
#include "framework/mm/resources/MMRect.h"
#include "framework/mm/resources/MMSharedStuff.h"
#include "framework/mm/resources/MMSharedStuffHolder.h"
#include "framework/mm/stage/MMCommandSet.h"
#include "framework/mm/stage/MMCursorSet.h"
#include "framework/mm/stage/MMMouseTarget.h"
#include "framework/mm/stage/MMStageEvent.h"
#include "framework/uu/UUList.h"
#include "framework/uu/UURingBuffer.h"

#include <atomic>
#include <cstdint>
#include <functional>

class MMControlSurface;
class MMCursorController;
class MMMouseInterpreter;
class MMScene;
class MMSoundManager;
class MMStageControl;
class MMStageWindow;
class MMTaskQueue;
class MMTopEnclosure;
class MMTransitionEffect;
class WinMMOffscreenSurface;
class WinMMStageThread;

class MMStage {
  public:
    enum CursorKind : int32_t {
        CURSOR_DEFAULT = 0,
        CURSOR_TEXT = 1,
        CURSOR_WAIT = 2,
        CURSOR_NONE = 3
    };
    enum CycleMode : int32_t {
        RUNNING = 0,
        FIRST_FRAME = 1,
        WAITING_FOR_PAINT = 2,
        PAINT_SEEN = 3
    };
    static constexpr int32_t RING_CAPACITY = 16;

    // Without a sound manager, top enclosure or task queue the stage makes its own; it
    // owns all three. A
    // stage whose offscreen surface cannot be made has no top enclosure and must not be
    // started (isUsable). No window: a headless stage. The stage registers with the
    // window, which owns it.
    MMStage(MMStageWindow* window, const MMRect& stageRect, int32_t bitsPerPixel,
            MMSoundManager* soundManager = nullptr, MMTopEnclosure* topEnclosure = nullptr,
            MMTaskQueue* taskQueue = nullptr);
    // Deletes the scenes that are left and everything the stage owns.
    virtual ~MMStage();

    // The cursor of that kind in the cursor set, or none.
    virtual MMCursor* getCursor(int32_t kind);
    virtual void applicationActivated();
    virtual void applicationDeactivated();
    virtual void windowActivated();
    virtual void windowDeactivated();
    virtual void focusGained();
    virtual void focusLost();
    // threadStart, threadRun and threadFinish, on the stage thread.
    virtual void threadMain();
    // Under the stage lock, whether the command set holds that id.
    virtual bool hasCommand(int32_t id);
    virtual MMStageControl* createControl(MMStageWindow* window, const MMRect& rectangle);
    // Start-up on the stage thread: the stage control and control surface, sound,
    // stage time 0, the cursors.
    virtual void threadStart();
    // Takes the queued messages and runs cycles until the stage quits; a cycle with
    // nothing to do is followed by a short sleep instead of the next one at once.
    virtual void threadRun();
    // Tear-down on the stage thread: the cursors go, sound is suspended.
    virtual void threadFinish();
    // One stage cycle, by cycle mode.
    virtual void cycle();
    // A pending scene change, or one input event.
    virtual void step();
    virtual void runTasks();
    // Draws the draw region into the offscreen surface; what was drawn waits to be presented.
    virtual void redraw();
    // Pause bookkeeping, presenting and the end-of-cycle notifications.
    virtual void finishCycle();
    // Dispatches the front input event, or the mouse state again when none waits.
    virtual void nextEvent();
    virtual void dispatchEvent(const MMStageEvent& event);
    virtual void handleMouseEvent(const MMStageEvent& event);
    virtual void handleMouseLeave(const MMStageEvent& event);
    virtual void handleCommandEvent(int32_t id);
    virtual void handleKeyEvent(const MMStageKey& key);

    bool isUsable() const { return offscreen_ != nullptr; }
    // Requests the first scene and lets the stage thread run (main thread).
    void start(MMScene* scene);
    // Ends the stage thread and waits for it (main thread); also when it never started.
    void stop();
    // The scene shown from the next step on; a later request replaces an earlier one.
    void setScene(MMScene* scene, MMTransitionEffect* transition = nullptr,
                  const AFPalette* palette = nullptr);
    void pause() { ++pauseRequests_; }
    void resume() { --pauseRequests_; }
    int32_t getPauseCount() const { return pauseRequests_; }
    void invalidateRect(const MMRect& rectangle) { drawRegion_.addRect(rectangle); }
    void invalidateRegion(const MMUpdateRegion& region) { drawRegion_.addRegion(region); }
    // Queues an input event, merging repeated mouse moves; dropped when the ring is full.
    void postEvent(const MMStageEvent& event);
    void setMouseTarget(const MMMouseTarget& target);
    // An interpreter that goes away stops being the mouse target without being called.
    void forgetMouseInterpreter(MMMouseInterpreter* interpreter);
    // The control's paint of rectangle: copied at once, or presented with the frame being
    // drawn.
    void paint(const MMRect& rectangle);
    void present();
    // Accepts to quit between cycles: closes the current scene. False during a cycle.
    bool quit();
    void addScene(MMScene* scene) { scenes_.pushBack(scene); }
    void removeScene(MMScene* scene);

    // Whether the stage control has the keyboard focus; asking for it.
    bool controlHasFocus() const;
    void takeFocus();
    MMStageControl* getControl() const { return control_; }
    // Whether the last cycle had nothing to do: no input, no scene change, nothing drawn.
    bool wasIdle() const { return idle_; }

    MMTopEnclosure* getTopEnclosure() const { return topEnclosure_; }
    WinMMOffscreenSurface* getOffscreenSurface() const { return offscreen_; }
    MMControlSurface* getControlSurface() const { return controlSurface_; }
    MMTaskQueue* getTaskQueue() const { return taskQueue_; }
    // The sound manager the stage's sound channels register with; none on an unusable stage.
    MMSoundManager* getSoundManager() const { return soundManager_; }
    MMCursorController* getCursorController() const { return cursorController_; }
    MMCursorSet& getCursorSet() { return cursorSet_; }
    // The command set; hold the stage lock while using it.
    MMCommandSet& getCommandSet() { return commandSet_; }
    ALCriticalSection& getStageLock() { return stageLock_; }
    const MMRect& getStageRect() const { return stageRect_; }
    MMStageWindow* getWindow() const { return window_; }
    MMScene* getCurrentScene() const { return currentScene_; }
    const UUList<MMScene*>& getScenes() const { return scenes_; }
    const MMMouseTarget& getMouseTarget() const { return mouseTarget_; }
    bool isCaptured() const { return captured_; }
    const MMStageEvent& getMouseState() const { return mouseState_->value; }
    int32_t getInputCount() const { return ring_.count(); }
    int32_t getCycleMode() const { return cycleMode_; }
    bool isPaused() const { return paused_; }
    bool hasQuit() const { return quit_; }
    bool isInCycle() const { return inCycle_; }
    const MMUpdateRegion& getDrawRegion() const { return drawRegion_; }

    // Milliseconds of the application clock (replaceable for headless runs).
    uint32_t now() const { return clock_ ? clock_() : defaultClock(); }
    void setClock(std::function<uint32_t()> clock) { clock_ = std::move(clock); }
    int32_t getStageTime() const { return stageTime_; }
    // Stage time = now - start time.
    void refreshStageTime() { stageTime_ = static_cast<int32_t>(now() - startTime_); }

    // The cursor handle shown over the stage from the next mouse movement on.
    void setControlCursor(HCURSOR handle);
    HCURSOR getControlCursor() const { return controlCursor_; }

    MMStage(const MMStage&) = delete;
    MMStage& operator=(const MMStage&) = delete;

  private:
    static uint32_t defaultClock();
    void setMouseState(const MMStageEvent& event);
    // The second press of a double click goes on only to what took the first: when the first
    // click changed what lies under the pointer (another scene, a dialog closed, a button
    // hidden), the rest of that click reaches the target as plain moves.
    void keepDoubleClickToItsTarget(MMStageEvent& event);
    void installPendingScene();
    // Shows the window after the first frame; a headless stage is painted at once.
    void showWindow();
    MMRect surfaceRect() const;
    // The stage thread lets go of its window before it ends.
    void deleteControl();

    MMStageWindow* window_;
    MMStageControl* control_ = nullptr;
    WinMMStageThread* thread_ = nullptr;
    bool threadStarted_ = false;
    std::atomic<bool> quitRequested_{false};
    std::atomic<bool> threadEnded_{false};
    bool idle_ = false;
    bool presented_ = false;
    UUList<MMScene*> scenes_;
    MMRect stageRect_;
    bool quit_ = false;
    int32_t pauseRequests_ = 0;
    bool paused_ = false;
    uint32_t startTime_ = 0x7FFFFFFF;
    uint32_t pauseStart_ = 0x7FFFFFFF;
    int32_t stageTime_ = 0;
    int32_t cycleMode_ = FIRST_FRAME;
    bool inCycle_ = false;
    bool drawing_ = true;
    MMScene* pendingScene_ = nullptr;
    MMTransitionEffect* pendingTransition_ = nullptr;
    AFPalette pendingPalette_;
    bool pendingPaletteFlag_ = false;
    MMStageEvent ringStorage_[RING_CAPACITY];
    UURingBuffer ring_;
    MMSharedStuff<MMStageEvent>* mouseState_;
    MMSharedStuffHolder mouseStateHolder_;
    bool captured_ = false;
    uint64_t pressTarget_ = 0; // the serial of the interpreter the last first press went to
    bool strayClick_ = false;  // the second click of a double click is going nowhere
    MMScene* currentScene_ = nullptr;
    MMTransitionEffect* nextTransition_ = nullptr;
    AFPalette drawPalette_;
    bool paletteChanged_ = false;
    MMMouseTarget mouseTarget_;
    MMUpdateRegion drawRegion_;
    MMUpdateRegion presentRegion_;
    MMControlSurface* controlSurface_ = nullptr;
    MMTopEnclosure* topEnclosure_ = nullptr;
    WinMMOffscreenSurface* offscreen_ = nullptr;
    MMTaskQueue* taskQueue_;
    MMSoundManager* soundManager_;
    MMCursorController* cursorController_ = nullptr;
    MMCursorSet cursorSet_;
    ALCriticalSection stageLock_;
    MMCommandSet commandSet_;
    std::function<uint32_t()> clock_;
    HCURSOR controlCursor_ = nullptr;
    bool hasFocus_ = false;
};
