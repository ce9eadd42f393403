// A computer player's watch on the question display while a question is read aloud: once
// armed it looks every stage cycle and tells its notify when reading, seen under way, has
// ended. A reading that has not begun START_LIMIT ms after arming never will (the speech
// channel was busy, the text has no sound), and counts as done. Reading seen for a question
// stays seen when the same question is presented again. Stage thread only; owns nothing.
#pragma once

#include "framework/mm/stage/MMLightweightThread.h"

#include <cstdint>

class PlayerSet;
class ReaderDoneNotify;

class ReaderThread : public MMLightweightThread {
  public:
    static constexpr int32_t START_LIMIT = 500;

    ReaderThread(MMStage* stage, const PlayerSet& display, ReaderDoneNotify& notify);
    ~ReaderThread() override;

    // Watches the reading of the question with that serial; the first look comes in the next
    // stage cycle.
    void arm(uint32_t questionSerial);
    // Tells nothing more until armed again.
    void disarm();
    bool isArmed() const { return armed_; }
    bool runBody() override;

  private:
    const PlayerSet& display_;
    ReaderDoneNotify& notify_;
    bool armed_ = false;
    bool notYetReading_ = true;
    bool hasQuestion_ = false;
    uint32_t questionSerial_ = 0;
    int32_t armedAt_ = 0; // stage time
};
