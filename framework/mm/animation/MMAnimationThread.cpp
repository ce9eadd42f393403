/*
 * Plays a script as a list of rows, where a frame row and the rows after it, up to the next frame
 * row, make one frame. The queue enters at runBody(), which calls runFrame() until the next frame
 * is not yet due and then sleeps until dueTime_. runFrame() passes rows through runInstruction()
 * to the handlers, which change the molecule's channels and share the current row, the selected
 * channels and the resync flag. load() has to come before the first slice, since without a
 * molecule runBody() ends at once.
 */
#include "framework/mm/animation/MMAnimationThread.h"

#include "framework/mm/animation/MMAnimationMolecule.h"
#include "framework/mm/pictures/MMPictureCollection.h"
#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/mm/resources/MMAnimationRowKind.h"
#include "framework/mm/resources/MMResourceCollection.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/sound/MMSoundCollection.h"
#include "framework/mm/sound/MMSoundSource.h"
#include "framework/mm/stage/MMBoxBasedVisual.h"
#include "framework/mm/stage/MMCommand.h"
#include "framework/mm/stage/MMEnclosureVisual.h"
#include "framework/mm/stage/MMPictureVisual.h"
#include "framework/mm/stage/MMStage.h"

namespace {

bool hasRow(const MMScriptHandle& script, uint16_t kind) {
    return script.findRow(0, 0, 0, kind) >= 0;
}

MMRect offsetBy(MMRect r, int32_t dx, int32_t dy) {
    return MMRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

} // namespace

MMAnimationThread::MMAnimationThread(MMStage* stage)
    : MMLightweightThread("some animation thread", stage) {
    setPriority(PRIORITY);
}

MMAnimationThread::~MMAnimationThread() {
    // Dropping the references walks the script's rows, so the molecule's script has to be open
    // still.
    if (resourcesHeld_)
        releaseResources();
}

bool MMAnimationThread::checkScript(const MMScriptHandle& script) {
    if (!script.hasData())
        return false;
    // Relies on the kinds from MM_ANIMATION_NAME to MM_ANIMATION_CATCH_UP having consecutive
    // values.
    for (uint16_t kind = MM_ANIMATION_NAME; kind <= MM_ANIMATION_CATCH_UP; ++kind)
        if (!hasRow(script, kind))
            return false;
    return !hasRow(script, MM_ANIMATION_ENCLOSURE_BOX) ||
           hasRow(script, MM_ANIMATION_ENCLOSURE_LAYER);
}

void MMAnimationThread::load(MMAnimationMolecule* molecule) {
    molecule_ = molecule;
    script_ = &molecule->getScript();
    usable_ = checkScript(*script_);
    if (usable_) {
        catchUp_ = script_->getU16(script_->findRow(0, 0, 0, MM_ANIMATION_CATCH_UP), 2) != 0;
        setName(script_->getText(script_->findRow(0, 0, 0, MM_ANIMATION_NAME), 2));
        row_ = script_->findRow(0, 0, 0, MM_ANIMATION_FRAME);
    }
    if (row_ < 0)
        row_ = endRow();
    clearLoop();
    // RESOURCES_WHILE_PLAYING takes nothing here; runBody() and woken() do it.
    const int32_t mode = molecule->getResourceMode();
    if (mode == RESOURCES_LOADED || mode == RESOURCES_WHILE_EXISTING)
        acquireResources(mode == RESOURCES_LOADED);
}

MMVisual* MMAnimationThread::createChannelVisual(int32_t, int32_t layer) {
    return new MMPictureVisual(UUPoint{0, 0}, layer);
}

int32_t MMAnimationThread::endRow() const {
    return script_ != nullptr ? static_cast<int32_t>(script_->rowCount()) : 0;
}

bool MMAnimationThread::atEnd() const {
    return !usable_ || row_ < 0 || row_ >= endRow();
}

void MMAnimationThread::seek(int32_t label) {
    catchUpRequested_ = false;
    // Set to the end first, so an unknown label ends the animation. When several frames carry the
    // label, the first one wins.
    row_ = endRow();
    if (usable_ && label != -1) {
        for (int32_t r = 0; r < endRow(); ++r)
            if (script_->getU16(r, 0) == MM_ANIMATION_FRAME &&
                static_cast<int16_t>(script_->getU16(r, 2)) == label) {
                row_ = r;
                break;
            }
    }
    // A jump drops any loop under way, even when the target lies inside it.
    clearLoop();
}

void MMAnimationThread::cycleEnded() {
    if (clockState_ != CLOCK_STARTED)
        return;
    clockState_ = CLOCK_RUNNING;
    // For a clock started at 1000 with a frame due at 1100, a cycle ending at 1040 gives a shift
    // of 40 and a new due time of 1140.
    const int32_t shift = getOwner()->getStageTime() - clockStart_;
    startShift_ += shift;
    if (dueTime_ == NEVER)
        return;
    const int32_t oldDue = dueTime_;
    dueTime_ += shift;
    // The thread sleeps on the due time: its first frame now lasts from here.
    if (getState() != IDLE && isWaiting() && getWakeTime() == oldDue)
        waitUntil(dueTime_);
}

void MMAnimationThread::setPosition(UUPoint origin) {
    if (origin != origin_)
        moveTo(origin);
}

void MMAnimationThread::moveTo(UUPoint origin) {
    // Visuals hold absolute positions, so they move by the difference: from origin (10, 10) to
    // (30, 10), a channel at (15, 20) goes to (35, 20).
    const int32_t dx = origin.x - origin_.x, dy = origin.y - origin_.y;
    origin_ = origin;
    if (molecule_ == nullptr)
        return;
    for (int32_t i = 0; i < molecule_->getPictureChannelCount(); ++i) {
        MMVisual* visual = molecule_->getChannelVisual(i);
        const UUPoint at = visual->getPosition();
        visual->moveTo({at.x + dx, at.y + dy});
    }
    if (MMEnclosureVisual* box = molecule_->getEnclosureVisual()) {
        box->setRectangle(offsetBy(box->getRectangle(), dx, dy));
    }
}

void MMAnimationThread::changeBaseLayer(int32_t layer) {
    if (layer != baseLayer_)
        setBaseLayer(layer);
}

void MMAnimationThread::setBaseLayer(int32_t layer) {
    const int32_t delta = layer - baseLayer_;
    baseLayer_ = layer;
    if (molecule_ == nullptr)
        return;
    for (int32_t i = 0; i < molecule_->getPictureChannelCount(); ++i) {
        MMVisual* visual = molecule_->getChannelVisual(i);
        visual->setLayer(visual->getLayer() + delta);
    }
    if (MMEnclosureVisual* box = molecule_->getEnclosureVisual())
        box->setLayer(box->getLayer() + delta);
}

// The due time starts at now because runFrame() adds the frame's duration to it. CLOCK_STARTED
// lets the next cycleEnded() shift it once.
void MMAnimationThread::startClock() {
    clockState_ = CLOCK_STARTED;
    clockStart_ = dueTime_ = getOwner()->getStageTime();
    lateness_ = startShift_ = framesRun_ = 0;
}

void MMAnimationThread::clearLoop() {
    loopActive_ = false;
    loopStartRow_ = -1;
    loopLength_ = loopFramesDone_ = loopCount_ = 0;
}

void MMAnimationThread::startLoop(int32_t frames, int32_t count) {
    loopActive_ = true;
    // The row is still that of the frame opening the loop, so each pass runs this frame row again;
    // loopActive_ keeps doFrame() from restarting the count.
    loopStartRow_ = row_;
    loopLength_ = frames;
    loopFramesDone_ = 0;
    loopCount_ = count;
}

// An id named by several rows is counted once for each, and taking and dropping walk the same
// rows, which keeps the counts balanced.
void MMAnimationThread::walkResources(int32_t change) {
    for (int32_t r = 0; r < endRow(); ++r) {
        const uint16_t kind = script_->getU16(r, 0);
        const int32_t id = script_->getI32(r, 2);
        if (kind == MM_ANIMATION_SET_PICTURE)
            change > 0 ? MMAddPictureReference(id) : MMReleasePictureReference(id);
        else if (kind == MM_ANIMATION_PLAY_SOUND)
            change > 0 ? MMAddSoundReference(id) : MMReleaseSoundReference(id);
    }
}

bool MMAnimationThread::acquireResources(bool wait) {
    if (resourcesHeld_ || script_ == nullptr)
        return true;
    walkResources(+1);
    resourcesHeld_ = true;
    return wait ? MMResourceCollection::loadAll() : true;
}

void MMAnimationThread::releaseResources() {
    if (!resourcesHeld_)
        return;
    walkResources(-1);
    resourcesHeld_ = false;
}

void MMAnimationThread::suspended() {
    stopSounds();
    rest();
}

void MMAnimationThread::rest() {
    // The next runFrame() then starts a new clock, so time spent at rest does not count as
    // lateness.
    stopClock();
    if (molecule_ != nullptr && molecule_->getResourceMode() == RESOURCES_WHILE_PLAYING)
        releaseResources();
}

void MMAnimationThread::woken() {
    if (molecule_ != nullptr && molecule_->getResourceMode() == RESOURCES_WHILE_PLAYING)
        acquireResources(true);
}

void MMAnimationThread::hideChannels() {
    for (int32_t i = 0; i < molecule_->getPictureChannelCount(); ++i)
        molecule_->updateChannelState(i, 0);
}

void MMAnimationThread::stopSounds() {
    for (int32_t i = 0; i < molecule_->getSoundChannelCount(); ++i)
        molecule_->getSoundChannel(i)->stop();
}

// A channel out of range counts as silent, which ends a loop waiting for it and lets
// doGotoIfSilent() jump.
bool MMAnimationThread::soundChannelPlaying(int32_t channel) const {
    return channel >= 0 && channel < molecule_->getSoundChannelCount() &&
           molecule_->getSoundChannel(channel)->isPlaying();
}

bool MMAnimationThread::runBody() {
    if (molecule_ == nullptr)
        return false;
    // FINISHING skips the frames and goes to the clean-up below. The end command is posted only
    // when the script itself ran out.
    bool continuing = getState() != FINISHING;
    const bool firstSlice = getState() == QUEUED;
    const bool whilePlaying = molecule_->getResourceMode() == RESOURCES_WHILE_PLAYING;
    if (firstSlice) {
        clearLoop();
        if (whilePlaying)
            acquireResources(true);
        hideChannels();
        stopSounds();
    }
    bool ended = false;
    // Tested before any frame runs, so the last frame gets its duration and the clean-up comes in
    // a later slice.
    if (continuing && atEnd()) {
        continuing = false;
        ended = true;
    }
    if (continuing) {
        // Each true result means the next frame is already due, so it runs in this same slice.
        while (runFrame()) {
        }
        if (catchUpRequested_)
            catchUp();
        waitUntil(dueTime_);
        // A thread rests in its first slice without the queue calling
        // suspended(): its clock stops and its resources go as there, so that
        // waking takes them once, but a sound its first frame started plays on.
        if (firstSlice && dueTime_ == NEVER)
            rest();
        return true;
    }
    stopClock();
    hideChannels();
    stopSounds();
    if (ended)
        postEndCommand();
    if (whilePlaying)
        releaseResources();
    return false;
}

bool MMAnimationThread::runFrame() {
    if (atEnd())
        return false;
    if (clockState_ == CLOCK_STOPPED)
        startClock();
    soundLoop_ = false;
    // Selections last for one frame: a picture or sound row has no effect until its own frame has
    // selected a channel.
    pictureChannel_ = soundChannel_ = -1;
    resync_ = false;
    // The first row runs untested because it is normally the frame row itself, which would end the
    // loop at once.
    do
        runInstruction();
    while (!atEnd() && script_->getU16(row_, 0) != MM_ANIMATION_FRAME);
    ++framesRun_;
    row_ = nextRowAfterFrame();

    const int32_t now = getOwner()->getStageTime();
    const int32_t d = frameDuration_;
    if (d == NEVER) {
        dueTime_ = NEVER;
        lateness_ = 0;
        return false;
    }
    // dueTime_ - lateness_ is the ideal time at which this frame was due, so expected is the ideal
    // end of the frame.
    const int32_t expected = dueTime_ - lateness_ + d;
    if (!catchUp_) {
        lateness_ = 0;
        dueTime_ = now + d;
        return false;
    }
    if (resync_) {
        // The frame gets its full duration from now, and the delay is remembered. Due at 1000 but
        // run at 1070 with duration 100, it ends at 1170 with lateness 70, so the next frame still
        // counts from 1100.
        dueTime_ = now + d;
        lateness_ = dueTime_ - expected;
        return false;
    }
    // A frame more than half over is not shown. Due at 1000 with duration 100, it is passed over
    // at 1060, but at 1040 it stays until 1100.
    const int32_t half = dueTime_ - lateness_ + d / 2;
    dueTime_ = expected;
    lateness_ = 0;
    return now > half;
}

int32_t MMAnimationThread::nextRowAfterFrame() {
    if (!loopActive_)
        return row_;
    if (++loopFramesDone_ < loopLength_)
        return row_;
    // A positive count is the total number of passes: 3 runs the frames three times. A negative
    // one loops while a sound plays, -1 standing for sound channel 0 and -3 for channel 2.
    const bool finished =
        loopCount_ > 0 ? --loopCount_ == 0 : !soundChannelPlaying(-1 - loopCount_);
    if (finished) {
        clearLoop();
        return row_;
    }
    loopFramesDone_ = 0;
    return loopStartRow_;
}

void MMAnimationThread::runInstruction() {
    const int32_t r = row_;
    auto i16 = [this, r](int16_t offset) {
        return static_cast<int16_t>(script_->getU16(r, offset));
    };
    // Operations that jump have already set row_, so it must not be moved on after them.
    bool advance = true;
    switch (script_->getU16(r, 0)) {
    case MM_ANIMATION_FRAME:
        doFrame(i16(2), i16(4), i16(6), i16(8));
        break;
    case MM_ANIMATION_PLACE_CHANNEL:
        doPlaceChannel(i16(2), i16(4), {i16(6), i16(8)});
        break;
    case MM_ANIMATION_SET_PICTURE:
        doSetPicture(script_->getI32(r, 2));
        break;
    case MM_ANIMATION_SELECT_SOUND:
        doSelectSoundChannel(i16(2), i16(4), i16(6), i16(8));
        break;
    case MM_ANIMATION_PLAY_SOUND:
        doPlaySound(script_->getI32(r, 2));
        break;
    case MM_ANIMATION_POST_COMMAND:
        doPostCommand(i16(2));
        break;
    case MM_ANIMATION_GOTO:
        doGoto(i16(2));
        advance = false;
        break;
    case MM_ANIMATION_GOTO_IF_SILENT:
        advance = !doGotoIfSilent(i16(2), i16(4));
        break;
    case MM_ANIMATION_RESYNC:
        doResync(script_->getU16(r, 2) != 0);
        break;
    case MM_ANIMATION_CUSTOM:
        advance = !doCustom(i16(2), i16(4), i16(6), i16(8));
        break;
    case MM_ANIMATION_ENCLOSURE_BOX: {
        MMRect box;
        script_->getRect(box, r, 2);
        doSetEnclosureBox(box);
        break;
    }
    default: // header rows and unknown kinds do nothing in the stream
        break;
    }
    if (advance)
        row_ = r + 1;
}

void MMAnimationThread::doFrame(int16_t, int16_t duration, int16_t loopFrames, int16_t loopCount) {
    if (duration > 0) {
        frameDuration_ = duration;
    } else {
        frameDuration_ = NEVER;
        resync_ = true;
    }
    // Loops do not nest: a loop count met inside a running loop is ignored.
    if (loopCount != 0 && !loopActive_)
        startLoop(loopFrames, loopCount);
}

void MMAnimationThread::doPlaceChannel(int16_t channel, int16_t layer, UUPoint position) {
    // A channel the molecule does not have is a content error: the row is skipped.
    if (channel < 0 || channel >= molecule_->getPictureChannelCount())
        return;
    // Layer -1 hides the channel but still moves and selects it, so a picture row can prepare it
    // unseen. Other negative layers leave visibility and layer as they are.
    if (layer == -1)
        molecule_->updateChannelState(channel, 0);
    MMVisual* visual = molecule_->getChannelVisual(channel);
    visual->moveTo({origin_.x + position.x, origin_.y + position.y});
    if (layer >= 0) {
        molecule_->updateChannelState(channel, 1);
        visual->setLayer(static_cast<int16_t>(baseLayer_ + layer));
    }
    pictureChannel_ = channel;
}

void MMAnimationThread::doSetPicture(int32_t pictureId) {
    if (pictureChannel_ < 0)
        return;
    // The cast is unchecked, so an override of createChannelVisual() has to return an
    // MMPictureBasedVisual.
    auto* visual = static_cast<MMPictureBasedVisual*>(molecule_->getChannelVisual(pictureChannel_));
    const MMPictureReference picture(pictureId);
    if (visual->getPicture().getId() != picture.getId())
        visual->setPicture(picture);
}

void MMAnimationThread::doSelectSoundChannel(int16_t channel, int16_t keep, int16_t loop, int16_t) {
    // A channel the molecule does not have is a content error: its sound is skipped.
    if (channel < 0 || channel >= molecule_->getSoundChannelCount()) {
        // Makes a following play row do nothing, instead of playing on a channel selected earlier
        // in the frame.
        soundChannel_ = -1;
        return;
    }
    MMGenericSoundChannel* sound = molecule_->getSoundChannel(channel);
    if (keep == 0 || sound->isPlaying())
        sound->stop();
    soundChannel_ = channel;
    soundLoop_ = loop != 0;
}

void MMAnimationThread::doPlaySound(int32_t soundId) {
    if (soundChannel_ < 0)
        return;
    molecule_->getSoundChannel(soundChannel_)->play(MMSoundReference(soundId), soundLoop_);
    // The frames of a catch-up animation count from the start of its channel-0 sound.
    if (catchUp_ && soundChannel_ == 0 && clockState_ == CLOCK_RUNNING) {
        // Sets the due time to now and the lateness to 0, so this frame's duration counts from the
        // sound. A clock started in this cycle is left as it is.
        stopClock();
        startClock();
    }
}

void MMAnimationThread::doPostCommand(int16_t id) {
    if (MMCommand* command = molecule_->findCommand(id))
        command->post();
    // The frame then lasts its full duration from now, even when no command has this id.
    resync_ = true;
}

void MMAnimationThread::postEndCommand() {
    if (MMCommand* command = molecule_->getEndCommand())
        command->post();
}

void MMAnimationThread::doResync(bool flag) {
    // A row can only switch resync on; it cannot cancel one asked for by a posted command or a
    // frame without duration.
    if (!resync_)
        resync_ = flag;
}

void MMAnimationThread::doGoto(int16_t label) {
    seek(label);
}

bool MMAnimationThread::doGotoIfSilent(int16_t channel, int16_t label) {
    if (soundChannelPlaying(channel))
        return false;
    seek(label);
    return true;
}

bool MMAnimationThread::doCustom(int16_t, int16_t, int16_t, int16_t) {
    return false;
}

void MMAnimationThread::doSetEnclosureBox(const MMRect& box) {
    MMEnclosureVisual* visual = molecule_->getEnclosureVisual();
    if (visual == nullptr)
        return;
    visual->setRectangle(offsetBy(box, origin_.x, origin_.y));
}

// Turns catch-up on for the time of the call, as runFrame() otherwise never reports a next frame
// as due. Does nothing when the slice already stopped on a frame without duration.
void MMAnimationThread::catchUp() {
    const bool saved = catchUp_;
    catchUp_ = true;
    catchUpRequested_ = false;
    int32_t r = row_;
    // The limit ends the search in a script that loops without ever reaching a frame without
    // duration.
    for (int32_t round = 0; round < CATCH_UP_ROUNDS; ++round) {
        if (frameDuration_ == NEVER || atEnd())
            break;
        r = static_cast<int16_t>(row_);
        while (runFrame())
            dueTime_ = getOwner()->getStageTime();
    }
    // In the first slice the row goes back to where the last round began.
    if (getState() == QUEUED)
        row_ = r;
    catchUp_ = saved;
}
