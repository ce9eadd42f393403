// Decides which cursor the stage shows: the current cursor (the mouse target's), or the
// stage's wait cursor while a wait is in progress. Owned by the stage; stage thread only.
#pragma once

#include <cstdint>

class MMCursor;
class MMStage;

class MMCursorController {
  public:
    explicit MMCursorController(MMStage* stage) : stage_(stage) {}

    // Makes the cursor current; it is shown at once unless a wait is in progress.
    void setCursor(MMCursor* cursor);
    void beginWait();
    void endWait();
    // Drops every reference to a cursor that is going away.
    void forget(MMCursor* cursor);
    // Shows the wait cursor during a wait, else the current one.
    void refresh();
    void show(MMCursor* cursor);

    MMCursor* getCurrent() const { return current_; }
    MMCursor* getShown() const { return shown_; }
    int32_t getWaitCount() const { return waitCount_; }

    MMCursorController(const MMCursorController&) = delete;
    MMCursorController& operator=(const MMCursorController&) = delete;

  private:
    MMStage* stage_;
    int32_t waitCount_ = 0;
    MMCursor* current_ = nullptr;
    MMCursor* shown_ = nullptr;
};
