/*
 * Keeps the state of one voice and lets poll() carry it out: requestPlay(), pause() and unpause()
 * only record what is wanted, while stop() and the first suspend() act at once. poll() ends a
 * finished sound, starts a requested one, or replaces a missing physical channel at the time the
 * clock shows. clock_ and pauseState_ must change together, since clock_ is a start time or an
 * elapsed time depending on pauseState_.
 */
#include "framework/mm/sound/MMLogicalSoundChannel.h"

#include "framework/al/ALClock.h"
#include "framework/mm/sound/MMPhysicalSoundChannel.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "framework/mm/sound/MMSoundSource.h"

#include <atomic>

namespace {

std::atomic<MMLogicalSoundChannel::Clock> gClock{nullptr};

} // namespace

void MMLogicalSoundChannel::useClock(Clock clock) {
    gClock.store(clock);
}

uint32_t MMLogicalSoundChannel::now() {
    // Loaded once, so that the pointer tested is the pointer called.
    Clock clock = gClock.load();
    return clock ? clock() : ALGetMilliseconds();
}

// Takes over the manager's counts, so a channel made during a pause or suspension starts in it.
MMLogicalSoundChannel::MMLogicalSoundChannel(MMSoundManager& manager)
    : manager_(manager), pauseCount_(manager.pauseCount()), suspendCount_(manager.suspendCount()) {
    manager_.addChannel(this);
}

MMLogicalSoundChannel::~MMLogicalSoundChannel() {
    attachPhysical(nullptr);
    manager_.removeChannel(this);
}

void MMLogicalSoundChannel::requestPlay(uint32_t startMs, bool loop) {
    requested_ = true;
    requestLoop_ = loop;
    requestStart_ = startMs;
}

void MMLogicalSoundChannel::stop() {
    requested_ = false;
    if (!playing_)
        return;
    if (physical_ != nullptr)
        physical_->stopBuffer();
    resetPlayState();
}

uint32_t MMLogicalSoundChannel::elapsed() const {
    if (!playing_)
        return 0;
    return pauseState_ != 0 ? clock_ : now() - clock_;
}

void MMLogicalSoundChannel::unpause() {
    if (pauseCount_ > 0)
        --pauseCount_;
}

void MMLogicalSoundChannel::suspend() {
    if (suspendCount_++ == 0)
        attachPhysical(nullptr);
}

void MMLogicalSoundChannel::unsuspend() {
    if (suspendCount_ > 0)
        --suspendCount_;
}

bool MMLogicalSoundChannel::isFinished() {
    if (loop_)
        return false;
    return physical_ != nullptr ? physical_->hasStopped() : reachedEnd();
}

void MMLogicalSoundChannel::resetPlayState() {
    playing_ = false;
    loop_ = false;
    clock_ = 0;
}

void MMLogicalSoundChannel::poll() {
    if (playing_ && isFinished())
        resetPlayState();
    if (playing_ && requested_) {
        if (physical_ != nullptr)
            physical_->stopBuffer();
        resetPlayState();
    }
    if (requested_) {
        // Set before the physical channel starts, because its isLooping() asks for playing_ and
        // loop_.
        playing_ = true;
        loop_ = requestLoop_;
        clock_ = requestStart_;
        requested_ = false;
        prepareToPlay();
        if (physical_ == nullptr && suspendCount_ == 0)
            attachPhysical(createPhysicalChannel());
        startPhysicalAt(requestStart_);
        return;
    }
    if (!playing_ || suspendCount_ != 0)
        return;
    if (physical_ != nullptr) {
        applyPauseState();
        return;
    }
    uint32_t at = elapsed();
    attachPhysical(createPhysicalChannel());
    startPhysicalAt(at);
}

void MMLogicalSoundChannel::attachPhysical(MMPhysicalSoundChannel* physical) {
    if (physical_ != nullptr) {
        physical_->releaseBuffer();
        delete physical_;
        physical_ = nullptr;
        if (pauseState_ == 1) // still paused, now without a buffer
            pauseState_ = 2;
    }
    if (physical == nullptr)
        return;
    if (!physical->ensureReady()) {
        delete physical;
        return;
    }
    physical_ = physical;
    physical_->applyVolume();
    physical_->applyPan();
    physical_->applyRate();
}

void MMLogicalSoundChannel::applyPauseState() {
    if (pauseCount_ != 0) {
        if (pauseState_ == 1)
            return;
        if (pauseState_ == 0) {
            // Turns a start time into an elapsed time, and the same subtraction below turns it
            // back: started at 1000 and paused at 1500 it holds 500; resumed at 4000 it holds
            // 3500, so elapsed() goes on from 500.
            clock_ = now() - clock_;
            pauseState_ = 2;
        }
        // Also reached from state 2, when a new physical channel was attached during the pause and
        // still has to be stopped.
        if (physical_ != nullptr) {
            physical_->pauseBuffer();
            pauseState_ = 1;
        }
        return;
    }
    if (pauseState_ == 0)
        return;
    if (pauseState_ == 1 && physical_ != nullptr)
        physical_->resumeBuffer();
    clock_ = now() - clock_;
    pauseState_ = 0;
}

void MMLogicalSoundChannel::startPhysicalAt(uint32_t ms) {
    applyPauseState();
    if (physical_ != nullptr) {
        // 64 bits: 44.1 kHz stereo passes 2^31 bytes x 40 after about 5 minutes.
        uint32_t format = physical_->format();
        int64_t frameBytes = MMSoundFrameBytes(format);
        // At 44.1 kHz with 4-byte frames, 40 ms are 1764 frames; 3 ms give 4 * 1764 * 3 / 40 = 529
        // bytes, cut to 528 below so that play starts on a whole frame.
        int64_t bytes = frameBytes * (MMSoundRate(format) / 25) * static_cast<int64_t>(ms) / 40;
        physical_->startAt(bytes - bytes % frameBytes);
    }
    clock_ = pauseState_ == 0 ? now() - ms : ms;
}
