// A voice the game plays sounds on. It lives across plays, pauses and
// suspensions and keeps its own clock, so a sound runs for its duration even
// when no DirectSound buffer can be made; the buffer behind it, the physical
// channel, is made when a sound starts and dropped whenever DirectSound goes
// away. Registered with its sound manager, which polls it once per running
// stage cycle. Stage thread only; owns its physical channel.
#pragma once

#include <cstdint>

class MMPhysicalSoundChannel;
class MMSoundManager;

class MMLogicalSoundChannel {
  public:
    using Clock = uint32_t (*)();

    explicit MMLogicalSoundChannel(MMSoundManager& manager);
    virtual ~MMLogicalSoundChannel();

    virtual void prepareToPlay() {}
    // A new physical channel for the current sound, or null.
    virtual MMPhysicalSoundChannel* createPhysicalChannel() = 0;
    virtual bool isFinished();
    virtual void resetPlayState();
    // The clock says the sound is over.
    virtual bool reachedEnd() = 0;

    // The next poll starts the sound at startMs, looped or once.
    void requestPlay(uint32_t startMs, bool loop);
    // Stops a sound under way; drops a pending request.
    void stop();
    // Milliseconds played: 0 when idle, frozen while paused.
    uint32_t elapsed() const;
    // Counted; applied by the next poll.
    void pause() { ++pauseCount_; }
    void unpause();
    // Counted; the first suspension drops the physical channel at once.
    void suspend();
    void unsuspend();
    void poll();

    bool isPlaying() const { return playing_; }
    // A play request waits for the next poll.
    bool hasPlayRequest() const { return requested_; }
    bool isLoopingSound() const { return loop_; }
    MMSoundManager& manager() const { return manager_; }
    MMPhysicalSoundChannel* physical() const { return physical_; }
    uint32_t pauseState() const { return pauseState_; }
    uint32_t suspendCount() const { return suspendCount_; }

    // Level 0 to 1024, pan -1024 (left) to 1024 (right), rate as 16.16; they
    // take effect when a physical channel is attached.
    int32_t volume() const { return volume_; }
    int32_t pan() const { return pan_; }
    int32_t rateScale() const { return rateScale_; }
    void setVolume(int32_t volume) { volume_ = volume; }
    void setPan(int32_t pan) { pan_ = pan; }
    void setRateScale(int32_t scale) { rateScale_ = scale; }

    // The milliseconds every channel reads (the application clock); tests
    // install their own. Null restores the application clock.
    static void useClock(Clock clock);
    static uint32_t now();

    MMLogicalSoundChannel(const MMLogicalSoundChannel&) = delete;
    MMLogicalSoundChannel& operator=(const MMLogicalSoundChannel&) = delete;

  protected:
    // Drops the current physical channel and attaches the new one when it is
    // ready, applying volume, pan and rate.
    void attachPhysical(MMPhysicalSoundChannel* physical);

  private:
    void applyPauseState();
    void startPhysicalAt(uint32_t ms);

    MMSoundManager& manager_;
    bool playing_ = false;
    bool loop_ = false;
    uint32_t clock_ = 0; // running: time of position 0; paused: elapsed
    bool requested_ = false;
    bool requestLoop_ = false;
    uint32_t requestStart_ = 0;
    MMPhysicalSoundChannel* physical_ = nullptr;
    uint32_t pauseCount_;
    uint32_t pauseState_ =
        0; // 0 running, 1 paused and stopped, 2 paused without a physical channel
    uint32_t suspendCount_;
    int32_t volume_ = 1024;
    int32_t pan_ = 0;
    int32_t rateScale_ = 0x10000;
};
