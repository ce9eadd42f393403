// What handles the mouse over a visual: the stage gives it the events hit on its visual,
// or every event while it keeps the mouse captured, in the coordinates of the enclosure in
// which the visual was hit. Stage thread only; owns nothing.
#pragma once

#include "framework/mm/stage/MMStageEvent.h"

#include <atomic>
#include <cstdint>

class MMCursor;
class MMStage;

class MMMouseInterpreter {
  public:
    // Without a cursor the stage's default cursor is shown.
    MMMouseInterpreter(MMStage* stage, MMCursor* cursor = nullptr)
        : stage_(stage), cursor_(cursor), serial_(++lastSerial_) {}
    // Stops being the stage's mouse target, so that the stage never calls it again.
    virtual ~MMMouseInterpreter();

    // When this is the stage's mouse target, the stage gets none.
    virtual void releaseCapture();
    // It became the stage's mouse target.
    virtual void mouseEntered() {}
    // One mouse event; true keeps the mouse captured.
    virtual bool handleEvent(const MMStageEvent& event) = 0;
    // It stopped being the mouse target.
    virtual void mouseLeft() {}

    MMCursor* getCursor() const;
    // The cursor shown after the next event this interpreter handles; null: the default.
    void setCursor(MMCursor* cursor) { cursor_ = cursor; }
    MMStage* getStage() const { return stage_; }
    // A number no other interpreter of the run has, even one made later in its place.
    uint64_t serial() const { return serial_; }

    MMMouseInterpreter(const MMMouseInterpreter&) = delete;
    MMMouseInterpreter& operator=(const MMMouseInterpreter&) = delete;

  private:
    static inline std::atomic<uint64_t> lastSerial_{0};

    MMStage* stage_;
    MMCursor* cursor_;
    uint64_t serial_;
};
