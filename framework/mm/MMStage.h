// The stage: the 640 x 480 play area and everything shown in it. Owns its task queue,
// cursor controller and cursors, and keeps stage time, the clock of everything that runs
// on the stage, which stands still while the stage is paused. Built and deleted on the
// main thread; everything else runs on the stage thread.
#pragma once

#include "framework/al/ALCriticalSection.h"
#include "framework/mm/MMCommandSet.h"
#include "framework/mm/MMCursorSet.h"
#include "framework/mm/MMRect.h"

#include <cstdint>
#include <functional>

class MMCursorController;
class MMTaskQueue;

class MMStage {
  public:
    enum CursorKind : int32_t { CURSOR_DEFAULT = 0, CURSOR_TEXT = 1, CURSOR_WAIT = 2, CURSOR_NONE = 3 };

    // Without a task queue the stage makes its own.
    explicit MMStage(const MMRect& stageRect, MMTaskQueue* taskQueue = nullptr);
    virtual ~MMStage();

    // The cursor of that kind in the cursor set, or none.
    virtual MMCursor* getCursor(int32_t kind);
    // Under the stage lock, whether the command set holds that id.
    virtual bool hasCommand(int32_t id);

    MMTaskQueue* getTaskQueue() const { return taskQueue_; }
    MMCursorController* getCursorController() const { return cursorController_; }
    MMCursorSet& getCursorSet() { return cursorSet_; }
    // The command set; hold the stage lock while using it.
    MMCommandSet& getCommandSet() { return commandSet_; }
    ALCriticalSection& getStageLock() { return stageLock_; }
    const MMRect& getStageRect() const { return stageRect_; }

    // Milliseconds of the application clock (replaceable for headless runs).
    uint32_t now() const { return clock_ ? clock_() : defaultClock(); }
    void setClock(std::function<uint32_t()> clock) { clock_ = std::move(clock); }
    int32_t getStageTime() const { return stageTime_; }
    // Stage time = now - start time.
    void refreshStageTime() { stageTime_ = static_cast<int32_t>(now() - startTime_); }
    // Stage time 0 lies now.
    void startStageTime() {
        startTime_ = now();
        refreshStageTime();
    }

    // The cursor handle shown over the stage from the next mouse movement on.
    void setControlCursor(HCURSOR handle) { controlCursor_ = handle; }
    HCURSOR getControlCursor() const { return controlCursor_; }

    MMStage(const MMStage&) = delete;
    MMStage& operator=(const MMStage&) = delete;

  private:
    static uint32_t defaultClock();

    MMRect stageRect_;
    uint32_t startTime_ = 0x7FFFFFFF;
    int32_t stageTime_ = 0;
    std::function<uint32_t()> clock_;
    MMTaskQueue* taskQueue_;
    MMCursorController* cursorController_;
    MMCursorSet cursorSet_;
    ALCriticalSection stageLock_;
    MMCommandSet commandSet_;
    HCURSOR controlCursor_ = nullptr;
};
