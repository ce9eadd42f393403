// The lightweight thread that runs one animation script for its animation molecule: one
// frame per wake-up, sleeping for the frame's duration in stage time; counted loops and
// loops that last while a sound plays, gotos to frame labels, the molecule's commands,
// and catch-up, which runs late frames at once so that the animation keeps to its ideal
// timeline (or to the sound it started). Takes and drops references to what the script
// shows and plays as the molecule's resource mode says. Stage thread only (inside the
// task pass); owns nothing: the script, channels and commands are the molecule's.
#pragma once

#include "framework/mm/animation/MMAnimationResourceUsage.h"
#include "framework/mm/resources/MMRect.h"
#include "framework/mm/stage/MMLightweightThread.h"
#include "framework/uu/UUPoint.h"

#include <cstdint>

class MMAnimationMolecule;
class MMScriptHandle;
class MMVisual;

class MMAnimationThread : public MMLightweightThread, public MMAnimationResourceUsage {
  public:
    static constexpr int32_t PRIORITY = 100;
    static constexpr int32_t CATCH_UP_ROUNDS = 1000;
    enum ClockState : int32_t { CLOCK_STOPPED = 0, CLOCK_STARTED = 1, CLOCK_RUNNING = 2 };

    explicit MMAnimationThread(MMStage* stage);
    // Drops the references a script held (modes 1 and 2, or a thread deleted mid-play).
    ~MMAnimationThread() override;

    // Stops the clock and the sounds; mode 3 drops the script's references.
    void suspended() override;
    // Mode 3 takes them again.
    void woken() override;
    // One slice: runs the frames that are due, then sleeps until the next one.
    bool runBody() override;

    // Takes the molecule's script: catch-up flag, name, first frame; modes 1 and 2 take
    // the script's references (mode 2 loads them). A script that fails checkScript plays
    // as an empty one: it ends at its first slice.
    virtual void load(MMAnimationMolecule* molecule);
    // A picture visual without a picture, at the layer.
    virtual MMVisual* createChannelVisual(int32_t channel, int32_t layer);
    // The first frame carrying the label, or the end (-1 always means the end).
    virtual void seek(int32_t label);
    // Skips forward to the next frame without duration at the end of the next slice.
    virtual void requestCatchUp() { catchUpRequested_ = true; }
    // End of a stage cycle: a clock started in that cycle counts from now.
    virtual void cycleEnded();
    // Moves every channel and the enclosure box by the change of origin.
    virtual void moveTo(UUPoint origin);
    // Moves every channel's layer and the enclosure visual's by the change of base layer.
    virtual void setBaseLayer(int32_t layer);
    // Runs one frame; true when the next one is already due and runs without being shown.
    virtual bool runFrame();
    virtual void runInstruction();
    virtual void doFrame(int16_t label, int16_t duration, int16_t loopFrames, int16_t loopCount);
    virtual void doPlaceChannel(int16_t channel, int16_t layer, UUPoint position);
    virtual void doSetPicture(int32_t pictureId);
    virtual void doSelectSoundChannel(int16_t channel, int16_t keep, int16_t loop, int16_t unused);
    virtual void doPlaySound(int32_t soundId);
    virtual void doPostCommand(int16_t id);
    virtual void postEndCommand();
    virtual void doResync(bool flag);
    virtual void doGoto(int16_t label);
    // True when it jumped.
    virtual bool doGotoIfSilent(int16_t channel, int16_t label);
    // No effect; a true result would leave the row where the operation put it.
    virtual bool doCustom(int16_t a, int16_t b, int16_t c, int16_t d);
    virtual void doSetEnclosureBox(const MMRect& box);
    virtual void startClock();
    virtual void stopClock() { clockState_ = CLOCK_STOPPED; }
    // Each done once per holding: true when already held, else the references are taken
    // and, with wait, every pending resource is loaded now (false when that fails).
    virtual bool acquireResources(bool wait);
    virtual void releaseResources();

    // moveTo / setBaseLayer only when the value differs.
    void setPosition(UUPoint origin);
    void changeBaseLayer(int32_t layer);
    void clearLoop();
    void startLoop(int32_t frames, int32_t count);
    // Runs frames until the next one without duration, at most CATCH_UP_ROUNDS times.
    void catchUp();

    // The rows a playable animation script needs: kinds 0 to 3, and kind 4 when it sets
    // an enclosure box.
    static bool checkScript(const MMScriptHandle& script);

    UUPoint getOrigin() const { return origin_; }
    int32_t getBaseLayer() const { return baseLayer_; }
    int32_t getRow() const { return row_; }
    int32_t getClockState() const { return clockState_; }
    int32_t getDueTime() const { return dueTime_; }
    int32_t getLateness() const { return lateness_; }
    int32_t getFramesRun() const { return framesRun_; }
    int32_t getFrameDuration() const { return frameDuration_; }
    bool holdsResources() const { return resourcesHeld_; }

  private:
    bool atEnd() const;
    int32_t endRow() const;
    // Where the row goes after a frame: on, or back to the start of a loop not finished.
    int32_t nextRowAfterFrame();
    bool soundChannelPlaying(int32_t channel) const;
    void hideChannels();
    void stopSounds();
    // Stops the clock and, held while playing, lets the resources go.
    void rest();
    // The picture and sound rows' references, taken (+1) or dropped (-1).
    void walkResources(int32_t change);

    int32_t row_ = -1;
    int32_t pictureChannel_ = -1;
    int32_t soundChannel_ = -1;
    bool soundLoop_ = false;
    int32_t frameDuration_ = 0;
    bool catchUp_ = false;
    bool resync_ = false;
    int32_t clockState_ = CLOCK_STOPPED;
    int32_t clockStart_ = 0;
    int32_t dueTime_ = 0;
    int32_t lateness_ = 0;
    int32_t startShift_ = 0;
    int32_t framesRun_ = 0;
    bool loopActive_ = false;
    int32_t loopStartRow_ = -1;
    int32_t loopLength_ = 0;
    int32_t loopFramesDone_ = 0;
    int32_t loopCount_ = 0;
    bool resourcesHeld_ = false;
    bool catchUpRequested_ = false;
    bool usable_ = false;
    MMAnimationMolecule* molecule_ = nullptr;
    const MMScriptHandle* script_ = nullptr;
    UUPoint origin_;
    int32_t baseLayer_ = 0;
};
