/*
 * Guards one DirectSound buffer with a lock and applies the owner's volume, pan and rate to it.
 * ensureReady() gets the buffer through isReady(), releaseBuffer() gives it up, and the destructor
 * releases one that is left. paused_ and looping_ carry the play state across a pause.
 */
#include "framework/mm/sound/MMPhysicalSoundChannel.h"

#include "framework/mm/sound/MMLogicalSoundChannel.h"
#include "framework/mm/sound/MMSoundSource.h"

#include <algorithm>
#include <cmath>

MMPhysicalSoundChannel::~MMPhysicalSoundChannel() {
    if (buffer_ != nullptr)
        buffer_->Release();
}

void MMPhysicalSoundChannel::startAt(int64_t offset) {
    Hold hold(*this);
    if (buffer_ == nullptr)
        return;
    buffer_->SetCurrentPosition(static_cast<DWORD>(std::clamp<int64_t>(offset, 0, UINT32_MAX)));
    looping_ = isLooping();
    // While paused only the position is set; resumeBuffer() starts the play later with the
    // looping_ kept here.
    if (!paused_)
        buffer_->Play(0, 0, looping_ ? DSBPLAY_LOOPING : 0);
}

void MMPhysicalSoundChannel::stopBuffer() {
    Hold hold(*this);
    if (buffer_ != nullptr)
        buffer_->Stop();
}

void MMPhysicalSoundChannel::pauseBuffer() {
    Hold hold(*this);
    if (buffer_ != nullptr)
        buffer_->Stop();
    paused_ = true;
}

void MMPhysicalSoundChannel::resumeBuffer() {
    Hold hold(*this);
    if (buffer_ != nullptr)
        buffer_->Play(0, 0, looping_ ? DSBPLAY_LOOPING : 0);
    paused_ = false;
}

bool MMPhysicalSoundChannel::hasStopped() {
    Hold hold(*this);
    // A paused buffer is stopped too, and without this test the owner's poll() would take the
    // sound as finished.
    if (paused_)
        return false;
    DWORD status = 0;
    if (buffer_ != nullptr)
        buffer_->GetStatus(&status);
    return status == 0;
}

LONG MMPhysicalSoundChannel::volumeInHundredths(int32_t volume) {
    if (volume <= 0)
        return DSBVOLUME_MIN;
    // Each halving costs 10 dB: 512 gives -1000, and 1 gives -10000, which is DSBVOLUME_MIN.
    auto v = static_cast<LONG>(std::trunc(1000.0 * std::log2(volume / 1024.0)));
    return std::max(v, DSBVOLUME_MIN);
}

LONG MMPhysicalSoundChannel::panInHundredths(int32_t pan) {
    // Full left or right has no finite value: the far side is silenced.
    double p = std::clamp(pan, -1024, 1024) / 1024.0;
    // Positive values quieten the left side: pan 512 leaves 0.5 and gives 1000, or 10 dB. At 1024
    // the 1e-9 floor keeps the logarithm finite, and the clamp brings about 29897 down to 10000.
    double v = 0;
    if (p > 0.0001)
        v = -1000.0 * std::log2(std::max(1.0 - p, 1e-9));
    else if (p < -0.0001)
        v = 1000.0 * std::log2(std::max(1.0 + p, 1e-9));
    return static_cast<LONG>(std::clamp(std::trunc(v), double(DSBPAN_LEFT), double(DSBPAN_RIGHT)));
}

DWORD MMPhysicalSoundChannel::frequency(uint32_t rate, int32_t rateScale) {
    // Adding 0.5 before cutting rounds to the nearest: 22050 at scale 0x18000 gives 33075.
    return static_cast<DWORD>(std::trunc(static_cast<double>(rate) * rateScale / 65536.0 + 0.5));
}

void MMPhysicalSoundChannel::applyRate() {
    Hold hold(*this);
    if (buffer_ != nullptr)
        buffer_->SetFrequency(frequency(MMSoundRate(format_), owner_.rateScale()));
}

void MMPhysicalSoundChannel::applyVolume() {
    Hold hold(*this);
    if (buffer_ != nullptr)
        buffer_->SetVolume(volumeInHundredths(owner_.volume()));
}

void MMPhysicalSoundChannel::applyPan() {
    Hold hold(*this);
    if (buffer_ != nullptr)
        buffer_->SetPan(panInHundredths(owner_.pan()));
}

bool MMPhysicalSoundChannel::isLooping() {
    return owner_.isPlaying() && owner_.isLoopingSound();
}

bool MMPhysicalSoundChannel::ensureReady() {
    // Only success is remembered, so a failed try is repeated on the next call.
    if (!ready_)
        ready_ = isReady();
    return ready_;
}

void MMPhysicalSoundChannel::releaseBuffer() {
    beforeRelease();
    Hold hold(*this);
    if (buffer_ != nullptr) {
        buffer_->Release();
        buffer_ = nullptr;
    }
    ready_ = false;
}
