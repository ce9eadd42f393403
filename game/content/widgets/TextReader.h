// Reads a text aloud: after its delay (1 ms when started on request) it plays the text's
// sound on the shared speech channel with the box's reading look, and posts its done event
// when the sound has ended. It never interrupts: when the channel is busy or a character
// lip-syncs it gives up, and then posts its done event at once, so whoever waits for it
// goes on. Stopping it drops the done event. Stage thread only.
#pragma once

#include "framework/mm/stage/MMLightweightThread.h"
#include "game/events/EMEvent.h"

#include <optional>

class MMGenericSoundChannel;
class TextBoxVisual;

class TextReader : public MMLightweightThread {
  public:
    TextReader(MMStage* stage, TextBoxVisual* visual, int32_t soundId,
               MMGenericSoundChannel* channel, int32_t delay);
    ~TextReader() override;
    bool runBody() override;

    // Stops any reading, then starts again on request with the done event (or none).
    void startReading(const EMEvent* done);
    // Stops the sound when it is this reader's, turns the reading look off, back to idle.
    void stopReading();
    // Starts (again) after the delay without a done event of its own: reading on hover.
    void restartThread();
    void stopThread();

    void setSoundId(int32_t soundId) { soundId_ = soundId; }
    int32_t getSoundId() const { return soundId_; }
    bool isPending() const { return pending_; }
    // The channel plays this reader's sound.
    bool isPlayingItsSound() const;

  private:
    void finish(bool post);

    TextBoxVisual* visual_;
    int32_t soundId_;
    int32_t delay_;
    bool reading_ = false;
    bool startedExplicitly_ = false;
    bool pending_ = false;
    bool stopped_ = false;
    std::optional<EMEvent> done_;
    MMGenericSoundChannel* channel_;
};
