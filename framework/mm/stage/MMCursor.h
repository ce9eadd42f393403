// One cursor of the stage: a cursor handle (none shows no cursor) and the controller that
// may show it. Stage thread only; the handle belongs to the window system.
#pragma once

#include "platform/window/WinUser.h"

class MMCursorController;

class MMCursor {
  public:
    MMCursor(MMCursorController* controller, HCURSOR handle)
        : controller_(controller), handle_(handle) {}
    virtual ~MMCursor() = default;

    // The controller forgets the cursor (before it is deleted).
    virtual void release();
    // Called when the cursor becomes the shown one.
    virtual void reservedHook2() {}
    // Called when it stops being shown.
    virtual void reservedHook3() {}

    HCURSOR getHandle() const { return handle_; }

    MMCursor(const MMCursor&) = delete;
    MMCursor& operator=(const MMCursor&) = delete;

  private:
    MMCursorController* controller_;
    HCURSOR handle_;
};
