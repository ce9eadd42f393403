/*
 * Keeps a ring buffer supplied from a sound source through repeated calls of refill(), whose
 * return value sets the delay to the next pass. fillState_ carries the progress between passes: up
 * to 1 the source is read, at 2 the remaining sound plays out, at 3 silence follows until the
 * channel stops. startAt() and refill() both hold the channel while they change this state.
 */
#include "framework/mm/sound/MMStreamedPhysicalSoundChannel.h"

#include "framework/mm/sound/MMLogicalSoundChannel.h"
#include "framework/mm/sound/MMSoundSource.h"
#include "framework/mm/sound/WinMMStreamedPhysicalSoundChannelTask.h"

#include <algorithm>

MMStreamedPhysicalSoundChannel::MMStreamedPhysicalSoundChannel(MMLogicalSoundChannel& owner,
                                                               MMSoundSource& source, uint32_t ms)
    : MMPermanentPhysicalSoundChannel(owner, source, ms) {}

MMStreamedPhysicalSoundChannel::~MMStreamedPhysicalSoundChannel() {
    stopRefillTask();
}

void MMStreamedPhysicalSoundChannel::seekSource(int64_t offset) {
    // Past the end of the sound the position wraps to offset mod its length;
    // an exact multiple lands at its end.
    int64_t length = source_.seek(static_cast<int32_t>(std::min<int64_t>(offset, INT32_MAX)));
    // This relies on seek returning the position reached. With a length of 1000, offset 2500 stops
    // at 1000 and then goes to 500, while 2000 goes to 1000.
    if (length <= 0 || offset <= length)
        return;
    int64_t rest = (offset - length) % length;
    source_.seek(static_cast<int32_t>(rest == 0 ? length : rest));
}

void MMStreamedPhysicalSoundChannel::startAt(int64_t offset) {
    {
        // The hold ends before the old task is stopped, because a pass of that task takes the same
        // hold in refill().
        Hold hold(*this);
        loopsSound_ = owner_.isPlaying() && owner_.isLoopingSound();
        seekSource(std::max<int64_t>(offset, 0));
        MMPermanentPhysicalSoundChannel::startAt(offset);
    }
    stopRefillTask();
    task_ = WinMMStreamedPhysicalSoundChannelTask::start(*this);
}

void MMStreamedPhysicalSoundChannel::beforeRelease() {
    stopRefillTask();
}

void MMStreamedPhysicalSoundChannel::stopRefillTask() {
    WinMMStreamedPhysicalSoundChannelTask::stop(task_);
    task_ = nullptr;
}

int32_t MMStreamedPhysicalSoundChannel::refill() {
    Hold hold(*this);
    if (buffer_ == nullptr)
        return kNever;
    DWORD play = 0;
    if (fillState_ != 0 && buffer_->GetCurrentPosition(&play, nullptr) != DS_OK)
        return 0;

    if (fillState_ <= 1) {
        // With the cursor behind the write position, the free space runs to the ring's end and on
        // from its start to the cursor: in a ring of 1000, writing at 600 and playing at 200, that
        // is 600 to 1000, then 0 to 200.
        if (play < writePosition_ || fillState_ == 0) {
            if (fillFromSource(ringBytes_, false) && play > 0 && !source_.atEnd())
                fillFromSource(play, false);
        } else if (play > writePosition_) {
            fillFromSource(play, false);
        }
        if (!source_.atEnd())
            return 100;
        // Returning 0 asks for another pass at once, so the sound's start follows its end in the
        // ring without a gap.
        if (loopsSound_) {
            source_.seek(0);
            return 0;
        }
        endPosition_ = writePosition_;
        if (fillState_ == 0)
            return 0;
        fillState_ = 2;
    }

    if (fillState_ == 2) {
        // A cursor beyond the write position has not passed the sound's tail yet, or has not
        // wrapped; only when it is below can the rest of the ring be silenced.
        if (play > writePosition_) {
            fillWithSilence(play);
            return kDrainingDelay;
        }
        if (play == writePosition_)
            return kDrainingDelay;
        fillWithSilence(ringBytes_);
        if (looping_) { // play the ring out once more and stop at its end
            buffer_->Play(0, 0, 0);
            looping_ = false;
        }
        fillState_ = 3;
    }

    DWORD status = 0;
    buffer_->GetStatus(&status);
    // A status of 0 means the buffer has already stopped by itself at the ring's end.
    if (play > endPosition_ || status == 0) {
        buffer_->Stop();
        fillState_ = 0;
        return kNever;
    }
    return kDrainingDelay;
}
